#include "platform/storage/Transaction.h"

#include "platform/storage/DataFile.h"

#include <algorithm>
#include <sqlite3.h>

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::begin(std::vector<DataFile*> files, int waitMilliseconds)
{
    if (m_active)
        return Status(ErrorCode::TransactionActive);
    // Every station locks the files of a transaction in the order of their
    // paths, so two of them never wait on each other.
    std::sort(files.begin(), files.end(),
              [](const DataFile* a, const DataFile* b) { return a->path() < b->path(); });
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (files.empty())
        return Status(ErrorCode::FileNotOpen);
    if (int(files.size()) > MaxFiles)
        return Status(ErrorCode::FileSystemError,
                      QStringLiteral("A transaction can cover at most %1 files").arg(MaxFiles),
                      files.front()->name());
    for (DataFile* f : files) {
        if (!f->isOpen())
            return Status(ErrorCode::FileNotOpen, {}, f->name());
        if (f->m_active != &f->m_own)
            return Status(ErrorCode::TransactionActive, {}, f->name());
    }

    if (files.size() == 1) {
        m_connection = &files.front()->m_own;
    } else {
        m_shared = std::make_unique<Connection>();
        if (Status s = m_shared->open(files.front()->path(), true, false); !s) {
            m_shared.reset();
            return s.setFileName(files.front()->name());
        }
        // Attaching reads each file's schema: it waits as the locks do.
        m_shared->setBusyTimeout(waitMilliseconds);
        for (size_t i = 1; i < files.size(); ++i) {
            Status status;
            sqlite3_stmt* attach =
                m_shared->prepare(QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i), status);
            if (!attach) {
                m_shared.reset();
                return status.setFileName(files[i]->name());
            }
            int rc;
            {
                // Reset before a failure closes the connection and its statements.
                Statement st(attach);
                const QByteArray path = files[i]->path().toUtf8();
                // An unbound name would attach an empty temporary database.
                rc = sqlite3_bind_text(attach, 1, path.constData(), int(path.size()),
                                       SQLITE_TRANSIENT);
                if (rc == SQLITE_OK)
                    rc = sqlite3_step(attach);
            }
            if (rc != SQLITE_DONE) {
                Status s = m_shared->lastError(rc, files[i]->name());
                m_shared.reset();
                return s;
            }
        }
        m_connection = m_shared.get();
    }

    m_connection->setBusyTimeout(waitMilliseconds);
    Status s = m_connection->exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_connection->setBusyTimeout(Connection::BusyTimeoutMs);
    if (!s) {
        m_connection = nullptr;
        m_shared.reset();
        return s.setFileName(files.front()->name());
    }
    m_files = files;
    for (size_t i = 0; i < files.size(); ++i)
        files[i]->route(m_connection,
                        i == 0 ? QStringLiteral("main") : QStringLiteral("t%1").arg(i));
    m_active = true;
    return {};
}

Status Transaction::commit()
{
    if (!m_active)
        return Status(ErrorCode::FileNotOpen);
    Status s = m_connection->exec(QStringLiteral("COMMIT"));
    if (!s) {
        // A commit that found readers in the way is still open and may be
        // tried again; any other failure ends the transaction.
        if (s.code() == ErrorCode::FileIsLocked && !sqlite3_get_autocommit(m_connection->handle()))
            return s;
        rollback();
        return s;
    }
    release();
    return {};
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // A ROLLBACK that fails finds no transaction left: SQLite ended it already.
    m_connection->exec(QStringLiteral("ROLLBACK")).ignore();
    release();
}

void Transaction::release()
{
    for (DataFile* f : m_files)
        f->route(&f->m_own, QStringLiteral("main"));
    m_files.clear();
    m_connection = nullptr;
    m_shared.reset();
    m_active = false;
}
