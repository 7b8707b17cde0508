#pragma once

#include <QtGlobal>
#include <optional>

// The rows a report reads, in the report's order. next() loads the next row
// into the record buffers that the report's controls read; the source keeps
// its place between calls, so a paused run goes on where it stopped.
class RowSource
{
public:
    virtual ~RowSource() = default;

    // Starts a pass from the first row; false when the rows cannot be read.
    virtual bool open() = 0;
    // False at the end of the rows, and when they cannot be read further.
    virtual bool next() = 0;
    // Whether the rows ended because a read failed rather than at their end.
    virtual bool failed() const { return false; }
    // Whether the last open() or next() stopped because another station's
    // commit holds a file up: the same call, made again later, goes on where
    // it stopped. A hold that outlasts a transaction's wait is a failure.
    virtual bool heldUp() const { return false; }
    virtual void close() = 0;
    // How many rows the pass will give, when the source can tell.
    virtual std::optional<qint64> recordCount() const { return std::nullopt; }
};
