#pragma once

#include "data/LayoutChain.h"
#include "data/Layouts.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <chrono>
#include <optional>

// The copy of one data file from an older layout into a new file of its
// current layout: the new file is built under the temporary name, filled in
// slices inside transactions, and then put in the old file's place, the old
// file kept under its backup name. Until then the old file is not touched.
class RecordCopy
{
public:
    // The new file's transactions are committed every so many records. The
    // copy is thrown away on any failure, so shorter ones would buy no safety,
    // and every commit writes the key pages it touched once more.
    static constexpr int RecordsPerTransaction = 50000;
    static constexpr int TransactionWaitMs = 1000;

    RecordCopy(FileId file, int version, const QString& diskName);

    QString oldName() const { return m_old.name(); }
    QString temporaryName() const { return m_temporaryName; }
    QString backupName() const { return m_backupName; }
    qint64 processed() const { return m_processed; }
    qint64 total() const { return m_total; }

    // Removes what an earlier copy left under the temporary name, opens the
    // old file exclusively, creates the new file and opens it exclusively,
    // counts the old records and starts the first transaction.
    Status start();
    // Copies records for about `budget`, each raised through every layout
    // step; `done` once the last is in and committed. A read that fails is an
    // error, not the end of the file.
    Status slice(std::chrono::milliseconds budget, bool& done);
    // Writes the new file to the disk ahead of finish(), which syncs it
    // again before it takes the file's name and then finds little to write;
    // it touches no lock, so it may run on a thread of its own.
    Status syncAhead() const;
    // Closes both files. After a failure the new file is removed; after a
    // success the old file is kept under the backup name (an earlier backup
    // of the same version replaced) and the new file takes its name, with
    // `converted` its number of records. Every way out leaves the old file
    // or the new one under the file's name.
    Status finish(bool failed, qint64& converted);

private:
    Status beginTransaction();

    FileId m_file;
    QString m_temporaryName;
    QString m_backupName;
    DataFile m_old;
    DataFile m_new;
    LayoutChain m_chain;
    Record m_row;
    Transaction m_transaction;
    qint64 m_last = 0; // the position of the last record read
    qint64 m_processed = 0;
    qint64 m_total = 0;
    int m_inTransaction = 0;
};
