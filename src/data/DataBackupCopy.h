#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <vector>

// The copy of the data files between the Data folder and a backup folder,
// in either direction, a slice at a time so that the windows stay live.
//
// Every file is copied whole beside its destination and then renamed into
// place (SnapshotCopy), so that no destination file is ever half written.
// A backup copies each file on its own. A restore first checks that every
// file of the restore folder is a data file, copies them all beside the
// Data folder's files, and only then, in one step that no other window can
// interleave, replaces them: after making sure that no window of this
// process and no other station has one of them open, and after closing the
// files of the threads it was told to release (the frame's), which open them
// again at their next use. A restore that is killed between two renames
// leaves each file either old or new, each of them whole.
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
        // hold a file open, the files another station holds open, the files
        // of the restore folder that are not data files.
        std::vector<int> heldByThreads;
        QStringList heldElsewhere;
        QStringList notDataFiles;

        bool refused() const
        {
            return !heldByThreads.empty() || !heldElsewhere.isEmpty() || !notDataFiles.isEmpty();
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
    // Each file of the Data folder right after a restore put it in place.
    std::function<void(const QString& path)> onReplaced;

    // Copies `files` (paths in the source folder, as scan() lists them).
    QCoro::Task<Outcome> run(QStringList files);

private:
    QCoro::Task<> backup(const QStringList& files, Outcome& outcome);
    QCoro::Task<> restore(const QStringList& files, Outcome& outcome);
    QString target(const QString& file) const;
    // Makes the destination folder when it is missing; else every file fails.
    bool destinationMade(const QStringList& files, Outcome& outcome) const;

    Mode m_mode;
    QString m_source;
    QString m_destination;
    std::vector<int> m_released;
};
