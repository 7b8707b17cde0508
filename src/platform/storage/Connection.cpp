/*
 * Opens an SQLite database, hands out cached prepared statements and turns SQLite's results into
 * Status values. Statements are cached by text or by shape; in both caches one that is still
 * stepping is skipped and another is compiled. The connection owns them: Statement only resets
 * what it was given, and close finalizes them. The static functions at the end serve whole-file
 * copies and work on their caller's handles, not on this connection's.
 */
#include "platform/storage/Connection.h"

#include <QFile>
#include <sqlite3.h>

Connection::~Connection()
{
    close();
}

// Closes what was open before, so one object can go from file to file. SQLite takes `create` only
// together with `writable`.
Status Connection::open(const QString& path, bool writable, bool create)
{
    close();
    m_path = path;
    int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    // SQLite then does no locking between threads for this connection: two threads must not use it
    // at once.
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read before close, since a failed open usually leaves a handle that
        // carries it and still has to be freed.
        Status s = lastError(rc, path);
        close();
        return s;
    }
    sqlite3_extended_result_codes(m_db, 1);
    setBusyTimeout(BusyTimeoutMs);
    return {};
}

void Connection::close()
{
    // Statements go before their connection, which sqlite3_close_v2 would otherwise keep alive
    // until the last one is finalized. No Statement may still hold one of them, as its destructor
    // would reset a finalized statement.
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    for (auto& [shape, stmts] : m_shaped)
        for (sqlite3_stmt* stmt : stmts)
            sqlite3_finalize(stmt);
    m_shaped.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Status Connection::exec(const QString& sql)
{
    if (!m_db)
        return Status(ErrorCode::FileNotOpen, {}, m_path);
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Status() : lastError(rc, m_path);
}

sqlite3_stmt* Connection::prepare(const QString& sql, Status& status)
{
    if (!m_db) {
        status = Status(ErrorCode::FileNotOpen, {}, m_path);
        return nullptr;
    }
    // Busy means stepped but neither finished nor reset. A statement handed out and not yet
    // stepped still counts as free, so step it before asking for the same text again.
    const auto [from, to] = m_statements.equal_range(sql);
    for (auto it = from; it != to; ++it)
        if (!sqlite3_stmt_busy(it->second))
            return it->second;
    sqlite3_stmt* stmt = compile(sql, status);
    if (stmt)
        m_statements.emplace(sql, stmt);
    return stmt;
}

sqlite3_stmt* Connection::compile(const QString& sql, Status& status)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        status = lastError(rc, m_path);
        return nullptr;
    }
    // Text of only blanks or comments compiles without an error and without a statement.
    if (!stmt)
        status = Status(ErrorCode::FileSystemError, QStringLiteral("an empty statement"), m_path);
    return stmt;
}

sqlite3_stmt* Connection::freeStatement(const Shape& shape) const
{
    const auto found = m_shaped.find(shape);
    if (found == m_shaped.end())
        return nullptr;
    // A pass still stepping holds its statement; a nested one gets another.
    for (sqlite3_stmt* stmt : found->second)
        if (!sqlite3_stmt_busy(stmt))
            return stmt;
    return nullptr;
}

// Later lookups compare the shape and not the text, so one shape must always stand for the same
// SQL.
sqlite3_stmt* Connection::remember(const Shape& shape, const QString& sql, Status& status)
{
    if (!m_db) {
        status = Status(ErrorCode::FileNotOpen, {}, m_path);
        return nullptr;
    }
    sqlite3_stmt* stmt = compile(sql, status);
    if (stmt)
        m_shaped[shape].push_back(stmt);
    return stmt;
}

// SQLite keeps the pointer, so the flag must live until null is set here or the connection closes.
// The handler belongs to the open handle and has to be set again after open.
void Connection::setCancel(const std::atomic<bool>* cancelled)
{
    if (!m_db)
        return;
    if (!cancelled) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    // Asked every few thousand steps of the virtual machine: a long sort or
    // scan stops within a millisecond or so.
    sqlite3_progress_handler(
        m_db, 4000,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(cancelled));
}

void Connection::setBusyTimeout(int milliseconds)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

Status Connection::lastError(int resultCode, const QString& path) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(resultCode));
    // Extended codes keep the basic one in their low byte: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // SQLITE_BUSY.
    switch (resultCode & 0xFF) {
    case SQLITE_CONSTRAINT:
        return Status(ErrorCode::DuplicateKey, message, path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status(ErrorCode::FileIsLocked, message, path);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
        return Status(ErrorCode::InvalidDataFile, message, path);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Status(ErrorCode::AccessDenied, message, path);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return Status(ErrorCode::FileSystemError, message, path);
    case SQLITE_ERROR:
        // SQLite has no code of its own for a missing table, so the message has to tell it from
        // other errors.
        if (message.startsWith(QLatin1String("no such table")))
            return Status(ErrorCode::InvalidDataFile, message, path);
        return Status(ErrorCode::FileSystemError, message, path);
    }
    // Results not named above end here, among them SQLITE_INTERRUPT from a cancelled pass.
    return Status(ErrorCode::FileSystemError, message, path);
}

Statement::~Statement()
{
    if (m_stmt) {
        // Resetting leaves the bound values in place, so they are cleared separately and do not
        // reach the next user.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Connection::openCopySource(const QString& path, sqlite3*& db)
{
    const QByteArray name = QFile::encodeName(path);
    int rc = SQLITE_CANTOPEN;
    for (const int flags : {SQLITE_OPEN_READWRITE, SQLITE_OPEN_READONLY}) {
        rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        if (rc == SQLITE_OK)
            break;
        // A failed open can leave a handle too; it is freed before the next try overwrites it.
        sqlite3_close(db);
        db = nullptr;
    }
    if (db)
        sqlite3_busy_timeout(db, BusyTimeoutMs);
    return rc;
}

void Connection::closeBackup(sqlite3_backup*& backup, sqlite3*& to, sqlite3*& from)
{
    // The backup ends first, because sqlite3_close refuses a connection that still has one. Nulls
    // are skipped, so a copy that was only partly set up can be closed as well.
    if (backup)
        sqlite3_backup_finish(backup);
    backup = nullptr;
    if (to)
        sqlite3_close(to);
    to = nullptr;
    if (from)
        sqlite3_close(from);
    from = nullptr;
}
