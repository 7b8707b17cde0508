#include "data/DataBackupCopy.h"

#include "data/ThreadDictionary.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/SnapshotCopy.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <set>
#include <sqlite3.h>

namespace {

// One path for one file, however it was written.
QString samePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString failure(const Status& s, const QString& fallback)
{
    const QString file = s.fileName().isEmpty() ? fallback : s.fileName();
    const QString reason = s.detail().isEmpty() ? s.errorText() : s.detail();
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason);
}

// Lets the windows take their events between two slices of a copy.
QCoro::Task<> nextSlice()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// A file that a stopped writer left half committed is put right by the
// next reader; this reader is the restore, before the file is replaced, so
// that its journal never meets the new file.
void settleJournal(const QString& path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

bool DataBackupCopy::takesName(const QString& name)
{
    // The driver's working files beside a data file ("dbo_codes.tps-journal",
    // a file being created) hold no records of their own: a journal copied
    // back beside a restored file would be played into it.
    for (const char* working : {"-journal", "-wal", "-shm", ".creating"})
        if (name.endsWith(QLatin1String(working), Qt::CaseInsensitive))
            return false;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? name.left(3) : name.mid(dot + 1, 3);
    return extension.compare(QLatin1String("TPS"), Qt::CaseInsensitive) == 0;
}

QStringList DataBackupCopy::scan(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (takesName(entry.fileName()))
            files << dir.filePath(entry.fileName());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<int> DataBackupCopy::threadsHolding(const QStringList& files,
                                                const std::vector<int>& exempt)
{
    std::set<QString> wanted;
    for (const QString& f : files)
        wanted.insert(samePath(f));
    std::vector<int> holders;
    for (ProgramThread* thread : ProgramThread::all()) {
        if (std::find(exempt.begin(), exempt.end(), thread->number()) != exempt.end())
            continue;
        auto* dictionary = dynamic_cast<ThreadDictionary*>(&thread->dictionary());
        if (!dictionary || !dictionary->isInitialised())
            continue;
        for (int id = 0; id < FileCount; ++id) {
            FileManager& file = dictionary->file(FileId(id));
            if (file.openCount() > 0 && wanted.count(samePath(file.file().path()))) {
                holders.push_back(thread->number());
                break;
            }
        }
    }
    return holders;
}

DataBackupCopy::DataBackupCopy(Mode mode, QString source, QString destination)
    : m_mode(mode), m_source(std::move(source)), m_destination(std::move(destination))
{
}

QString DataBackupCopy::target(const QString& file) const
{
    return QDir(m_destination).filePath(QFileInfo(file).fileName());
}

bool DataBackupCopy::destinationMade(const QStringList& files, Outcome& outcome) const
{
    if (QDir().mkpath(m_destination))
        return true;
    for (const QString& file : files)
        outcome.failed << QStringLiteral("%1: The folder %2 cannot be created")
                              .arg(QDir::toNativeSeparators(file),
                                   QDir::toNativeSeparators(m_destination));
    return false;
}

QCoro::Task<DataBackupCopy::Outcome> DataBackupCopy::run(QStringList files)
{
    Outcome outcome;
    outcome.listed = int(files.size());
    if (m_mode == Mode::Backup)
        co_await backup(files, outcome);
    else
        co_await restore(files, outcome);
    co_return outcome;
}

QCoro::Task<> DataBackupCopy::backup(const QStringList& files, Outcome& outcome)
{
    if (!destinationMade(files, outcome))
        co_return;
    for (const QString& file : files) {
        if (onFile)
            onFile(file);
        const QString to = target(file);
        // The Data folder as its own backup folder: the file is there already.
        if (samePath(file) == samePath(to)) {
            outcome.copied << file;
            continue;
        }
        // Read under the driver's shared lock, as any reader: a file that a
        // conversion holds exclusively is not copied half converted.
        FileLock reading;
        if (Status held = reading.acquire(file, OpenMode::ReadOnly | OpenMode::DenyNone); !held) {
            const Status why =
                reading.refusal() == FileLock::Refusal::HeldElsewhere
                    ? Status(held.code(), QStringLiteral("The file is in use elsewhere"), file)
                    : held;
            outcome.failed << failure(why, file);
            continue;
        }
        SnapshotCopy copy(file, to);
        bool done = false;
        Status s;
        while ((s = copy.step(done)) && !done)
            co_await nextSlice();
        // A file of the backup folder that a program there holds open is not
        // replaced under it: its writes would go to a file no longer there.
        FileLock replacing;
        if (s && QFileInfo::exists(to))
            if (Status held = replacing.acquire(to, OpenMode::Exclusive); !held)
                s = replacing.refusal() == FileLock::Refusal::HeldElsewhere
                        ? Status(held.code(), QStringLiteral("The file is open at a station"), to)
                        : held;
        if (s)
            s = copy.replace();
        if (s)
            outcome.copied << file;
        else
            outcome.failed << failure(s, file);
        co_await nextSlice();
    }
}

QCoro::Task<> DataBackupCopy::restore(const QStringList& files, Outcome& outcome)
{
    if (!destinationMade(files, outcome))
        co_return;
    for (const QString& file : files)
        if (!SnapshotCopy::checkDataFile(file))
            outcome.notDataFiles << file;
    if (!outcome.notDataFiles.isEmpty())
        co_return;

    QStringList targets;
    std::vector<std::unique_ptr<SnapshotCopy>> copies;
    for (const QString& file : files) {
        const QString to = target(file);
        // The Data folder as its own restore folder: the file is in place.
        if (samePath(file) == samePath(to)) {
            outcome.copied << file;
            continue;
        }
        targets << to;
        copies.push_back(std::make_unique<SnapshotCopy>(file, to));
    }
    outcome.heldByThreads = threadsHolding(targets, m_released);
    if (outcome.refused())
        co_return;

    // First every file beside its place; none is replaced unless all are there.
    for (auto& copy : copies) {
        if (onFile)
            onFile(copy->source());
        bool done = false;
        Status s;
        while ((s = copy->step(done)) && !done)
            co_await nextSlice();
        if (!s)
            outcome.failed << failure(s, copy->source());
        co_await nextSlice();
    }
    if (!outcome.failed.isEmpty())
        co_return; // the copies beside are removed with them

    // From here on nothing waits, so no window opens a file in between.
    outcome.heldByThreads = threadsHolding(targets, m_released);
    if (outcome.refused())
        co_return;
    const std::set<QString> replaced = [&] {
        std::set<QString> paths;
        for (const QString& t : targets)
            paths.insert(samePath(t));
        return paths;
    }();
    for (int number : m_released)
        if (ProgramThread* thread = ProgramThread::find(number))
            if (auto* dictionary = dynamic_cast<ThreadDictionary*>(&thread->dictionary()))
                for (int id = 0; id < FileCount; ++id) {
                    FileManager& file = dictionary->file(FileId(id));
                    if (replaced.count(samePath(file.file().path())))
                        file.release();
                }
    // Held exclusively while they are replaced: an open by another station
    // is refused, and one that holds a file open refuses the restore.
    std::vector<std::unique_ptr<FileLock>> locks;
    for (const auto& copy : copies) {
        if (!QFileInfo::exists(copy->destination()))
            continue;
        auto lock = std::make_unique<FileLock>();
        const Status held = lock->acquire(copy->destination(), OpenMode::Exclusive);
        if (held) {
            locks.push_back(std::move(lock));
            continue;
        }
        if (lock->refusal() == FileLock::Refusal::HeldElsewhere)
            outcome.heldElsewhere << copy->destination();
        else
            outcome.failed << failure(held, copy->destination());
    }
    if (outcome.refused() || !outcome.failed.isEmpty())
        co_return;
    for (const auto& copy : copies) {
        settleJournal(copy->destination());
        if (Status s = copy->replace(); !s) {
            outcome.failed << failure(s, copy->source());
            continue;
        }
        outcome.copied << copy->source();
        if (onReplaced)
            onReplaced(copy->destination());
    }
}
