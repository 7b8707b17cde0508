#pragma once

#include "platform/files/FileManager.h"
#include "platform/reporting/RowSource.h"

#include <deque>

// The rows of a report's view: one file read in the order of a key (or in
// file order) with a structured filter, optionally joined to one other file
// through that file's key. A row is loaded into the file managers' record
// buffers, which the report's controls read. With an inner join a primary
// record without related records gives no row; with an outer join it gives
// one row with the related buffer cleared. Each related record gives a row
// of its own (a one-to-many join).
class ViewRowSource : public RowSource
{
public:
    struct Join
    {
        FileManager* file = nullptr;
        std::optional<KeyRef> key; // the related file's key used to find its records
        std::vector<std::pair<FieldRef, FieldRef>> links; // primary field = related key component
        bool outer = true;
    };

    ViewRowSource(FileManager& primary, std::optional<KeyRef> key, Filter filter = {});
    void setJoin(const Join& join) { m_join = join; }

    bool open() override;
    bool next() override;
    void close() override;
    std::optional<qint64> recordCount() const override;
    // Why the last open() or next() gave no row: success at the real end of
    // the rows, else the driver's error, so a failed read is not a short report.
    const Status& error() const { return m_error; }

private:
    bool fillPage();
    bool loadRelated();

    static constexpr int PageRows = 200;

    FileManager& m_primary;
    std::optional<KeyRef> m_key;
    Filter m_filter;
    Join m_join;
    std::deque<Record> m_page;
    std::deque<Record> m_related;
    Record m_last;
    bool m_started = false;
    bool m_exhausted = false;
    bool m_open = false;
    qint64 m_count = -1;
    Status m_error;
};
