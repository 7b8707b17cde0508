#pragma once

#include "platform/storage/Connection.h"
#include "platform/storage/Status.h"

#include <memory>
#include <vector>

class DataFile;

// A transaction over one or several open data files. One file uses its own
// connection; several are attached to one connection of the transaction, so
// that their commit is atomic across the files (rollback journal, whose
// super-journal covers every attached file). While it runs, every record
// operation of the files goes through it. Destroying an uncommitted
// transaction rolls it back.
class Transaction
{
public:
    static constexpr int MaxFiles = 11; // the main file and ten attached

    Transaction() = default;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Waits up to `waitMilliseconds` for the files' write locks (FileIsLocked
    // after that); the files are locked in the order of their paths.
    Status begin(std::vector<DataFile*> files, int waitMilliseconds);
    // FileIsLocked while readers of another connection are in the way: the
    // transaction is then still active, and commit may be tried again.
    Status commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    void release();

    std::vector<DataFile*> m_files;
    std::unique_ptr<Connection> m_shared;
    Connection* m_connection = nullptr;
    bool m_active = false;
};
