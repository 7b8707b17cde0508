#pragma once

#include "platform/storage/FieldRef.h"
#include "platform/storage/Filter.h"

#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <vector>

// What a pass over one file reads: the order (a key, or file order), the
// filter, where the pass starts, and how many records at most.
struct ViewQuery
{
    enum class Start {
        Beginning,
        AtOrAfter, // the first record whose key components are >= startValues
        After,     // strictly after the record (startValues + startPosition) in key order
    };

    std::optional<KeyRef> key; // none: file order (the order in which records were added)
    // When not empty, the pass is in the order of these fields (text without
    // regard to case), then record order, in place of the key's: a list
    // sorted by a clicked column heading. Start values are then theirs.
    std::vector<FieldRef> sortFields;
    bool descending = false;
    Filter filter;
    Start start = Start::Beginning;
    std::vector<QVariant> startValues; // key components, the leading ones may suffice for AtOrAfter
    qint64 startPosition = 0;
    int limit = -1;
    qint64 offset = 0; // records of the pass skipped before the first one read
    bool withBlobs = false;
    // When not empty, only these fields are read: the row's other fields are
    // blank, its BLOBs unknown, and it has no position, so that a partial row
    // is never written back over a whole one.
    std::vector<FieldRef> fields;
    // When not empty, only the records at these positions (a page of an
    // order held as the positions of its records).
    std::vector<qint64> positions;
};
