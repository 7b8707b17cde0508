#pragma once

#include "platform/files/View.h"
#include "platform/reporting/RowSource.h"

#include <QDeadlineTimer>
#include <deque>

// The rows of a report's view (platform/files/View: an order, a structured
// filter, joins), read a page at a time by key position. A row is loaded
// into the file managers' record buffers, which the report's controls read.
// A read that fails ends the rows with failed() set, so that the report
// fails instead of printing what it had read; a read that another station's
// commit holds up is left undone (heldUp()) until the hold has lasted as long
// as a transaction waits.
class ViewRowSource : public RowSource
{
public:
    ViewRowSource(FileManager& primary, std::optional<KeyRef> key, Filter filter = {});

    View& view() { return m_view; }

    bool open() override;
    bool next() override;
    void close() override;
    bool failed() const override { return !m_status; }
    bool heldUp() const override { return m_heldUp; }
    std::optional<qint64> recordCount() const override;
    Status lastStatus() const { return m_status; }

    // Replaces the view's filter while the rows are open (a run started
    // paused): the rows still to be read follow it and the count is made
    // again for it. Rows already read are not read again.
    Status setFilter(Filter filter);

private:
    bool fillPage();
    // Whether `read` failed only because a file is held, and the hold has
    // not yet lasted as long as a transaction waits.
    bool waitsOut(const Status& read);

    static constexpr int PageRows = 200;

    View m_view;
    std::deque<View::Row> m_page;
    std::optional<Record> m_last;      // the last primary record fetched
    std::optional<Record> m_delivered; // ... and the last one handed out
    bool m_exhausted = false;
    bool m_open = false;
    qint64 m_count = -1;
    Status m_status;
    bool m_heldUp = false;
    std::optional<QDeadlineTimer> m_holdEnds; // set while reads are held up
};
