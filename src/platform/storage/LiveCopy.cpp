#include "platform/storage/LiveCopy.h"

#include "platform/storage/Connection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

LiveCopy::LiveCopy(QString source, QString destination)
    : m_source(std::move(source)), m_destination(std::move(destination))
{
}

LiveCopy::~LiveCopy()
{
    abandon();
}

void LiveCopy::abandon()
{
    // Finishing a backup that has not committed rolls the destination's
    // transaction back.
    Connection::closeBackup(m_backup, m_to, m_from);
    m_ready = false;
}

Status LiveCopy::fail(const QString& path, const QString& reason, int code)
{
    abandon();
    return Status(code, reason, path);
}

Status LiveCopy::start()
{
    if (!QFileInfo(m_source).isFile())
        return fail(m_source, QStringLiteral("The file does not exist"),
                    ErrorCode::FileSystemError);
    if (!QFileInfo(m_destination).isFile())
        return fail(m_destination, QStringLiteral("The file does not exist"),
                    ErrorCode::FileSystemError);
    int rc = Connection::openCopySource(m_source, m_from);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        return fail(m_source, why, ErrorCode::FileSystemError);
    }
    // The destination exists and stays: it is never created or replaced here.
    rc = sqlite3_open_v2(QFile::encodeName(m_destination).constData(), &m_to, SQLITE_OPEN_READWRITE,
                         nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        return fail(m_destination, why, ErrorCode::FileSystemError);
    }
    // Locks are waited for on a timer by the caller, never inside a step.
    sqlite3_busy_timeout(m_to, 0);
    m_backup = sqlite3_backup_init(m_to, "main", m_from, "main");
    if (!m_backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_to));
        return fail(m_destination, why, ErrorCode::FileSystemError);
    }
    return {};
}

Status LiveCopy::locked(const char* what)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lockedSince < 0)
        m_lockedSince = now;
    if (now - m_lockedSince > LockWaitMs)
        return fail(m_destination, QString::fromLatin1(what), ErrorCode::FileIsLocked);
    return {}; // waits on: the caller steps again
}

Status LiveCopy::step(bool& ready)
{
    ready = m_ready;
    if (m_ready)
        return {};
    if (!m_backup)
        if (Status s = start(); !s)
            return s;
    // The last page is left for commit(), whose step copies it and commits:
    // until then nothing of the copy is visible. The first step copies one
    // page, after which the number of pages is known.
    const int remaining = sqlite3_backup_remaining(m_backup);
    const int pages = sqlite3_backup_pagecount(m_backup) == 0
                          ? 1
                          : std::min(PagesPerStep, std::max(remaining - 1, 0));
    if (pages == 0) {
        m_ready = ready = true;
        return {};
    }
    const int rc = sqlite3_backup_step(m_backup, pages);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return locked("Another program is writing to the file");
    m_lockedSince = -1;
    if (rc == SQLITE_DONE) {
        // A file of one page went over and committed at once.
        sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
        m_ready = ready = true;
        return {};
    }
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        return fail(m_destination, why, ErrorCode::FileSystemError);
    }
    if (sqlite3_backup_remaining(m_backup) <= 1)
        m_ready = ready = true;
    return {};
}

Status LiveCopy::commit(bool& done)
{
    done = false;
    if (!m_ready)
        return Status(ErrorCode::FileSystemError, QStringLiteral("The copy is not finished"),
                      m_destination);
    if (!m_backup) { // committed by its only step
        done = true;
        abandon();
        return {};
    }
    const int rc = sqlite3_backup_step(m_backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return locked("Another program is reading the file");
    if (rc != SQLITE_DONE) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        return fail(m_destination, why, ErrorCode::FileSystemError);
    }
    const int finished = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    abandon();
    if (finished != SQLITE_OK)
        return Status(ErrorCode::FileSystemError, QString::fromUtf8(sqlite3_errstr(finished)),
                      m_destination);
    done = true;
    return {};
}
