#pragma once

#include "platform/storage/Record.h"

#include <vector>

// One step of a record up the layouts of its file: every field of the newer
// layout takes the value of the field of the same name in the older one,
// converted to its type and width (a text cut or padded, a number keeping
// its value); a field without a namesake stays blank or zero, and a BLOB of
// the same name is copied whole.
class LayoutStep
{
public:
    LayoutStep(const FileLayout& from, const FileLayout& to);

    // The newer field `toField` takes the value of the older `fromField`
    // instead of its namesake's.
    void take(const QString& toField, const QString& fromField);

    const FileLayout& from() const { return *m_from; }
    const FileLayout& to() const { return *m_to; }

    // Clears `to` and fills it from `from`. ValueDoesNotFit when a number
    // does not fit its newer field: the record is never silently changed.
    Status apply(const Record& from, Record& to) const;

private:
    const FileLayout* m_from;
    const FileLayout* m_to;
    std::vector<int> m_source;     // per field of `to`: the field of `from`, or -1
    std::vector<int> m_blobSource; // per BLOB of `to`: the BLOB of `from`, or -1
};
