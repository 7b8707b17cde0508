#include "platform/reporting/ReportFolder.h"

#include <QDir>
#include <QFile>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString FolderPrefix = QStringLiteral("velmora-report-");

// The folders of the reports open in this process. A signal handler reads
// them, so they are plain fixed buffers, claimed and freed atomically.
struct Slot
{
    std::atomic<bool> used{false};
    int fd = -1; // the folder, locked while this process owns it
    char path[PATH_MAX] = {};
};

// Removes every folder still listed when the process ends through exit()
// or the return from main.
struct Registry
{
    std::array<Slot, 64> entries;
    ~Registry();
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Removes the entries of a folder and the folder, with calls that a signal
// handler may make.
void removeFolder(const char* path)
{
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                struct Entry
                {
                    unsigned long long inode;
                    long long next;
                    unsigned short length;
                    unsigned char type;
                    char name[1];
                };
                const auto* e = reinterpret_cast<const Entry*>(buffer + at);
                if (std::strcmp(e->name, ".") != 0 && std::strcmp(e->name, "..") != 0)
                    ::unlinkat(dir, e->name, 0);
                at += e->length;
            }
        }
        ::close(dir);
    }
    ::rmdir(path);
}

Registry::~Registry()
{
    for (Slot& slot : entries)
        if (slot.used.load())
            removeFolder(slot.path);
}

void onSignal(int number)
{
    for (Slot& slot : registry().entries)
        if (slot.used.load())
            removeFolder(slot.path);
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

ReportFolder::ReportFolder(const QString& parent)
    : m_dir(QDir(parent).filePath(FolderPrefix + QStringLiteral("XXXXXX")))
{
    if (!m_dir.isValid())
        return;
    const QByteArray native = QFile::encodeName(m_dir.path());
    if (native.size() >= PATH_MAX)
        return;
    for (int i = 0; i < int(registry().entries.size()); ++i) {
        Slot& slot = registry().entries[size_t(i)];
        bool expected = false;
        if (!slot.used.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slot.path, native.constData(), size_t(native.size()) + 1);
        // The lock lives as long as the descriptor: a program that dies lets go of it.
        slot.fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (slot.fd >= 0)
            ::flock(slot.fd, LOCK_SH);
        m_slot = i;
        break;
    }
}

ReportFolder::~ReportFolder()
{
    remove();
}

bool ReportFolder::remove()
{
    const bool removed = !m_dir.isValid() || m_dir.remove();
    if (removed && m_slot >= 0) {
        Slot& slot = registry().entries[size_t(m_slot)];
        if (slot.fd >= 0)
            ::close(slot.fd);
        slot.fd = -1;
        slot.used.store(false);
        m_slot = -1;
    }
    return removed;
}

int ReportFolder::removeLeftovers(const QString& parent)
{
    int removed = 0;
    const QDir dir(parent);
    const QStringList names =
        dir.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A folder whose program runs is locked by it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

void ReportFolder::removeAtSignals()
{
    registry(); // made before any handler may need it
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, onSignal);
}
