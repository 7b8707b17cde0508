#pragma once

#include <QtGlobal>

// How far a report run has come, from 0 to 100.
class ProgressSource
{
public:
    virtual ~ProgressSource() = default;
    // Called once the rows are open, before the first row is read.
    virtual void reset() {}
    // Called after a row was read; `rowsRead` counts it.
    virtual int percent(qint64 rowsRead) const = 0;
};
