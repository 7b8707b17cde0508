#pragma once

#include "platform/storage/OpenMode.h"
#include "platform/storage/Status.h"

#include <QByteArray>
#include <QString>

// The lock that makes an open mode hold: open file description locks on two
// bytes far beyond anything SQLite touches. Every open takes the "open" byte
// (shared, or exclusive to deny everybody); a writer takes the "write" byte
// shared, and denying writes takes it exclusive. Such locks belong to one
// descriptor, so two program threads of one process exclude each other just
// as two processes do, and they vanish with a process that dies.
//
// Descriptors are never closed while the process runs: closing any descriptor
// of a file drops the classic POSIX locks that SQLite holds on it. Released
// descriptors are unlocked and kept for the next open of the same file.
class FileLock
{
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // What the last acquire() met: nothing in the way, another holder whose
    // mode excludes the one asked, or the file itself (no permission to open
    // it, gone, a file-system error). Both refusals of the first two kinds
    // are AccessDenied, so callers that tell them apart ask this.
    enum class Refusal { None, HeldElsewhere, File };

    // AccessDenied when another holder's mode excludes `mode`, or when the
    // file may not be opened as `mode` needs.
    Status acquire(const QString& path, OpenMode mode);
    // Whether the file's permissions let this process open it as `mode`
    // needs (a missing file counts as permitted): a refusal there is no lock
    // that a holder will let go of.
    static bool permits(const QString& path, OpenMode mode);
    Refusal refusal() const { return m_refusal; }
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The locked file, however it was named.
    unsigned long long device() const { return m_device; }
    unsigned long long inode() const { return m_inode; }
    // Reads from the locked file through the lock's own descriptor, which is
    // never closed, so that SQLite's locks on the file stay as they are.
    QByteArray read(qint64 offset, int length) const;
    qint64 fileSize() const;
    // Whether another process holds one of SQLite's own locks on the file:
    // a connection of any program in a read or write transaction. Idle
    // connections hold none; this process's own never count.
    bool sqliteLockedElsewhere() const;

private:
    int m_fd = -1;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    bool m_writable = false;
    Refusal m_refusal = Refusal::None;
};
