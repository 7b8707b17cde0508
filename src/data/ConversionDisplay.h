#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// The window in which a conversion shows its progress. The shell builds it;
// the conversion, which knows no widgets, only reports to it.
class ConversionDisplay
{
public:
    virtual ~ConversionDisplay() = default;
    // The records copied so far of all there are; the window redraws what changed.
    virtual void progress(qint64 processed, qint64 total) = 0;
    // Whether the user has closed the window: the conversion then fails.
    virtual bool closedByUser() const = 0;
    // Shows what the window shows now, at once, where no event loop runs
    // between two slices of the copy.
    virtual void paintNow() = 0;
};

// What builds the conversion windows, handed down by the shell to every
// program thread's dictionary.
class ConversionWindows
{
public:
    virtual ~ConversionWindows() = default;
    // Opens the window of the conversion of the file shown as `displayName`.
    virtual std::unique_ptr<ConversionDisplay> open(const QString& displayName) = 0;
};
