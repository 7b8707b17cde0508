#pragma once

#include "platform/storage/Status.h"

#include <QString>

struct sqlite3;
struct sqlite3_backup;
class QFile;

// One file copied whole into a new file beside its destination, which then
// takes the destination's place by a rename: the destination is at every
// moment either the file it was or a whole copy, never a half-written one.
//
// A data file is read through SQLite's online backup, a slice of pages at a
// time, so that the copy holds whole transactions only while other windows or
// stations write to the file (a commit between two slices starts the copy
// again; after a few such restarts the rest is copied in one go under the
// file's shared lock). Any other file is copied as its bytes.
class SnapshotCopy
{
public:
    // Pages copied by one step: a few megabytes, so that a step stays short.
    static constexpr int PagesPerStep = 1024;
    // Restarts after which a step copies the whole file at once.
    static constexpr int MaxRestarts = 4;
    // How long a step goes on failing on a locked source before it gives up.
    static constexpr int LockedGiveUpMs = 10000;

    SnapshotCopy(QString source, QString destination);
    SnapshotCopy(const SnapshotCopy&) = delete;
    SnapshotCopy& operator=(const SnapshotCopy&) = delete;
    // An unfinished copy is abandoned: the file beside is removed.
    ~SnapshotCopy();

    // The file that receives the copy before it replaces the destination: in
    // the destination's folder, named so that no scan for data files takes it.
    static QString besidePath(const QString& destination);
    // Whether `path` is a data file of this program: a database that holds
    // its own layout. FileNotFound, InvalidDataFile otherwise.
    static Status checkDataFile(const QString& path);

    // Copies the next slice; `done` once the copy beside is whole and on disk.
    // An error names the file and the reason; the copy is then abandoned.
    Status step(bool& done);
    // Replaces the destination by the finished copy.
    Status replace();
    // Puts the finished copy in place of a destination that does not exist;
    // one that another program made meanwhile is never replaced (an error).
    Status placeNew();
    // Removes what was written beside the destination.
    void abandon();

    const QString& source() const { return m_source; }
    const QString& destination() const { return m_destination; }
    bool isDone() const { return m_done; }
    // How many restarts the slices of a data file needed.
    int restarts() const { return m_restarts; }

private:
    Status start();
    Status stepDatabase(bool& done);
    Status stepBytes(bool& done);
    Status finishDatabase();
    Status fail(const QString& path, const QString& reason);
    void closeAll();

    QString m_source;
    QString m_destination;
    QString m_beside;
    bool m_started = false;
    bool m_done = false;
    bool m_bytes = false;
    sqlite3* m_from = nullptr;
    sqlite3* m_to = nullptr;
    sqlite3_backup* m_backup = nullptr;
    int m_lastRemaining = -1;
    int m_restarts = 0;
    qint64 m_lockedSince = -1;
    QFile* m_in = nullptr;
    QFile* m_out = nullptr;
};
