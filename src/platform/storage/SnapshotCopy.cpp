/*
 * Copies a file in slices into a temporary file beside the destination, then puts that file in
 * place in one move. The caller repeats step() until it reports done, then calls replace() to
 * overwrite the destination or placeNew() to refuse an existing one. The first step opens both
 * sides and chooses between SQLite's backup, for a database, and a plain copy of bytes. The copy
 * is flushed to disk before it counts as done. An error on the way goes through fail(), which
 * closes everything and removes the temporary file, so the destination is not touched before the
 * final move.
 */
#include "platform/storage/SnapshotCopy.h"

#include "platform/storage/Connection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// 4 * 1048576 = 4194304 bytes, so a file of 10 MiB takes three steps: 4, 4 and 2 MiB.
constexpr qint64 BytesPerStep = 4 << 20;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Flushes a file that nobody else has open (the copy beside, the folder).
bool syncPath(const QString& path, bool folder)
{
    // A folder can only be opened for reading; flushing it is what makes a new or changed name in
    // it last through a power cut.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The connection's own message says more, but it belongs to the connection's latest error. When
// that is another code, or there is no connection, the general text for the code is used.
QString sqliteText(sqlite3* db, int rc)
{
    if (db && sqlite3_errcode(db) == rc)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

// The name beside is made from the member, since the parameter has been moved from by then. No
// file is touched before the first step().
SnapshotCopy::SnapshotCopy(QString source, QString destination)
    : m_source(std::move(source)), m_destination(std::move(destination)),
      m_beside(besidePath(m_destination))
{
}

// A finished copy that was never put in place is removed too.
SnapshotCopy::~SnapshotCopy()
{
    abandon();
}

// The copy lies in the destination's own folder, because rename and link work only within one file
// system. For a.tps the name is .copy-a.tps.
QString SnapshotCopy::besidePath(const QString& destination)
{
    const QFileInfo info(destination);
    // A leading dot: the three characters after a name's first dot decide
    // whether a scan takes it, and these are never "tps".
    return info.dir().filePath(QStringLiteral(".copy-") + info.fileName());
}

// Accepts a database that has both tables, layout and records. Opening does not yet read the file,
// so other content only shows when the query is prepared. A query that fails for another reason,
// such as a lock held beyond 200 ms, also gives InvalidDataFile.
Status SnapshotCopy::checkDataFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Status(ErrorCode::FileNotFound, {}, path);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool ours = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                "name IN ('layout', 'records')",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            ours = sqlite3_column_int(stmt, 0) == 2;
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a connection even when the open fails, so it is closed in either
    // case.
    sqlite3_close(db);
    if (!ours)
        return Status(ErrorCode::InvalidDataFile, QStringLiteral("not a data file"), path);
    return {};
}

// abandon() closes the connections, so a reason taken from one has to be a finished string before
// this is called.
Status SnapshotCopy::fail(const QString& path, const QString& reason)
{
    abandon();
    return Status(ErrorCode::FileSystemError, reason, path);
}

// Deleting a QFile closes it but reports no error, so written data has to be flushed and checked
// before this. Calling it again is harmless for the files, whose pointers are null by then.
void SnapshotCopy::closeAll()
{
    Connection::closeBackup(m_backup, m_to, m_from);
    delete m_in;
    m_in = nullptr;
    delete m_out;
    m_out = nullptr;
}

// The file beside is removed only if this copy was started; otherwise a file of that name is not
// this object's. Closing comes first, so nothing still writes to the removed file.
void SnapshotCopy::abandon()
{
    closeAll();
    if (m_started && !m_beside.isEmpty())
        QFile::remove(m_beside);
    m_started = false;
    m_done = false;
}

Status SnapshotCopy::start()
{
    // Set before anything can fail, so that fail() also removes a half-made file beside.
    m_started = true;
    if (!QFileInfo(m_source).isFile())
        return fail(m_source, QStringLiteral("The file does not exist"));
    // A copy left by an interrupted run is of no use.
    QFile::remove(m_beside);
    int rc = Connection::openCopySource(m_source, m_from);
    if (rc != SQLITE_OK) {
        const QString why = sqliteText(m_from, rc);
        return fail(m_source, why);
    }
    // A file that is not a database is copied as its bytes.
    sqlite3_stmt* probe = nullptr;
    // Opening a database does not read it; this first query does, and it brings out SQLITE_NOTADB.
    rc = sqlite3_prepare_v2(m_from, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(m_from);
    // The statement has to go before the connection: sqlite3_close() refuses while one is left.
    // Ending it also ends its read of the source.
    sqlite3_finalize(probe);
    if (rc == SQLITE_NOTADB) {
        sqlite3_close(m_from);
        m_from = nullptr;
        m_bytes = true;
        m_in = new QFile(m_source);
        m_out = new QFile(m_beside);
        if (!m_in->open(QIODevice::ReadOnly))
            return fail(m_source, m_in->errorString());
        if (!m_out->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(m_destination, m_out->errorString());
        return {};
    }
    // A lock held by someone else is no failure here: stepDatabase() meets it again and waits
    // there, with a time limit.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
        const QString why = sqliteText(m_from, rc);
        return fail(m_source, why);
    }
    rc = sqlite3_open_v2(QFile::encodeName(m_beside).constData(), &m_to,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        // The copy is flushed once when it is whole; until its rename nobody reads it.
        rc = sqlite3_exec(m_to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                          nullptr);
    if (rc != SQLITE_OK) {
        const QString why = sqliteText(m_to, rc);
        return fail(m_destination, why);
    }
    m_backup = sqlite3_backup_init(m_to, "main", m_from, "main");
    if (!m_backup) {
        // sqlite3_backup_init() leaves its error in the destination connection, not in the source.
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_to));
        return fail(m_destination, why);
    }
    return {};
}

// The first call also opens the files and then copies the first slice. Once the copy is done,
// further calls change nothing and report done again.
Status SnapshotCopy::step(bool& done)
{
    done = m_done;
    if (m_done)
        return {};
    if (!m_started)
        if (Status s = start(); !s)
            return s;
    return m_bytes ? stepBytes(done) : stepDatabase(done);
}

Status SnapshotCopy::stepBytes(bool& done)
{
    QByteArray chunk = m_in->read(BytesPerStep);
    // An empty chunk without an error is the end of the file. An empty source therefore passes
    // through here and gives an empty copy.
    if (chunk.isEmpty() && m_in->error() != QFileDevice::NoError)
        return fail(m_source, m_in->errorString());
    if (!chunk.isEmpty() && m_out->write(chunk) != chunk.size())
        return fail(m_destination, m_out->errorString());
    if (!m_in->atEnd())
        return {};
    // Two stages: flush() hands Qt's buffer to the system while an error can still be reported,
    // and syncPath() then brings the data to the disk.
    if (!m_out->flush())
        return fail(m_destination, m_out->errorString());
    closeAll();
    if (!syncPath(m_beside, false))
        return fail(m_destination, systemText(errno));
    m_done = done = true;
    return {};
}

// Copies one slice and sorts the result into three cases: a lock to wait out, an error that ends
// the copy, or progress. Returning ok without done asks the caller to call again.
Status SnapshotCopy::stepDatabase(bool& done)
{
    // After a few restarts the commits of others come too often for slices:
    // the rest goes in one step, which holds the file's shared lock
    // throughout, so that writers wait for it.
    const int pages = m_restarts >= MaxRestarts ? -1 : PagesPerStep;
    const int rc = sqlite3_backup_step(m_backup, pages);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Only the first refusal in a row sets the time. The wait is thus measured from there,
        // however often the caller tries, and the method itself does not sleep.
        if (m_lockedSince < 0)
            m_lockedSince = now;
        if (now - m_lockedSince > LockedGiveUpMs)
            return fail(m_source, QStringLiteral("The file stays locked by another station"));
        return {};
    }
    // Any other result ends the wait, so short locks far apart do not add up to a give-up.
    m_lockedSince = -1;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        const QString why = sqliteText(nullptr, rc);
        // A full disk or a write refused is the destination's; a read error the source's.
        const bool written = rc == SQLITE_FULL || rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN ||
                             rc == SQLITE_PERM || (rc & 0xFF) == SQLITE_IOERR;
        return fail(written ? m_destination : m_source, why);
    }
    if (rc == SQLITE_OK) {
        // Another connection's commit starts the copy again: the pages still
        // to copy then do not go down.
        const int remaining = sqlite3_backup_remaining(m_backup);
        // If 3000 pages remained after the last slice and 4000 remain now, the copy began again
        // and a restart is counted. A negative last value means there is no earlier slice to
        // compare with.
        if (m_lastRemaining >= 0 && remaining >= m_lastRemaining)
            ++m_restarts;
        m_lastRemaining = remaining;
        return {};
    }
    if (Status s = finishDatabase(); !s)
        return s;
    // Set only after the copy is closed and flushed, since replace() and placeNew() rely on it.
    m_done = done = true;
    return {};
}

