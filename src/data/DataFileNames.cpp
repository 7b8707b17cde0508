/*
 * Swaps a data file for its converted copy with POSIX link, rename and fsync. Order matters: the
 * temporary copy is synced and the old file linked under its backup name before the rename over
 * the old name. No state is kept in memory, so putRightInterrupted judges a cut-off run by the
 * names in the folder alone and relies on the "$" pattern that MakeVersionFileName builds.
 */
#include "data/DataFileNames.h"

#include "platform/storage/FileLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DataFileNames {

namespace {

// POSIX takes a backslash as an ordinary character of a name, so "Data\dbo_codes.tps" would
// otherwise name one file in the current folder.
QString normal(const QString& name)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

Status systemError(int error, const QString& name)
{
    if (error == ENOENT)
        return Status(ErrorCode::FileNotFound, QString::fromLocal8Bit(std::strerror(error)), name);
    if (error == EACCES || error == EPERM || error == EROFS)
        return Status(ErrorCode::AccessDenied, QString::fromLocal8Bit(std::strerror(error)), name);
    return Status(ErrorCode::FileSystemError, QString::fromLocal8Bit(std::strerror(error)), name);
}

// Makes a change of the folder's entries (a link, a rename) durable.
void syncFolder(const QString& name)
{
    // A rename or link is an entry of the folder, so syncing the file alone would not keep it
    // through a power cut.
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

Status copyDurably(const QString& from, const QString& to)
{
    // QFile::copy refuses a target that exists.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return Status(ErrorCode::FileSystemError,
                      QStringLiteral("The file could not be copied to %1").arg(to), from);
    const QByteArray native = QFile::encodeName(to);
    const int fd = ::open(native.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

} // namespace

QString MakeVersionFileName(const QString& name, const QString& suffix)
{
    const QString n = name.trimmed();
    // Either slash ends the folder, and the dot is sought only after it, so a dot in a folder name
    // is never taken for an extension. For "Data\dbo_codes.tps" the slash is at 4 and the dot at 9
    // of the rest; without a slash, -1 + 1 gives an empty folder.
    const int slash = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    const QString folder = n.left(slash + 1);
    const QString file = n.mid(slash + 1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? file : file.left(dot);
    const QString extension = dot < 0 ? QString() : file.mid(dot);
    return (folder + base + QLatin1Char('$') + suffix + extension).trimmed();
}

void RemoveDataFiles(const QString& name)
{
    const QFileInfo info(normal(name));
    QDir folder = info.absoluteDir();
    // baseName() ends at the first dot, so "dbo_codes$tmp.tps-journal" goes with
    // "dbo_codes$tmp.tps", while "dbo_codes.tps" stays.
    const QString base = info.baseName();
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (f.baseName() == base)
            QFile::remove(f.absoluteFilePath());
}

Status RenameDataFile(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(normal(from));
    const QByteArray b = QFile::encodeName(normal(to));
    if (::rename(a.constData(), b.constData()) != 0)
        return systemError(errno, from);
    syncFolder(to);
    return {};
}

Status keepBackup(const QString& oldName, const QString& backupName)
{
    // link() fails when the new name exists, so an earlier backup of that name has to go first.
    RemoveDataFiles(backupName);
    const QByteArray a = QFile::encodeName(normal(oldName));
    const QByteArray b = QFile::encodeName(normal(backupName));
    if (::link(a.constData(), b.constData()) != 0) {
        const int why = errno;
        // These errors mean that no link can be made here, so a copy serves instead; others, such
        // as a full disk, end the step.
        if (why != EPERM && why != EXDEV && why != EOPNOTSUPP && why != EMLINK)
            return systemError(why, backupName);
        if (Status s = copyDurably(normal(oldName), normal(backupName)); !s)
            return s;
    }
    syncFolder(backupName);
    return {};
}

Status syncFile(const QString& name)
{
    const QByteArray native = QFile::encodeName(normal(name));
    const int fd = ::open(native.constData(), O_RDONLY);
    if (fd < 0)
        return systemError(errno, name);
    const int synced = ::fsync(fd);
    // Saved at once, because close() may overwrite errno.
    const int why = errno;
    ::close(fd);
    return synced == 0 ? Status() : systemError(why, name);
}

// The temporary file must be synced beforehand, or a power cut could leave the final name on
// unwritten content. A backup made by link keeps the old content, since the rename only takes away
// one of its names.
Status replaceWithConverted(const QString& temporaryName, const QString& finalName)
{
    return RenameDataFile(temporaryName, finalName);
}

void putRightInterrupted(const QString& diskName)
{
    const QString name = normal(diskName);
    const QString temporary = MakeVersionFileName(name, QStringLiteral("tmp"));
    const QFileInfo tmp(temporary);
    const QFileInfo own(name);
    if (!tmp.exists()) {
        // Half-made copies of a creation that was cut off are left with it.
        bool leftovers = false;
        for (const QFileInfo& f : tmp.absoluteDir().entryInfoList(QDir::Files))
            leftovers = leftovers || f.baseName() == tmp.baseName();
        if (leftovers)
            RemoveDataFiles(temporary);
        return;
    }
    {
        FileLock probe;
        // A lock refused for whatever reason leaves everything untouched.
        if (!probe.acquire(tmp.absoluteFilePath(), OpenMode::Exclusive))
            return; // a conversion is copying into it right now
    }
    if (!own.exists()) {
        // The backup renamed away from the file's name just before the cut:
        // of the numbered names, the one that changed last.
        const QRegularExpression numbered(
            QStringLiteral("^%1\\$\\d{3}$").arg(QRegularExpression::escape(own.baseName())));
        QFileInfo newest;
        // Picks "dbo_codes$001.tps" but neither "dbo_codes$tmp.tps" nor "dbo_codes$1.tps". Linking
        // or renaming updates the metadata change time, whereas the modification time still tells
        // when the content was last written.
        for (const QFileInfo& f : own.absoluteDir().entryInfoList(QDir::Files))
            if (f.suffix() == own.suffix() && numbered.match(f.completeBaseName()).hasMatch() &&
                (!newest.exists() || f.metadataChangeTime() > newest.metadataChangeTime()))
                newest = f;
        if (newest.exists())
            RenameDataFile(newest.absoluteFilePath(), own.absoluteFilePath()).ignore();
        // Had the rename failed, the next start tries again: nothing is lost meanwhile.
    }
    RemoveDataFiles(temporary);
}

} // namespace DataFileNames
