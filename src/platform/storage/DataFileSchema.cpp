// The tables of a new file, and the checks an open makes before the file is
// read: its pages, its layout, its keys and how their folded texts were made.
#include "platform/storage/DataFile.h"
#include "platform/storage/PageCheck.h"
#include "platform/storage/StatementBinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

Status DataFile::createSchema(Connection& c) const
{
    QStringList cols;
    const std::optional<FieldRef> id = m_layout->autoNumberField();
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        const FieldDef& f = m_layout->fields[i];
        if (id && i == id->index() && m_rowidIsId)
            cols << quoted(f.name) + QStringLiteral(" INTEGER PRIMARY KEY");
        else if (isText(f.type))
            cols << quoted(f.name) + QStringLiteral(" TEXT NOT NULL DEFAULT '' COLLATE NOCASE");
        else
            cols << quoted(f.name) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    }
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (m_folded[i])
            cols << quoted(foldName(i)) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    for (const QString& b : m_layout->blobs)
        cols << quoted(b) + QStringLiteral(" BLOB");
    QString sql =
        QStringLiteral("BEGIN;"
                       "CREATE TABLE layout(line INTEGER PRIMARY KEY, entry TEXT NOT NULL);"
                       "CREATE TABLE numbering(line INTEGER PRIMARY KEY, top INTEGER NOT NULL);"
                       "CREATE TABLE records(%1);"
                       "PRAGMA user_version = %2;")
            .arg(cols.join(QLatin1String(", ")))
            .arg(FoldingVersion);
    if (Status s = c.exec(sql); !s)
        return s;
    Status status;
    sqlite3_stmt* insert =
        c.prepare(QStringLiteral("INSERT INTO layout(entry) VALUES (?)"), status);
    if (!insert)
        return status;
    for (const QString& line : m_layout->signature()) {
        Statement st(insert);
        StatementBinds binds(insert);
        binds.text(line);
        if (!binds.ok())
            return binds.status(c, m_name);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return c.lastError(sqlite3_errcode(c.handle()), m_name);
    }
    for (int k = 0; k < int(m_layout->keys.size()); ++k)
        if (const QString index = createIndexSql(k, false); !index.isEmpty())
            if (Status s = c.exec(index); !s)
                return s;
    return c.exec(QStringLiteral("COMMIT;"));
}

Status DataFile::create()
{
    if (isOpen())
        return Status(ErrorCode::AlreadyOpen, {}, m_name);
    const QString target = path();
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return Status(ErrorCode::FileSystemError,
                      QStringLiteral("The folder %1 cannot be created").arg(info.absolutePath()),
                      m_name);
    // Built under a name of this creator's own and linked into place, which
    // never replaces a file: a station that comes second keeps the first
    // one's file, and no half-made file ever stands under the file's name.
    static std::atomic<int> serial{0};
    const QString building =
        QStringLiteral("%1.%2-%3.creating").arg(target).arg(::getpid()).arg(serial.fetch_add(1));
    QFile::remove(building);
    {
        Connection c;
        if (Status s = c.open(building, true, true); !s) {
            QFile::remove(building);
            return s.setFileName(m_name);
        }
        if (Status s = createSchema(c); !s) {
            c.close();
            QFile::remove(building);
            return s.setFileName(m_name);
        }
    }
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(target);
    const int linked = ::link(from.constData(), to.constData());
    const int why = errno;
    QFile::remove(building);
    if (linked != 0 && why != EEXIST)
        return Status(ErrorCode::FileSystemError, QString::fromLocal8Bit(strerror(why)), m_name);
    return {};
}

Status DataFile::storedLayout(const QString& path, QStringList& lines)
{
    lines.clear();
    if (!QFileInfo(path).isFile())
        return Status(ErrorCode::FileNotFound, {}, path);
    const QByteArray native = QFile::encodeName(path);
    sqlite3* db = nullptr;
    // Read and write where it may, so that SQLite rolls back what a stopped
    // writer left half done before the layout is read.
    int rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, Connection::WriteWaitMs);
        rc = sqlite3_prepare_v2(db, "SELECT entry FROM layout ORDER BY line", -1, &stmt, nullptr);
    }
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rc != SQLITE_DONE || lines.isEmpty()) {
        lines.clear();
        return Status(ErrorCode::InvalidDataFile, QStringLiteral("not a data file"), path);
    }
    return {};
}

// The damage check reads the file under SQLite's shared lock: by then SQLite
// has rolled back the hot journal of a writer that died in its commit, and no
// writer is halfway through writing its pages.
Status DataFile::checkUnderLock()
{
    if (Status s = m_own.exec(QStringLiteral("BEGIN")); !s)
        return s.setFileName(m_name);
    Status status;
    sqlite3_stmt* probe =
        m_own.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"), status);
    if (probe) {
        Statement st(probe);
        const int rc = sqlite3_step(probe);
        if (rc != SQLITE_ROW)
            status = m_own.lastError(rc, m_name);
    }
    if (status)
        status = checkPages();
    if (status)
        status = checkLayout();
    // A read left open would keep its shared lock and every other station
    // from committing: a file it cannot end is not opened.
    if (Status ended = m_own.exec(QStringLiteral("ROLLBACK")); !ended && status)
        status = ended;
    return status.setFileName(m_name);
}

Status DataFile::checkPages()
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(
        QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 0"), status);
    if (!stmt)
        return status.setFileName(m_name);
    std::vector<quint32> roots;
    {
        Statement st(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            roots.push_back(quint32(sqlite3_column_int64(stmt, 0)));
        if (rc != SQLITE_DONE)
            return m_own.lastError(rc, m_name);
    }
    return PageCheck::check(m_lock, roots, m_name);
}

Status DataFile::readTexts(const QString& sql, QStringList& texts)
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(sql, status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // A list cut short by a failed read would be taken for another layout or
    // for missing keys: the read's own error is reported instead.
    return rc == SQLITE_DONE ? Status() : m_own.lastError(rc, m_name);
}

Status DataFile::checkLayout()
{
    QStringList stored;
    if (Status s = readTexts(QStringLiteral("SELECT entry FROM layout ORDER BY line"), stored); !s)
        return s;
    if (stored != m_layout->signature())
        return Status(ErrorCode::RecordMismatch, {}, m_name);
    QStringList present;
    if (Status s = readTexts(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                            "AND tbl_name = 'records'"),
                             present);
        !s)
        return s;
    for (const QString& name : expectedIndexes())
        if (!present.contains(name))
            return Status(ErrorCode::InvalidKey, name, m_name);
    // A file made before the keys kept folded text must have them rebuilt.
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (m_folded[i] && !hasColumn(foldName(i)))
            return Status(ErrorCode::InvalidKey, foldName(i), m_name);
    if (std::find(m_folded.begin(), m_folded.end(), true) != m_folded.end() &&
        foldingVersion() < FoldingVersion)
        return Status(ErrorCode::InvalidKey, QStringLiteral("folded texts"), m_name);
    return {};
}

int DataFile::foldingVersion()
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(QStringLiteral("PRAGMA user_version"), status);
    if (!stmt)
        return 0;
    Statement st(stmt);
    return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
}

bool DataFile::hasColumn(const QString& name)
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info('records') "
                                                      "WHERE name = ?"),
                                       status);
    if (!stmt)
        return false;
    Statement st(stmt);
    StatementBinds binds(stmt);
    binds.text(name);
    // A name that does not bind is not found; the check then asks for a rebuild.
    return binds.ok() && sqlite3_step(stmt) == SQLITE_ROW;
}