Status SnapshotCopy::finishDatabase()
{
    const int rc = sqlite3_backup_finish(m_backup);
    // SQLite frees the backup whatever the result, so the pointer is cleared before fail() could
    // finish it a second time.
    m_backup = nullptr;
    if (rc != SQLITE_OK) {
        const QString why = sqliteText(m_to, rc);
        return fail(m_destination, why);
    }
    closeAll();
    // The connection wrote with synchronous off, so this one flush is what puts the pages on the
    // disk. Without it a power cut after the rename could leave the destination with missing
    // content.
    if (!syncPath(m_beside, false))
        return fail(m_destination, systemText(errno));
    return {};
}

// rename() swaps the name in one move: whoever opens the destination finds the old file or the
// whole new one. A program that already has the old file open keeps that one. If the rename fails,
// the copy is removed and has to be made again.
Status SnapshotCopy::replace()
{
    if (!m_done)
        return Status(ErrorCode::FileSystemError, QStringLiteral("The copy is not finished"),
                      m_destination);
    const QByteArray from = QFile::encodeName(m_beside);
    const QByteArray to = QFile::encodeName(m_destination);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString why = systemText(errno);
        return fail(m_destination, why);
    }
    m_started = false; // nothing is left beside
    m_done = false;
    // The result is not used: the new file is already in place, and a failed flush of the folder
    // does not undo that.
    syncPath(QFileInfo(m_destination).absolutePath(), true);
    return {};
}

// Uses link() because it fails when the name exists, where rename() would overwrite. Testing for
// the file beforehand would leave a gap in which another program could create it.
Status SnapshotCopy::placeNew()
{
    if (!m_done)
        return Status(ErrorCode::FileSystemError, QStringLiteral("The copy is not finished"),
                      m_destination);
    const QByteArray from = QFile::encodeName(m_beside);
    const QByteArray to = QFile::encodeName(m_destination);
    if (::link(from.constData(), to.constData()) != 0) {
        // Kept at once, because later calls may change errno.
        const int why = errno;
        if (why == EEXIST)
            return fail(m_destination, QStringLiteral("The file was made meanwhile"));
        return fail(m_destination, systemText(why));
    }
    syncPath(QFileInfo(m_destination).absolutePath(), true);
    abandon(); // removes the name beside; the file keeps its new one
    return {};
}
