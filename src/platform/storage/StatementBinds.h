#pragma once

#include "platform/storage/Status.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Connection;
struct sqlite3_stmt;

// Binds values to a statement's marks one after another and keeps the first
// bind that failed (a value longer than SQLite takes, a mark the statement
// lacks). A statement whose binds failed must not be stepped: SQLite would
// run it with NULL in that mark and store an empty value as if it were the
// one given.
class StatementBinds
{
public:
    explicit StatementBinds(sqlite3_stmt* stmt, int first = 1) : m_stmt(stmt), m_next(first) {}

    void number(qint64 value);
    // UTF-8, as it is.
    void text(const QString& value);
    // An empty one as NULL.
    void blob(const QByteArray& bytes);

    // The mark the next value goes to.
    int next() const { return m_next; }
    bool ok() const { return m_result == 0; }
    // Success, or the first failed bind as `connection` reports it for `fileName`.
    Status status(const Connection& connection, const QString& fileName) const;

private:
    void keep(int result);

    sqlite3_stmt* m_stmt;
    int m_next;
    int m_result = 0; // SQLITE_OK
};
