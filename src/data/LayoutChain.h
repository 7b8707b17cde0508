#pragma once

#include "data/LayoutStep.h"
#include "data/Layouts.h"

#include <memory>
#include <vector>

// The steps that raise a record of one of a file's older layouts to its
// current layout, one layout at a time (a record of PrintersVer1 goes
// through PrintersVer2 and PrintersVer3 to the current layout).
class LayoutChain
{
public:
    LayoutChain(FileId file, int fromVersion);

    const FileLayout& from() const;
    // The record of the current layout that the last raise() filled.
    Record& raised();
    Status raise(const Record& old);

private:
    std::vector<LayoutStep> m_steps;
    std::vector<std::unique_ptr<Record>> m_records; // one per step, of its newer layout
};
