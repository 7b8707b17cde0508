/*
 * Every bind hands its result to keep(), so a caller can bind a whole row and ask status() once,
 * before stepping the statement.
 */
#include "platform/storage/StatementBinds.h"

#include "platform/storage/Connection.h"

#include <sqlite3.h>

void StatementBinds::number(qint64 value)
{
    keep(sqlite3_bind_int64(m_stmt, m_next, value));
}

void StatementBinds::text(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is gone when this returns.
    keep(sqlite3_bind_text(m_stmt, m_next, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

void StatementBinds::blob(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        keep(sqlite3_bind_null(m_stmt, m_next));
    else
        keep(sqlite3_bind_blob64(m_stmt, m_next, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT));
}

void StatementBinds::keep(int result)
{
    if (m_result == SQLITE_OK)
        m_result = result;
    // Moves on after a failure too, so later values still meet their own marks.
    ++m_next;
}

Status StatementBinds::status(const Connection& connection, const QString& fileName) const
{
    return ok() ? Status() : connection.lastError(m_result, fileName);
}
