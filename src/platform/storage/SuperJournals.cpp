#include "platform/storage/SuperJournals.h"

#include "platform/storage/FileLock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

const QString JournalEnd = QStringLiteral("-journal");

// The working files SQLite and the driver keep beside a data file.
bool isWorkingFile(const QString& name)
{
    for (const char* end : {"-journal", "-wal", "-shm", ".creating"})
        if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive))
            return true;
    return SuperJournals::isSuperJournal(name);
}

// Opens a database as any reader would: SQLite rolls back a hot journal
// beside it first, deleting the journal.
void settle(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// Whether a journal can still be played back: SQLite zeroes the header of
// one it has done with, and never plays such a journal.
bool mayPlayBack(const QString& journal)
{
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(journal);
    return !f.open(QIODevice::ReadOnly) || f.read(8) == magic;
}

} // namespace

bool SuperJournals::isSuperJournal(const QString& name)
{
    // SQLite names them after the main file: "-mj" and eight or nine hex digits.
    static const QRegularExpression pattern(QStringLiteral("-mj[0-9A-F]{8,9}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

int SuperJournals::removeOrphans(const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList supers;
    QStringList files;
    for (const QFileInfo& entry : entries) {
        if (isSuperJournal(entry.fileName()))
            supers << entry.absoluteFilePath();
        else if (!isWorkingFile(entry.fileName()))
            files << entry.absoluteFilePath();
    }
    if (supers.isEmpty())
        return 0;
    // Every file held exclusively: no station is in a commit meanwhile, and
    // none that would start one can open a file until this is over.
    std::vector<std::unique_ptr<FileLock>> held;
    for (const QString& file : files) {
        auto lock = std::make_unique<FileLock>();
        if (!lock->acquire(file, OpenMode::Exclusive) || lock->sqliteLockedElsewhere())
            return 0;
        held.push_back(std::move(lock));
    }
    for (const QFileInfo& entry : entries)
        if (entry.fileName().endsWith(JournalEnd, Qt::CaseInsensitive)) {
            const QString file = entry.absoluteFilePath().chopped(JournalEnd.size());
            if (QFileInfo(file).isFile())
                settle(file);
        }
    // A journal that SQLite could not play back may still need its super-journal.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.fileName().endsWith(JournalEnd, Qt::CaseInsensitive) &&
            mayPlayBack(entry.absoluteFilePath()))
            return 0;
    int removed = 0;
    for (const QString& super : supers)
        if (QFile::remove(super))
            ++removed;
    return removed;
}
