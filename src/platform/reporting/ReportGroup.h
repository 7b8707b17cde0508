#pragma once

#include "platform/reporting/ReportBand.h"

#include <QString>
#include <functional>

// The rows that share the value of the group field, consecutive in the
// report's order. The header prints before the group's first row and the
// footer after its last.
struct ReportGroup
{
    std::function<QString()> by;
    ReportBand header;
    ReportBand footer;
};
