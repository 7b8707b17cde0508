#pragma once

#include "data/ConversionDisplay.h"
#include "data/Layouts.h"
#include "platform/files/ErrorReporter.h"
#include "platform/storage/Status.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <vector>

// The conversion of one convertible data file: which of its layouts the file
// has, the repair of damaged keys, the questions and messages of what cannot
// be converted, and the copy into the current layout with its window.
//
// Run waiting (`waits`), the engine lets the event loop run between slices
// of the copy, so that its window stays live and may be closed, and waits
// on a timer for another program thread's conversion of the same file and
// for another station that holds the file while its layout is tested (the
// program's opens run it so). Run without waiting (the plain opens of tools
// and tests), its coroutines finish before they return, the window is
// painted after every slice, and a file that another program thread is
// converting is left to it.
class ConversionEngine
{
public:
    // Slices of the copy take about this long.
    static constexpr int SliceMs = 10;

    ConversionEngine(ErrorReporter& reporter, ConversionWindows* windows, bool waits);

    // The per-file converter: VersionList filled with the file's layouts,
    // oldest first, and DisplayName set (the disk name, or the label when it
    // is blank). True when the file was not brought to its current layout.
    QCoro::Task<bool> convert(FileId file, const QString& diskName);

    struct Version
    {
        const FileLayout* layout;
        QString name; // the disk name the layout is opened under
    };
    const std::vector<Version>& VersionList() const { return m_versions; }
    const QString& DisplayName() const { return m_displayName; }

private:
    QCoro::Task<bool> ConvertFile();
    // Copies the file from the version at `index` of VersionList; false when
    // it was converted and put in place.
    QCoro::Task<bool> FileConversion(int index);
    QCoro::Task<Status> step(std::function<Status()> work);
    // Repairs the keys of a file that opened with damaged keys.
    void rebuildKeys(int index);
    void impossible(const Status& error);
    QString errorFile(const Status& error) const;

    ErrorReporter& m_reporter;
    ConversionWindows* m_windows;
    bool m_waits;
    FileId m_file = FileId::Code;
    std::vector<Version> m_versions;
    QString m_displayName;
};
