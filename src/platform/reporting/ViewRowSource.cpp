/*
 * Feeds a report from a view through a queue of fetched rows. next() refills the queue when it is
 * empty, resuming after the last primary record read, then loads the front row into the record
 * buffers. A locked file leaves the position untouched, so the same call can be repeated.
 */
#include "platform/reporting/ViewRowSource.h"

#include "platform/files/LockWait.h"

ViewRowSource::ViewRowSource(FileManager& primary, std::optional<KeyRef> key, Filter filter)
    : m_view(primary, key, std::move(filter))
{
}

bool ViewRowSource::open()
{
    // Drops the rows, positions and count of an earlier pass, but not the hold's deadline, which
    // must run on across repeated tries.
    close();
    m_heldUp = false;
    m_status = m_view.open();
    m_open = true;
    if (!m_status)
        return false;
    const Status counted = m_view.count(m_count);
    if (waitsOut(counted)) {
        close(); // opened again, whole, by the next try
        return false;
    }
    m_status = counted;
    return bool(m_status);
}

bool ViewRowSource::waitsOut(const Status& read)
{
    if (read.code() != ErrorCode::FileIsLocked) {
        m_holdEnds.reset();
        return false;
    }
    // Only the first locked read starts the clock. Once it has expired this returns false, and the
    // callers store the lock status as a failure.
    if (!m_holdEnds)
        m_holdEnds = QDeadlineTimer(LockWait::TransactionMs);
    m_heldUp = !m_holdEnds->hasExpired();
    return m_heldUp;
}

void ViewRowSource::close()
{
    if (!m_open)
        return;
    m_view.close();
    m_open = false;
    m_page.clear();
    m_last.reset();
    m_delivered.reset();
    m_exhausted = false;
    m_count = -1;
}

Status ViewRowSource::setFilter(Filter filter)
{
    m_view.setFilter(std::move(filter));
    if (!m_open)
        return Status();
    // Rows fetched ahead under the old filter are fetched again.
    if (!m_page.empty()) {
        m_page.clear();
        // With 200 rows fetched and 30 handed out, reading resumes after the primary record of the
        // 30th; with none handed out, from the start.
        m_last = m_delivered;
        m_exhausted = false;
    }
    return m_view.count(m_count);
}

std::optional<qint64> ViewRowSource::recordCount() const
{
    if (m_count < 0)
        return std::nullopt;
    return m_count;
}

// Reads the next page of rows after the last primary record read.
bool ViewRowSource::fillPage()
{
    // A full page of primaries may bring no rows, so reading goes on until a row turns up or the
    // view ends.
    while (m_page.empty() && !m_exhausted) {
        View::Page page;
        page.limit = PageRows;
        if (m_last)
            page = m_view.after(*m_last, false, PageRows);
        std::vector<View::Row> rows;
        View::PageEnd end;
        const Status read = m_view.read(page, rows, &end);
        // A held page is read again, from the same place, by the next call.
        if (waitsOut(read))
            return false;
        m_status = read;
        // Fewer than 200 primaries means the view has ended; exactly 200 costs one more read to
        // find out.
        if (!m_status || end.primaries < PageRows)
            m_exhausted = true;
        if (end.last)
            m_last = end.last;
        for (View::Row& r : rows)
            m_page.push_back(std::move(r));
    }
    return !m_page.empty() && m_status;
}

bool ViewRowSource::next()
{
    m_heldUp = false;
    // A failed status stays until the rows are opened again or another read replaces it, so no
    // further row is given after a failure.
    if (!m_open || !m_status || !fillPage())
        return false;
    m_view.load(m_page.front());
    m_delivered = m_page.front().primary();
    m_page.pop_front();
    return true;
}
