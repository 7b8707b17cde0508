#include "data/DataBackupCopy.h"

#include "data/ThreadDictionary.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/LiveCopy.h"
#include "platform/storage/SnapshotCopy.h"
#include "platform/storage/SuperJournals.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <set>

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

// How often a restore looks again whether the readers of its files are gone.
constexpr int LockPollMs = 50;

} // namespace

bool DataBackupCopy::takesName(const QString& name)
{
    // The driver's working files beside a data file ("dbo_codes.tps-journal",
    // a file being created) hold no records of their own: a journal copied
    // back beside a restored file would be played into it.
    for (const char* working : {"-journal", "-wal", "-shm", ".creating"})
        if (name.endsWith(QLatin1String(working), Qt::CaseInsensitive))
            return false;
    // Nor the super-journal of a commit over several files that a stopped
    // station left: restored, it would tell a journal beside it to play back.
    if (SuperJournals::isSuperJournal(name))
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
    for (const QString& file : files) {
        QStringList stored;
        if (!DataFile::storedLayout(file, stored))
            outcome.notDataFiles << file;
        else if (!layoutBelongs(QFileInfo(file).fileName(), stored))
            outcome.foreignLayouts << file;
    }
    if (outcome.refused())
        co_return;

    // A file of the Data folder takes the restored content into itself,
    // under SQLite's locks, so that no connection of any program is left on a
    // file taken away; a file that is missing is made whole beside and put in
    // place under a name nobody has.
    struct Placing
    {
        QString source;
        QString target;
        std::unique_ptr<LiveCopy> live;
        std::unique_ptr<SnapshotCopy> fresh;
    };
    std::vector<Placing> places;
    QStringList targets;
    for (const QString& file : files) {
        const QString to = target(file);
        // The Data folder as its own restore folder: the file is in place.
        if (samePath(file) == samePath(to)) {
            outcome.copied << file;
            continue;
        }
        targets << to;
        Placing place{file, to, nullptr, nullptr};
        if (QFileInfo(to).isFile())
            place.live = std::make_unique<LiveCopy>(file, to);
        else
            place.fresh = std::make_unique<SnapshotCopy>(file, to);
        places.push_back(std::move(place));
    }
    outcome.heldByThreads = threadsHolding(targets, m_released);
    if (outcome.refused())
        co_return;

    // First every file's pages, each inside its own uncommitted transaction
    // of the live file (or whole beside it): nothing is restored unless all
    // of them are ready. Readers go on reading the old content meanwhile.
    for (Placing& place : places) {
        if (onFile)
            onFile(place.source);
        bool ready = false;
        Status s;
        while ((s = place.live ? place.live->step(ready) : place.fresh->step(ready)) && !ready)
            co_await nextSlice();
        if (s.code() == ErrorCode::FileIsLocked)
            outcome.heldElsewhere << place.target;
        else if (!s)
            outcome.failed << failure(s, place.source);
        if (!s)
            co_return; // every copy is rolled back or removed with them
        co_await nextSlice();
    }

    // The frame's files are closed (it opens them again at its next use);
    // held exclusively from here on, the files are kept from every station
    // of ours, and one that still holds a file open refuses the restore.
    outcome.heldByThreads = threadsHolding(targets, m_released);
    if (outcome.refused())
        co_return;
    releaseFiles(targets);
    std::vector<std::pair<std::unique_ptr<FileLock>, QString>> locks;
    for (const Placing& place : places) {
        if (!place.live)
            continue;
        auto lock = std::make_unique<FileLock>();
        const Status held = lock->acquire(place.target, OpenMode::Exclusive);
        if (held)
            locks.emplace_back(std::move(lock), place.target);
        else if (lock->refusal() == FileLock::Refusal::HeldElsewhere)
            outcome.heldElsewhere << place.target;
        else
            outcome.failed << failure(held, place.target);
    }
    if (outcome.refused() || !outcome.failed.isEmpty())
        co_return;

    // Each commit waits for the readers of its file; waiting for all of them
    // first keeps a reader of the last file from leaving the first ones
    // restored and the rest not.
    const QDeadlineTimer patience(LiveCopy::LockWaitMs);
    for (;;) {
        QStringList reading;
        for (const auto& [lock, path] : locks)
            if (lock->sqliteLockedElsewhere())
                reading << path;
        if (reading.isEmpty())
            break;
        if (patience.hasExpired()) {
            outcome.heldElsewhere = reading;
            co_return;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(LockPollMs));
    }
    for (Placing& place : places) {
        Status s;
        if (place.live) {
            bool done = false;
            while ((s = place.live->commit(done)) && !done)
                co_await QCoro::sleepFor(std::chrono::milliseconds(LockPollMs));
        } else {
            s = place.fresh->placeNew();
        }
        if (s.code() == ErrorCode::FileIsLocked)
            outcome.heldElsewhere << place.target;
        else if (!s)
            outcome.failed << failure(s, place.source);
        if (!s)
            continue;
        outcome.copied << place.source;
        if (onReplaced)
            onReplaced(place.target);
    }
}

void DataBackupCopy::releaseFiles(const QStringList& targets) const
{
    std::set<QString> paths;
    for (const QString& t : targets)
        paths.insert(samePath(t));
    for (int number : m_released)
        if (ProgramThread* thread = ProgramThread::find(number))
            if (auto* dictionary = dynamic_cast<ThreadDictionary*>(&thread->dictionary()))
                for (int id = 0; id < FileCount; ++id) {
                    FileManager& file = dictionary->file(FileId(id));
                    if (paths.count(samePath(file.file().path())))
                        file.release();
                }
}

bool DataBackupCopy::layoutBelongs(const QString& fileName, const QStringList& stored)
{
    // A conversion's numbered copy ("dbo_codes$2.tps") bears its file's name
    // before the "$".
    QString name = fileName;
    if (const qsizetype dollar = name.indexOf(QLatin1Char('$')); dollar >= 0) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'), dollar);
        name = name.left(dollar) + (dot < 0 ? QString() : name.mid(dot));
    }
    for (int id = 0; id < FileCount; ++id) {
        const FileId file = FileId(id);
        if (QFileInfo(layoutOf(file).diskName).fileName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int version = 1; version <= layoutVersions(file); ++version)
            if (layoutVersion(file, version).signature() == stored)
                return true;
    }
    return false;
}
