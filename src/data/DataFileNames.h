#pragma once

#include "platform/storage/Status.h"

#include <QString>

// The names a conversion gives a data file and the moves it makes with them.
namespace DataFileNames {

// "Data/dbo_codes.tps" with "tmp" gives "Data/dbo_codes$tmp.tps": "$" and the
// suffix appended to the base name, the folder and extension kept.
QString MakeVersionFileName(const QString& name, const QString& suffix);
// Deletes every file in the name's folder whose base name is the name's,
// whatever its extension (journals and half-made copies included).
void RemoveDataFiles(const QString& name);
// Renames a file; FileNotFound, AccessDenied or FileSystemError with the
// system's text when it cannot.
Status RenameDataFile(const QString& from, const QString& to);

// Keeps the old file under its backup name as well as its own: a second
// link to it (a copy where the file system has no links), made durable, so
// that the file's own name never goes missing.
Status keepBackup(const QString& oldName, const QString& backupName);
// Writes a closed file's contents through to the disk.
Status syncFile(const QString& name);
// Puts the converted file in the old one's place in one atomic rename.
Status replaceWithConverted(const QString& temporaryName, const QString& finalName);

// Puts right what a conversion that was cut off (the program killed, the
// machine stopped) left behind, before anything opens the file: a leftover
// temporary copy is removed, and when the file's own name is missing beside
// it, the backup that the conversion had just made is given the name back.
// A temporary copy that a running conversion holds is left alone.
void putRightInterrupted(const QString& diskName);

} // namespace DataFileNames
