#pragma once

#include "platform/storage/Status.h"

#include <QString>

struct sqlite3;
struct sqlite3_backup;

// One database file's content written into another database file that stays
// where it is, through SQLite's online backup into the destination: every
// connection that has the destination open, ours or another program's, keeps
// its file and reads the new content at its next read.
//
// The pages go over a slice at a time inside one write transaction of the
// destination, which commits once the last page is there: a copy that stops
// or is killed halfway leaves the destination with its old content (SQLite
// rolls the journal back at the next open). Readers of the destination read
// its old content until the commit, which waits for the last of them; a
// reader or writer that holds on for longer than the wait makes the copy give
// up with FileIsLocked, the destination unchanged.
class LiveCopy
{
public:
    // Pages copied by one step: a few megabytes, so that a step stays short.
    static constexpr int PagesPerStep = 1024;
    // How long the copy waits for other connections' locks on the destination:
    // well within the wait of an open, so that a window of the program that
    // opens the file meanwhile gets it once the restore is over.
    static constexpr int LockWaitMs = 5000;

    LiveCopy(QString source, QString destination);
    LiveCopy(const LiveCopy&) = delete;
    LiveCopy& operator=(const LiveCopy&) = delete;
    // A copy not committed is rolled back: the destination keeps its content.
    ~LiveCopy();

    // Copies the next slice; `ready` once every page is in the destination's
    // transaction (nothing is committed yet). An error names the file and
    // the reason; the copy is then abandoned.
    Status step(bool& ready);
    // Commits the copied pages; `done` once the destination holds the new
    // content. While another connection still reads the destination it
    // returns without `done` (call again), until the wait is over: then
    // FileIsLocked, and the copy is abandoned. step() waits in the same way
    // for a writer of the destination.
    Status commit(bool& done);
    // Gives the copy up; the destination keeps its old content.
    void abandon();

    const QString& source() const { return m_source; }
    const QString& destination() const { return m_destination; }

private:
    Status start();
    Status fail(const QString& path, const QString& reason, int code);
    // A step that met another connection's lock: ok to wait on, or
    // FileIsLocked once the wait is over.
    Status locked(const char* what);

    QString m_source;
    QString m_destination;
    sqlite3* m_from = nullptr;
    sqlite3* m_to = nullptr;
    sqlite3_backup* m_backup = nullptr;
    bool m_ready = false;
    qint64 m_lockedSince = -1;
};
