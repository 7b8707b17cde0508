#pragma once

#include "platform/storage/Status.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_backup;

// One SQLite connection with its cache of prepared statements. Statements
// are handed out reset and are reset again by Statement's destructor, so no
// read lock outlives the operation that took it.
class Connection
{
public:
    // How long a statement waits for another connection's lock before it
    // fails with FileIsLocked: short, so that no wait holds up the windows;
    // the managers retry on a timer instead.
    static constexpr int BusyTimeoutMs = 20;
    // The one short wait a write takes to lock a file that another station
    // is committing to.
    static constexpr int WriteWaitMs = 200;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Status open(const QString& path, bool writable, bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    // Ends a whole-file copy: finishes `backup` (which rolls back a copy
    // not yet committed) and closes both of its connections; each is null after.
    // Closing a connection leaves other connections' locks on the same file
    // alone: SQLite keeps the descriptor while any of them holds a lock.
    static void closeBackup(sqlite3_backup*& backup, sqlite3*& to, sqlite3*& from);
    // Opens the source of a whole-file copy read and write where it may, so
    // that SQLite rolls back what a stopped writer left half done in it, and
    // read only where the file may not be written; its statements wait
    // BusyTimeoutMs. The SQLite result; `db` is null unless it is SQLITE_OK.
    static int openCopySource(const QString& path, sqlite3*& db);

    // Runs statements without results ("BEGIN IMMEDIATE", DDL).
    Status exec(const QString& sql);
    // A cached statement for `sql`, or null with `status` set.
    sqlite3_stmt* prepare(const QString& sql, Status& status);

    // What a caller's statement looks like, so that a statement used per
    // record is found without building its text: who asks (a file), the
    // schema it goes to, the kind of statement and its variant.
    struct Shape
    {
        const void* owner = nullptr;
        int schema = 0;
        int kind = 0;
        quint64 variant = 0;
        quint64 detail = 0;
        bool operator<(const Shape& o) const
        {
            return std::tie(owner, schema, kind, variant, detail) <
                   std::tie(o.owner, o.schema, o.kind, o.variant, o.detail);
        }
    };
    // A cached statement of `shape`; `sql()` gives its text when none is
    // free yet. Null with `status` set when it does not prepare.
    template <class MakeSql>
    sqlite3_stmt* prepare(const Shape& shape, MakeSql&& sql, Status& status)
    {
        if (sqlite3_stmt* stmt = freeStatement(shape))
            return stmt;
        return remember(shape, sql(), status);
    }
    void setBusyTimeout(int milliseconds);
    // A pass of this connection stops (SQLITE_INTERRUPT) as soon as
    // `cancelled` is set; another thread may set it. Null: none.
    void setCancel(const std::atomic<bool>* cancelled);

    // Maps the connection's last result to a driver error for `path`.
    Status lastError(int resultCode, const QString& path) const;

private:
    sqlite3_stmt* freeStatement(const Shape& shape) const;
    sqlite3_stmt* remember(const Shape& shape, const QString& sql, Status& status);
    sqlite3_stmt* compile(const QString& sql, Status& status);

    sqlite3* m_db = nullptr;
    QString m_path;
    // Several statements of one text when passes of the same query nest.
    std::unordered_multimap<QString, sqlite3_stmt*> m_statements;
    std::map<Shape, std::vector<sqlite3_stmt*>> m_shaped;
};

// Binds, steps and resets one cached statement.
class Statement
{
public:
    Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    Statement(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt;
};
