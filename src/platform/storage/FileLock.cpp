#include "platform/storage/FileLock.h"

#include "platform/storage/OpenMode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// SQLite's own lock bytes: the pending and reserved bytes and the shared range.
constexpr off_t SqliteLocks = off_t(0x40000000);
constexpr off_t SqliteLockBytes = 2 + 510;
// Far above SQLite's lock bytes at 1 GiB, and never part of the data.
constexpr off_t OpenByte = off_t(0x7FFF0000LL) * 2;
constexpr off_t WriteByte = OpenByte + 1;

struct PooledFd
{
    int fd;
    bool writable;
};

// The process's idle descriptors, by the (device, inode) of their file.
// Closing any descriptor of a file drops every classic POSIX lock that this
// process holds on it, SQLite's included, so a descriptor once opened stays
// open until the process ends; a released one waits here for the next open
// of the same file, which keeps their number at the most opens of one file
// at a time. Only the GUI thread opens files (every program thread is an
// object on it), so the pool needs no lock.
std::map<std::pair<unsigned long long, unsigned long long>, std::vector<PooledFd>> pool;
// A forked child shares its parent's open file descriptions, and with them
// their locks: it must not reuse descriptors that it inherited.
pid_t poolOwner = 0;

// An exclusive lock needs a descriptor open for writing.
bool needsWritable(OpenMode mode)
{
    const OpenMode sharing = sharingPart(mode);
    return writes(mode) || sharing == OpenMode::DenyAll || sharing == OpenMode::DenyWrite;
}

bool lockByte(int fd, off_t at, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

FileLock::~FileLock()
{
    release();
}

Status FileLock::acquire(const QString& path, OpenMode mode)
{
    release();
    m_refusal = Refusal::File;
    const QByteArray native = path.toLocal8Bit();
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return Status(errno == ENOENT ? ErrorCode::FileNotFound : ErrorCode::FileSystemError,
                      QString::fromLocal8Bit(std::strerror(errno)), path);

    const OpenMode sharing = sharingPart(mode);
    const bool writer = writes(mode);
    const bool needWritable = needsWritable(mode);
    const auto id = std::make_pair((unsigned long long)st.st_dev, (unsigned long long)st.st_ino);

    int fd = -1;
    if (poolOwner != ::getpid()) {
        pool.clear();
        poolOwner = ::getpid();
    }
    auto& idle = pool[id];
    for (auto it = idle.begin(); it != idle.end(); ++it) {
        if (it->writable || !needWritable) {
            fd = it->fd;
            m_writable = it->writable;
            idle.erase(it);
            break;
        }
    }
    if (fd < 0) {
        fd = ::open(native.constData(), (needWritable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            if (e == EACCES || e == EPERM || e == EROFS)
                return Status(ErrorCode::AccessDenied, QString::fromLocal8Bit(std::strerror(e)),
                              path);
            return Status(e == ENOENT ? ErrorCode::FileNotFound : ErrorCode::FileSystemError,
                          QString::fromLocal8Bit(std::strerror(e)), path);
        }
        m_writable = needWritable;
    }
    m_fd = fd;
    m_device = id.first;
    m_inode = id.second;

    const bool denyAll = sharing == OpenMode::DenyAll || sharing == OpenMode::DenyRead;
    const bool denyWrite = sharing == OpenMode::DenyAll || sharing == OpenMode::DenyWrite;
    bool locked = lockByte(fd, OpenByte, denyAll ? F_WRLCK : F_RDLCK);
    if (locked && (writer || denyWrite))
        locked = lockByte(fd, WriteByte, denyWrite ? F_WRLCK : F_RDLCK);
    if (!locked) {
        release();
        m_refusal = Refusal::HeldElsewhere;
        return Status(ErrorCode::AccessDenied, {}, path);
    }
    m_refusal = Refusal::None;
    return {};
}

bool FileLock::permits(const QString& path, OpenMode mode)
{
    const QByteArray native = path.toLocal8Bit();
    if (::access(native.constData(), needsWritable(mode) ? R_OK | W_OK : R_OK) == 0)
        return true;
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    lockByte(m_fd, OpenByte, F_UNLCK);
    lockByte(m_fd, WriteByte, F_UNLCK);
    pool[{m_device, m_inode}].push_back({m_fd, m_writable});
    m_fd = -1;
}

QByteArray FileLock::read(qint64 offset, int length) const
{
    if (m_fd < 0 || length <= 0)
        return {};
    QByteArray bytes(length, '\0');
    const ssize_t n = ::pread(m_fd, bytes.data(), size_t(length), off_t(offset));
    bytes.resize(n > 0 ? qsizetype(n) : 0);
    return bytes;
}

qint64 FileLock::fileSize() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_size);
}

bool FileLock::sqliteLockedElsewhere() const
{
    if (m_fd < 0)
        return false;
    // A classic lock query: SQLite's locks are classic ones, and those of
    // this process never conflict with its own query.
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = SqliteLocks;
    fl.l_len = SqliteLockBytes;
    if (fcntl(m_fd, F_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}
