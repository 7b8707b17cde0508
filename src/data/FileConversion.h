#pragma once

#include "data/ConversionDisplay.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class ErrorReporter;
class FileManager;

// Whether a data file must go through the conversion before it is opened:
// true when an open fails because the file is missing, of another layout or
// damaged; false when it opens, is already open on this thread, or fails for
// any other reason (a lock, say).
bool FileNeedsConversion(FileManager& file);

// Brings convertible files to their current layout. With `allFiles` (or a
// blank name or label) the eight convertible files in the order Code,
// Devices, Computers, SystemUSer, Buildings, Printers, Config, SystemLevels,
// stopping after the first that is not brought to its layout; else the one
// file of that label under the given disk name (another label does nothing).
// Returns whether a file was left unconverted. Messages go through
// `reporter`; `windows`, when given, shows each copy's progress.
//
// The awaitable form lets the event loop run while a file is copied, so its
// window stays live; the plain form, for an open that cannot wait, finishes
// before it returns and paints the window after every slice of the copy.
QCoro::Task<bool> ConvertFilesAsync(ErrorReporter& reporter, ConversionWindows* windows,
                                    bool allFiles, QString diskName, QString label);
bool ConvertFiles(ErrorReporter& reporter, ConversionWindows* windows, bool allFiles,
                  const QString& diskName, const QString& label);

// The program's step before every file manager's open: the open-time test,
// and the conversion of that file when it asks for one. The plain step (the
// plain opens of tools and tests) converts before it returns; the awaitable
// one (every open of the running program) lets the other windows work while
// the conversion runs and its window shows the progress, and first waits
// for a conversion of the same file that another program thread runs.
std::function<void(FileManager&)> openTimeTest(ConversionWindows* windows);
std::function<QCoro::Task<>(FileManager&)> openTimeTestAsync(ConversionWindows* windows);
