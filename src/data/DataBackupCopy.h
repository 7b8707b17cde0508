#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <vector>

// The copy of the data files between the Data folder and a backup folder,
// in either direction, a slice at a time so that the windows stay live.
//
// A backup copies each file whole beside its destination and then renames
// it into place (SnapshotCopy), so that no backup file is ever half written.
// A restore first checks that every file of the restore folder is a data
// file with a layout of its name (the current one or an older one that the
// conversion knows), and restores nothing otherwise. It then writes each
// file's content into the live file of the Data folder through SQLite
// (LiveCopy), never taking a file away from under a connection of any
// program: first every file's pages, each in an uncommitted transaction;
// then, once no window of this process and no other station has one of them
// open (the files of the threads it was told to release, the frame's, are
// closed and opened again at their next use) and no other program is
// reading one, the commits. A program that goes on reading or writing a file
// for longer than the wait refuses the restore. A restore that is killed
// leaves each file either old or restored, each of them whole.
class DataBackupCopy
{
public:
    enum class Mode { Backup, Restore };

    struct Outcome
    {
        int listed = 0;     // the files the copy was given
        QStringList copied; // the files copied, or already in place
        QStringList failed; // one "file: reason" for each file not copied
        // Why a restore replaced nothing: the program threads whose windows
        // hold a file open, the files another station holds open or another
        // program goes on reading or writing, the files of the restore
        // folder that are not data files.
        std::vector<int> heldByThreads;
        QStringList heldElsewhere;
        QStringList notDataFiles;
        // The data files whose layout is none that a file of their name has.
        QStringList foreignLayouts;

        bool refused() const
        {
            return !heldByThreads.empty() || !heldElsewhere.isEmpty() || !notDataFiles.isEmpty() ||
                   !foreignLayouts.isEmpty();
        }
        bool complete() const
        {
            return !refused() && failed.isEmpty() && int(copied.size()) == listed;
        }
    };

    // Whether a file of this name is copied: the three characters after the
    // first "." of the name (the first three of a name without one) are
    // "TPS" in any case. "dbo_codes.tps" and "a.tpsx" are, "a.b.tps" and
    // "dbo_system.ems" are not, nor the driver's working files beside a data
    // file (its journal, a file being created).
    static bool takesName(const QString& name);
    // The files directly inside `folder` that are copied (sub-folders are not
    // entered), as the folder, "/" and the name, sorted by path.
    static QStringList scan(const QString& folder);
    // The program threads, other than those in `exempt`, that hold one of
    // `files` open (counted open by one of their file managers).
    static std::vector<int> threadsHolding(const QStringList& files,
                                           const std::vector<int>& exempt);

    DataBackupCopy(Mode mode, QString source, QString destination);

    // Threads whose files a restore closes before replacing them, instead of
    // refusing; they open them again when they next use them.
    void setReleased(std::vector<int> threads) { m_released = std::move(threads); }
    // Each file as its copy starts.
    std::function<void(const QString& path)> onFile;
    // Each file of the Data folder right after a restore committed its content.
    std::function<void(const QString& path)> onReplaced;

    // Copies `files` (paths in the source folder, as scan() lists them).
    QCoro::Task<Outcome> run(QStringList files);

private:
    QCoro::Task<> backup(const QStringList& files, Outcome& outcome);
    QCoro::Task<> restore(const QStringList& files, Outcome& outcome);
    QString target(const QString& file) const;
    // Makes the destination folder when it is missing; else every file fails.
    bool destinationMade(const QStringList& files, Outcome& outcome) const;
    // Closes the released threads' files among `targets`.
    void releaseFiles(const QStringList& targets) const;
    // Whether `stored` is one of the layouts of the data file named `fileName`.
    static bool layoutBelongs(const QString& fileName, const QStringList& stored);

    Mode m_mode;
    QString m_source;
    QString m_destination;
    std::vector<int> m_released;
};
