#pragma once

#include <QString>

class FileManager;

// Whether a data file must go through the conversion before it is opened:
// true when an open fails because the file is missing, of another layout or
// damaged; false when it opens, is already open on this thread, or fails for
// any other reason (a lock, say).
bool FileNeedsConversion(FileManager& file);

// Brings convertible files to their current layout. With `allFiles` (or a
// blank name or label) every convertible file in turn, else the one file of
// that label under the given disk name. Returns whether a file was left
// unconverted. No older layout is known yet, so a file of another layout is
// left exactly as it is, and the open that follows refuses it.
bool ConvertFiles(bool allFiles, const QString& diskName, const QString& label);

// The program's step before every file manager's open: the open-time test,
// and the conversion when it asks for one.
void openTimeTest(FileManager& file);
