#pragma once

#include "data/Layouts.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/storage/FieldRef.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ThreadDictionary;

// What one listing report configures: its names, its view (a file in a key
// order or in file order, with at most one joined file), its progress source
// and its layout. The layout is built against the thread's record buffers,
// which the report's rows are read into.
struct ListingReportDescription
{
    enum class Progress {
        RecordCount, // the share of the view's rows read
        TextStep,    // the alphabetic place of `stepField` between its lowest and highest value
        NumericStep, // the place of `stepField` between its lowest and highest value
    };

    struct Join
    {
        FileId file = FileId::Code;
        std::optional<KeyRef> key;
        std::vector<std::pair<FieldRef, FieldRef>> links;
        // Only the first related row: a primary row then prints once.
        bool firstOnly = false;
    };

    QString procedure; // the name registered with the error reporter
    QString caption;   // the progress window's caption
    FileId file = FileId::Code;
    std::optional<KeyRef> order;
    std::optional<Join> join;
    Progress progress = Progress::RecordCount;
    std::optional<FieldRef> stepField;
    // The Cancel button's tip and status text "Cancel Report" with its icon.
    bool cancelTip = true;
    // The device-type list, the Pause button and the paused start.
    bool deviceTypes = false;
    // The plain print preview of the pages (LibraryPrintPreview) and its "No
    // Records" message, instead of the report previewer.
    bool libraryPreview = false;
    std::function<ReportLayout(ThreadDictionary&)> layout;
};
