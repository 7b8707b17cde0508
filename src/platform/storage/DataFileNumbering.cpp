// Numbering: the file records the highest id it ever gave (its numbering
// table), so that an id is never handed out twice and no old child row finds
// a new parent.
#include "platform/storage/DataFile.h"
#include "platform/storage/StatementBinds.h"

#include <sqlite3.h>
#include <utility>

Status DataFile::endAppending()
{
    const qint64 top = std::exchange(m_appendedTop, 0);
    return m_rowidIsId && top > 0 ? raiseTopId(top) : Status();
}

Status DataFile::raiseTopId(qint64 id)
{
    Status status;
    const auto numbering = [&] { return quoted(m_schema) + QStringLiteral(".numbering"); };
    const auto upsert = [&] {
        return QStringLiteral("INSERT INTO %1(line, top) VALUES (1, ?) ON CONFLICT(line) "
                              "DO UPDATE SET top = max(top, excluded.top)")
            .arg(numbering());
    };
    sqlite3_stmt* stmt = m_active->prepare(shape(Shaped::RaiseTop), upsert, status);
    if (!stmt) {
        // Files made before the record of ids was kept get it now.
        if (Status s = m_active->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1(line INTEGER PRIMARY KEY, top INTEGER NOT NULL)")
                    .arg(numbering()));
            !s)
            return s.setFileName(m_name);
        stmt = m_active->prepare(shape(Shaped::RaiseTop), upsert, status);
        if (!stmt)
            return status.setFileName(m_name);
    }
    Statement st(stmt);
    StatementBinds binds(stmt);
    binds.number(id);
    return binds.ok() ? step(stmt) : bound(binds);
}

Status DataFile::addNumbered(Record& record)
{
    if (Status s = requireOpen(); !s)
        return s;
    const std::optional<FieldRef> id = m_layout->autoNumberField();
    if (!id)
        return add(record);
    const FieldRef idField = *id;
    // Outside a transaction the file is locked for writing before the
    // highest id is read, so two stations never number alike. A transaction
    // over this file alone runs on its own connection and holds that lock.
    const bool own = m_active == &m_own && sqlite3_get_autocommit(m_own.handle()) != 0;
    if (own) {
        m_own.setBusyTimeout(Connection::WriteWaitMs);
        Status s = m_own.exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_own.setBusyTimeout(Connection::BusyTimeoutMs);
        if (!s)
            return s.setFileName(m_name);
    } else if (Status s = m_active->exec(QStringLiteral("SAVEPOINT numbered")); !s) {
        return s.setFileName(m_name);
    }
    // Undoes the numbering after a failure, which is the one reported; an
    // undo fails only when SQLite has already rolled the transaction back.
    const auto undo = [&] {
        if (own) {
            m_own.exec(QStringLiteral("ROLLBACK")).ignore();
        } else {
            m_active->exec(QStringLiteral("ROLLBACK TO numbered")).ignore();
            m_active->exec(QStringLiteral("RELEASE numbered")).ignore();
        }
    };
    Status status;
    qint64 top = 0;
    const QString highest =
        QStringLiteral("SELECT max(coalesce((SELECT max(top) FROM %1.numbering), 0), "
                       "coalesce((SELECT max(rowid) FROM %2), 0))")
            .arg(quoted(m_schema), table());
    sqlite3_stmt* stmt = m_active->prepare(highest, status);
    if (!stmt) // a file made before the record of ids was kept
        stmt = m_active->prepare(
            QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table()), status);
    if (!stmt) {
        undo();
        return status.setFileName(m_name);
    }
    {
        Statement st(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            Status s = m_active->lastError(rc, m_name);
            undo();
            return s;
        }
        top = sqlite3_column_int64(stmt, 0);
    }
    if (Status s = record.setNumber(idField, top + 1); !s) {
        undo();
        return s.setFileName(m_name);
    }
    if (Status s = add(record); !s) {
        undo();
        return s;
    }
    Status done =
        m_active->exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE numbered"));
    if (!done) {
        undo();
        return done.setFileName(m_name);
    }
    return {};
}
