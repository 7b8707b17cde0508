#include "data/RecordCopy.h"

#include "data/DataFileNames.h"
#include "platform/storage/FileLock.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>

using namespace DataFileNames;

RecordCopy::RecordCopy(FileId file, int version, const QString& diskName)
    : m_file(file), m_old(layoutVersion(file, version)), m_new(layoutOf(file)),
      m_chain(file, version), m_row(layoutVersion(file, version))
{
    m_old.setName(diskName);
    m_temporaryName = MakeVersionFileName(m_old.name(), QStringLiteral("tmp"));
    m_backupName = MakeVersionFileName(m_old.name(),
                                       QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0')));
    m_new.setName(m_temporaryName);
}

Status RecordCopy::start()
{
    RemoveDataFiles(m_temporaryName);
    if (Status s = m_old.open(OpenMode::Exclusive); !s)
        return s;
    // The copy needs about as much room as the old file takes.
    const QFileInfo old(m_old.path());
    const QStorageInfo volume(old.absolutePath());
    if (volume.isValid() && volume.bytesAvailable() >= 0 &&
        volume.bytesAvailable() < old.size() + 1024 * 1024)
        return Status(ErrorCode::FileSystemError,
                      QStringLiteral("There is not enough free space in the folder for the copy"),
                      m_old.name());
    if (Status s = m_new.create(); !s)
        return s;
    if (Status s = m_new.open(OpenMode::Exclusive); !s)
        return s;
    if (Status s = m_new.setBuildingCopy(); !s)
        return s;
    if (Status s = m_old.recordCount(m_total); !s)
        return s;
    m_last = 0;
    m_processed = 0;
    return beginTransaction();
}

Status RecordCopy::beginTransaction()
{
    m_inTransaction = 0;
    return m_transaction.begin({&m_new}, TransactionWaitMs);
}

Status RecordCopy::slice(std::chrono::milliseconds budget, bool& done)
{
    done = false;
    QElapsedTimer clock;
    clock.start();
    ViewQuery pass;
    pass.start = ViewQuery::Start::After;
    pass.startPosition = m_last;
    pass.withBlobs = true;
    bool timeUp = false;
    Status written;
    const Status read = m_old.select(pass, m_row, [&] {
        written = m_chain.raise(m_row);
        if (written)
            written = m_new.append(m_chain.raised());
        if (!written)
            return false;
        m_last = m_row.position();
        ++m_processed;
        if (++m_inTransaction == RecordsPerTransaction) {
            written = m_new.endAppending();
            if (written)
                written = m_transaction.commit();
            if (written)
                written = beginTransaction();
            if (!written)
                return false;
        }
        timeUp = clock.elapsed() >= budget.count();
        return !timeUp;
    });
    if (!read)
        return read;
    if (!written)
        return written;
    if (timeUp)
        return {};
    // The pass ended by itself: the end of the file, which must hold every record counted.
    if (m_processed != m_total)
        return Status(
            ErrorCode::FileSystemError,
            QStringLiteral("%1 of %2 records could be read").arg(m_processed).arg(m_total),
            m_old.name());
    if (Status s = m_new.endAppending(); !s)
        return s;
    if (Status s = m_transaction.commit(); !s)
        return s;
    done = true;
    return {};
}

Status RecordCopy::syncAhead() const
{
    return syncFile(m_temporaryName);
}

Status RecordCopy::finish(bool failed, qint64& converted)
{
    converted = 0;
    if (m_transaction.isActive())
        m_transaction.rollback();
    m_old.close();
    Status counted;
    if (!failed && m_new.isOpen())
        counted = m_new.recordCount(converted);
    m_new.close();
    if (!failed && counted)
        counted = syncFile(m_temporaryName);
    if (failed || !counted) {
        RemoveDataFiles(m_temporaryName);
        return counted;
    }
    // Held on the new file until it has its name, so that a start-up that
    // puts right interrupted conversions leaves this one alone. Without the
    // hold such a start-up may take the new file away; the rename below then
    // fails and says so, so the conversion goes on without it.
    FileLock holding;
    holding.acquire(QFileInfo(m_temporaryName).absoluteFilePath(), OpenMode::Exclusive).ignore();
    if (Status s = keepBackup(m_old.name(), m_backupName); !s) {
        RemoveDataFiles(m_temporaryName);
        return s;
    }
    if (Status s = replaceWithConverted(m_temporaryName, m_old.name()); !s) {
        // The old file never left its name; the backup made for it goes again.
        RemoveDataFiles(m_backupName);
        RemoveDataFiles(m_temporaryName);
        return s;
    }
    RemoveDataFiles(m_temporaryName);
    return {};
}
