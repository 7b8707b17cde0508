/*
 * Serves a sorted file to a table view as a sliding window of formatted rows. A refill (start,
 * end, fraction, key values or record) replaces the window; paging then adds rows at one end and
 * trims the other. Pages are found from the records in m_head and m_tail or, once takeOrder has
 * stored the order of a sort column, from places in m_order. A read that meets a lock sets
 * m_lockMet, and the step is kept and retried by waitForReaders until its deadline. With a sort
 * column, the order must be taken before rows are paged.
 */
#include "platform/windows/BrowseModel.h"

#include "platform/files/LockWait.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <utility>

BrowseModel::BrowseModel(FileManager& file, std::vector<BrowseColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_file(file), m_view(file), m_columns(std::move(columns)),
      m_background(file.file())
{
    // Both picture lists are indexed like m_columns, so each column adds one entry to each,
    // whether or not it has a second line.
    for (const BrowseColumn& c : m_columns) {
        m_pictures.push_back(Picture::of(c.picture));
        m_belowPictures.push_back(Picture::of(c.belowPicture));
    }
}

void BrowseModel::setSort(std::optional<FieldRef> field, bool reversed)
{
    // The same column the other way round is the taken order read backward.
    if (field != m_view.sortField())
        forgetOrder();
    m_view.setSort(field, reversed);
}

// Reads the positions of all records in the sort column's order and keeps them in m_order. Without
// a sort field there is nothing to take, and done(true) is called at once.
void BrowseModel::takeOrder(std::function<void(bool taken)> done)
{
    if (!m_view.sortField()) {
        done(true);
        return;
    }
    ViewQuery q = m_view.query();
    // The order is stored ascending even for a reversed list, since positionAt does the mirroring.
    // That is what lets setSort keep it when just the direction changes.
    q.descending = false;
    q.limit = -1;
    auto positions = std::make_shared<std::vector<qint64>>();
    const std::optional<FieldRef> field = m_view.sortField();
    m_background.run([q, positions](DataFile& f) { return f.positions(q, *positions); },
                     [this, positions, field, done](const Status& s) {
                         m_status = s;
                         // The sort field may have changed while the positions were read. They are
                         // then dropped with done(false), but readFailed is kept for a real
                         // failure.
                         if (!s || field != m_view.sortField()) {
                             if (!s)
                                 emit readFailed(s);
                             done(false);
                             return;
                         }
                         m_order = positions;
                         done(true);
                     });
}

// Gives the record position at place i of the shown order. Needs a taken order and 0 <= i < n:
// with 5 records reversed, place 0 is entry 4.
qint64 BrowseModel::positionAt(qint64 i) const
{
    const auto n = qint64(m_order->size());
    return (*m_order)[size_t(m_view.isReversed() ? n - 1 - i : i)];
}

// Reads the places from `from` up to but not including `to`. Callers may pass a range that runs
// over either end of the order; it is cut here. On failure nothing is added to `into`.
bool BrowseModel::readPlaces(qint64 from, qint64 to, std::vector<Row>& into)
{
    from = std::max<qint64>(0, from);
    to = std::min<qint64>(qint64(m_order->size()), to);
    std::vector<qint64> positions;
    for (qint64 i = from; i < to; ++i)
        positions.push_back(positionAt(i));
    std::vector<View::Row> rows;
    if (!check(m_view.readAt(positions, rows)))
        return false;
    // Each row learns its place from its record's position, in the order read.
    size_t next = 0;
    into.reserve(into.size() + rows.size());
    for (View::Row& r : rows) {
        const qint64 position = r.primary().position();
        // Rows can be fewer than the positions asked for. For positions 40, 12, 7 from place 10,
        // rows for 40 and 7 get places 10 and 12. `next` stays on a match, so rows of the same
        // record share a place.
        while (next < positions.size() && positions[next] != position)
            ++next;
        Row row = makeRow(std::move(r));
        row.place = from + qint64(next);
        into.push_back(std::move(row));
    }
    return true;
}

// Fills the window with the page from `place` and then the page before it, and returns the row
// that `place` ended up on. With pages of 20, place 50 shows places 30 to 69 and returns 20. An
// empty list gives -1.
int BrowseModel::resetAtPlace(qint64 place)
{
    const auto n = qint64(m_order->size());
    place = std::clamp<qint64>(place, 0, std::max<qint64>(0, n - 1));
    std::vector<Row> rows;
    const bool ok = readPlaces(place, place + m_pageSize, rows);
    replaceRows(std::move(rows), place == 0 || !ok, !ok || place + m_pageSize >= n);
    const int before = fetchBeforePlaces();
    return m_rows.empty() ? -1 : std::min(before, int(m_rows.size()) - 1);
}

void BrowseModel::fetchAfterPlaces()
{
    // Goes on from the stored place, not from the row count, because the window need not begin at
    // place 0 and places can be skipped.
    const qint64 next = m_rows.empty() ? 0 : m_rows.back().place + 1;
    std::vector<Row> rows;
    const bool ok = readPlaces(next, next + m_pageSize, rows);
    m_atEnd = !ok || next + m_pageSize >= qint64(m_order->size());
    appendRows(std::move(rows));
}

int BrowseModel::fetchBeforePlaces()
{
    if (m_atStart || m_busy || m_rows.empty())
        return 0;
    const qint64 first = m_rows.front().place;
    std::vector<Row> rows;
    const bool ok = readPlaces(first - m_pageSize, first, rows);
    // A failed read also counts as the start, so that the view does not ask again and again;
    // fetchBefore takes this back when the cause was a lock.
    m_atStart = !ok || first - m_pageSize <= 0;
    return prependRows(std::move(rows));
}

void BrowseModel::setRowColours(RowColours colours, QColor odd)
{
    m_colours = colours;
    m_odd = odd;
    // An empty list has no valid corner indexes to report.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

void BrowseModel::setRowColour(std::function<std::optional<QColor>(const View::Row&)> rule)
{
    // The rule is applied by makeRow when a row is read, so rows already held keep their colour
    // until they are read again. The same goes for the icon rule.
    m_rowColour = std::move(rule);
}

void BrowseModel::setRowIcon(std::function<QIcon(const View::Row&)> rule)
{
    m_rowIcon = std::move(rule);
}

View::Page BrowseModel::page() const
{
    View::Page p;
    p.limit = m_pageSize;
    return p;
}

// Formats one field for a cell. Numbers come back from the picture padded to its full width, so
// the padding is trimmed and the column's alignment places the text.
QString BrowseModel::cellText(const Picture& p, const Record& record, FieldRef field)
{
    switch (p.kind()) {
    case Picture::Kind::Text:
        return record.text(field);
    case Picture::Kind::Date:
        return p.formatDate(qint32(record.number(field))).trimmed();
    case Picture::Kind::Time:
        return p.formatTime(qint32(record.number(field))).trimmed();
    case Picture::Kind::Number:
        break;
    }
    return p.formatNumber(record.decimal(field)).trimmed();
}

BrowseModel::Row BrowseModel::makeRow(View::Row viewRow) const
{
    Row row{std::move(viewRow), {}, {}, {}};
    row.cells.reserve(qsizetype(m_columns.size()));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const BrowseColumn& c = m_columns[i];
        // Taken from row.row and not from viewRow, which has just been moved from.
        const Record& record = row.row.records.at(size_t(c.source));
        if (c.iconOnly) {
            // The empty text keeps the cells in step with the columns, as data() looks them up by
            // column index.
            row.cells << QString();
            continue;
        }
        QString cell = cellText(m_pictures[i], record, c.field);
        if (c.below)
            cell += QLatin1Char('\n') + cellText(m_belowPictures[i], record, *c.below);
        row.cells << cell;
    }
    if (m_rowColour)
        row.colour = m_rowColour(row.row);
    if (m_rowIcon)
        row.icon = m_rowIcon(row.row);
    return row;
}

// Adds the rows of one page to `into` and leaves in `end` how far the read came. Callers compare
// end.primaries with the page size to tell whether the records ran out, and use end.last as the
// point to go on from.
bool BrowseModel::read(const View::Page& first, std::vector<Row>& into, View::PageEnd& end)
{
    // Pages whose records an inner join drops give no rows: read on until
    // one gives rows or the records end.
    View::Page p = first;
    // Kept across rounds because `end` is cleared for each one: a final page without records would
    // otherwise lose the place reached.
    std::optional<Record> last;
    for (;;) {
        std::vector<View::Row> rows;
        end = {};
        m_status = m_view.read(p, rows, &end);
        if (end.last)
            last = end.last;
        into.reserve(into.size() + rows.size());
        for (View::Row& r : rows)
            into.push_back(makeRow(std::move(r)));
        // Stops on a failure, on the first rows, or on a short page. With pages of 20, a round
        // that read 20 records but gave no rows goes on after the last of them.
        if (!m_status || !into.empty() || end.primaries < m_pageSize || !end.last)
            break;
        p = m_view.after(*end.last, first.descending, m_pageSize);
    }
    end.last = last;
    return check(m_status);
}

// Records the outcome of a read and says whether it worked. A lock is only noted in m_lockMet, for
// the step that started the read to pick up; other failures are reported at once.
bool BrowseModel::check(const Status& status)
{
    m_status = status;
    if (status)
        return true;
    if (status.code() == ErrorCode::FileIsLocked)
        m_lockMet = true; // the step waits for the other station, and reports only then
    else
        emit readFailed(status);
    return false;
}

// Runs a fill and, if it met a lock, keeps it for waitForReaders to repeat. It then returns -1,
// and the row comes later through filled(). Fills call each other directly and never go through
// refill, which would clear the flag and the held step of the outer one.
int BrowseModel::refill(std::function<int()> fill)
{
    // A refill takes the place of whatever still waited.
    dropHeld();
    m_lockMet = false;
    const int row = fill();
    // The exchange reads the flag and clears it in one go, so that it cannot leak into the next
    // step.
    if (!std::exchange(m_lockMet, false))
        return row;
    m_heldUntil = QDeadlineTimer(LockWait::TransactionMs);
    m_heldRefill = std::move(fill);
    waitForReaders();
    return -1;
}

void BrowseModel::dropHeld()
{
    m_heldRefill = {};
    m_heldAfter = false;
    m_heldBefore = false;
}

// Retries the held step after each pause until it succeeds or m_heldUntil passes. One loop serves
// them all: a step held later sets a new deadline, which the running loop reads on its next round.
QCoro::Task<> BrowseModel::waitForReaders()
{
    if (m_waiting)
        co_return; // the wait under way tries the new step too
    m_waiting = true;
    // The model can be destroyed during the pause, so no member may be touched after it before
    // this pointer is checked.
    const QPointer<BrowseModel> alive(this);
    Status last = m_status;
    while (isHeldUp() && !m_heldUntil.hasExpired()) {
        co_await LockWait::pause();
        if (!alive)
            co_return;
        last = tryHeld();
    }
    m_waiting = false;
    if (!isHeldUp())
        co_return;
    // Still locked after a write's wait: reported as a failed read, and a
    // refill shows what it could read, nothing.
    const bool refilling = bool(m_heldRefill);
    dropHeld();
    // This works because m_lockMet was cleared after the last try; with the flag set, replaceRows
    // would leave the old rows in place.
    if (refilling)
        replaceRows({}, true, true);
    emit readFailed(last);
}

// Makes one attempt at whatever is held and returns its status; the step stays held if the lock is
// met again. Paging goes through pageAfter and pageBefore, since fetchMore and fetchBefore turn
// back while isHeldUp().
Status BrowseModel::tryHeld()
{
    m_lockMet = false;
    if (m_heldRefill) {
        // A copy, so that the function outlives its own run even if a slot reached by the model
        // reset starts another refill and clears m_heldRefill.
        const std::function<int()> fill = m_heldRefill;
        const int row = fill();
        if (std::exchange(m_lockMet, false))
            return m_status;
        // Cleared before the signal, so that a slot of filled() can page or refill again.
        dropHeld();
        emit filled(row);
        return m_status;
    }
    if (m_heldAfter) {
        pageAfter();
        if (std::exchange(m_lockMet, false)) {
            // The failed read marked the end as reached; that is undone, or paging would stop here
            // for good.
            m_atEnd = false;
            return m_status;
        }
        m_heldAfter = false;
    }
    if (m_heldBefore) {
        // pageBefore sets the index to 0 when its read fails, so the old value is saved and put
        // back if the lock is met.
        const qint64 first = m_firstIndex;
        pageBefore();
        if (std::exchange(m_lockMet, false)) {
            m_atStart = false;
            m_firstIndex = first;
            return m_status;
        }
        m_heldBefore = false;
    }
    return m_status;
}

void BrowseModel::replaceRows(std::vector<Row> rows, bool atStart, bool atEnd)
{
    if (m_lockMet)
        return; // the refill is tried again: the list keeps what it shows meanwhile
    // While m_busy is held, canFetchMore and fetchMore turn down requests that a view makes in
    // answer to the reset signals.
    const Busy busy(m_busy);
    beginResetModel();
    m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_atStart = atStart;
    m_atEnd = atEnd;
    // Counts belong to one filling of the list. -1 means not known; the index of the first row is
    // known without counting only when the list opens at the start.
    m_total = -1;
    m_firstIndex = atStart ? 0 : -1;
    // Makes the answer of a countPlace still under way stale, and clearing m_counting lets a new
    // count begin.
    ++m_refills;
    m_counting = false;
    endResetModel();
}

ViewQuery BrowseModel::countQuery() const
{
    ViewQuery q = m_view.query();
    q.limit = -1;
    return q;
}

// The number of records in the list, counted on the first call after a refill and kept. A failed
// count returns -1 and is tried again on the next call.
qint64 BrowseModel::total()
{
    if (m_order)
        return qint64(m_order->size());
    if (m_total < 0) {
        ViewQuery q = m_view.query();
        q.limit = -1;
        qint64 n = 0;
        if (check(m_file.count(q, n)))
            m_total = n;
    }
    return m_total;
}

// Tells how far down the list a row lies, from 0 to 1. If the first row held has index 40 of 101
// records, row 10 gives 50 / 100 = 0.5. Rows out of range, lists of at most one record and failed
// counts give 0.
double BrowseModel::fractionBefore(int row)
{
    if (row < 0 || row >= rowCount())
        return 0;
    if (m_order) {
        const auto n = qint64(m_order->size());
        return n <= 1 ? 0 : std::clamp(double(m_rows[size_t(row)].place) / double(n - 1), 0.0, 1.0);
    }
    const qint64 all = total();
    if (all <= 1)
        return 0;
    if (m_firstIndex < 0) {
        // Counted once per refill; the rows held follow each other in the
        // order, so the others are known from their place among them.
        const Record& first = m_rows.front().row.primary();
        ViewQuery q = m_view.query();
        q.limit = -1;
        q.descending = !q.descending; // backward through the list's order
        q.start = ViewQuery::Start::After;
        q.startValues = m_view.keyValues(first);
        q.startPosition = first.position();
        qint64 before = 0;
        m_status = m_file.count(q, before);
        if (!m_status)
            return 0;
        m_firstIndex = before;
    }
    return std::clamp(double(m_firstIndex + row) / double(all - 1), 0.0, 1.0);
}

// A taken order gives each row its place and an empty list has none to find; otherwise both counts
// are needed.
bool BrowseModel::placeKnown() const
{
    return m_order || m_rows.empty() || (m_total >= 0 && m_firstIndex >= 0);
}

// Does the counting of total() and fractionBefore() through m_background, leaving out a count that
// is already known, and emits placeCounted when the numbers are in.
void BrowseModel::countPlace()
{
    if (placeKnown() || m_counting || needsOrder())
        return;
    m_counting = true;
    const quint64 refill = m_refills;
    const ViewQuery all = countQuery();
    ViewQuery before = all;
    // placeKnown() has ruled out an empty list, so there is a first row. Reading backward from
    // just past it, the count covers the records above it.
    if (m_firstIndex < 0) {
        const Record& first = m_rows.front().row.primary();
        before.descending = !before.descending; // backward through the list's order
        before.start = ViewQuery::Start::After;
        before.startValues = m_view.keyValues(first);
        before.startPosition = first.position();
    }
    const bool countBefore = m_firstIndex < 0;
    const bool countAll = m_total < 0;
    auto counts = std::make_shared<std::pair<qint64, qint64>>(-1, -1);
    m_background.run(
        [=](DataFile& f) {
            Status s;
            if (countAll)
                s = f.count(all, counts->first);
            if (s && countBefore)
                s = f.count(before, counts->second);
            return s;
        },
        [this, counts, refill, countAll, countBefore](const Status& s) {
            // m_counting is left alone here, as it may already belong to the newer refill's count.
            if (refill != m_refills)
                return; // refilled meanwhile: that refill counts for itself
            m_counting = false;
            if (!s)
                return;
            if (countAll)
                m_total = counts->first;
            if (countBefore)
                m_firstIndex = counts->second;
            emit placeCounted();
        });
}

// Goes to a fraction of the list without counting or searching in the foreground. With a taken
// order the place is simple arithmetic. If the search fails, readFailed is emitted and `done` is
// not called.
void BrowseModel::seekInBackground(double fraction, std::function<void(int row)> done)
{
    if (m_order) {
        done(resetAtFraction(fraction));
        return;
    }
    const ViewQuery all = countQuery();
    const qint64 known = m_total;
    auto found = std::make_shared<std::pair<qint64, std::optional<Record>>>(known, std::nullopt);
    const FileLayout& layout = m_file.layout();
    m_background.run(
        [=](DataFile& f) {
            if (found->first < 0)
                if (Status s = f.count(all, found->first); !s)
                    return s;
            const qint64 n = qint64(std::llround(std::clamp(fraction, 0.0, 1.0) *
                                                 double(std::max<qint64>(0, found->first - 1))));
            // The first and last records need no search; the missing record tells the second
            // function to open the list at that end.
            if (n <= 0 || n >= found->first - 1)
                return Status();
            ViewQuery q = all;
            q.limit = 1;
            q.offset = n;
            Record row(layout);
            return f.select(q, row, [&] {
                found->second = row;
                return false;
            });
        },
        [this, found, fraction, done](const Status& s) {
            m_status = s;
            if (!s) {
                emit readFailed(s);
                return;
            }
            const qint64 rows = found->first;
            const qint64 n = qint64(std::llround(std::clamp(fraction, 0.0, 1.0) *
                                                 double(std::max<qint64>(0, rows - 1))));
            if (!found->second) {
                done(n <= 0 ? resetToStart() : resetAtEnd());
                // Set after the refill, because replaceRows resets the total to -1.
                m_total = rows;
                return;
            }
            const int current = resetOnRecord(*found->second);
            m_total = rows;
            if (current >= 0)
                m_firstIndex = n - current;
            done(current);
        });
}

// Goes to the first record at or after the leading values. Without a taken order resetAt pages
// straight from them. With one, the record is searched for through m_background first and then
// looked up in the order; if there is none, the list opens at its end.
void BrowseModel::locateInBackground(const std::vector<QVariant>& leading,
                                     std::function<void(int row)> done)
{
    if (!m_order) {
        done(resetAt(leading));
        return;
    }
    ViewQuery q = m_view.query();
    q.start = ViewQuery::Start::AtOrAfter;
    q.startValues = leading;
    q.limit = 1;
    auto found = std::make_shared<std::optional<Record>>();
    const FileLayout& layout = m_file.layout();
    m_background.run(
        [q, found, &layout](DataFile& f) {
            Record row(layout);
            return f.select(q, row, [&] {
                *found = row;
                return false;
            });
        },
        [this, found, done](const Status& s) {
            m_status = s;
            if (!s) {
                emit readFailed(s);
                return;
            }
            done(*found ? resetOnRecord(**found) : resetAtEnd());
        });
}

int BrowseModel::resetAtFraction(double fraction)
{
    return refill([this, fraction] { return fillAtFraction(fraction); });
}

int BrowseModel::fillAtFraction(double fraction)
{
    if (m_order) {
        const auto n = qint64(m_order->size());
        return resetAtPlace(
            n > 0 ? qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(n - 1))) : 0);
    }
    const qint64 all = total();
    // A failed count (-1) and an empty list both give 0 and so the start. After a lock, m_lockMet
    // stays set whatever is read next, so refill still holds the step.
    const qint64 n = all > 0 ? qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * (all - 1))) : 0;
    if (n <= 0)
        return fillFromStart();
    if (n >= all - 1)
        return fillAtEnd();
    // The row n places from the start, then the page from it and the one
    // before it, as a locator would.
    ViewQuery q = m_view.query();
    q.limit = 1;
    q.offset = n;
    Record row(m_file.layout());
    bool found = false;
    if (!check(m_file.select(q, row, [&] {
            found = true;
            return false;
        })))
        return -1;
    if (!found)
        return fillAtEnd();
    const int current = fillOnRecord(row);
    if (current >= 0)
        m_firstIndex = n - current;
    return current;
}

int BrowseModel::resetToStart()
{
    return refill([this] { return fillFromStart(); });
}

int BrowseModel::fillFromStart()
{
    if (m_order)
        return resetAtPlace(0);
    std::vector<Row> rows;
    View::PageEnd end;
    const bool ok = read(page(), rows, end);
    m_head.reset();
    // The last record read, not the last row shown: a join may have dropped records after that
    // row, and they need not be read again.
    m_tail = end.last;
    replaceRows(std::move(rows), true, !ok || end.primaries < m_pageSize);
    return m_rows.empty() ? -1 : 0;
}

int BrowseModel::resetAtEnd()
{
    return refill([this] { return fillAtEnd(); });
}

int BrowseModel::fillAtEnd()
{
    if (m_order) {
        const auto n = qint64(m_order->size());
        std::vector<Row> rows;
        // The lower bound is negative when the order is shorter than a page; readPlaces cuts it to
        // 0.
        const bool ok = readPlaces(n - m_pageSize, n, rows);
        replaceRows(std::move(rows), !ok || n <= m_pageSize, true);
        return int(m_rows.size()) - 1;
    }
    std::vector<Row> rows;
    View::Page p = page();
    p.descending = true;
    View::PageEnd end;
    const bool ok = read(p, rows, end);
    // The page was read from the end backward. Turned round, its rows are in list order, and the
    // last record read becomes m_head, the point for reading further up.
    std::reverse(rows.begin(), rows.end());
    m_head = end.last;
    m_tail.reset();
    replaceRows(std::move(rows), !ok || end.primaries < m_pageSize, true);
    return int(m_rows.size()) - 1;
}

// Fills the list from page p plus the page before it, and returns the row where p begins: the
// number of rows put above it. When p finds no rows, the list opens at its end.
int BrowseModel::resetFrom(const View::Page& p)
{
    std::vector<Row> rows;
    View::PageEnd end;
    if (!read(p, rows, end)) {
        replaceRows({}, true, true);
        return -1;
    }
    if (rows.empty())
        return fillAtEnd();
    m_head = rows.front().row.primary();
    m_tail = end.last;
    // Passed as not at the start, even if it is, so that pageBefore reads and finds out.
    replaceRows(std::move(rows), false, end.primaries < m_pageSize);
    return pageBefore();
}

int BrowseModel::resetAt(const std::vector<QVariant>& leading)
{
    return refill([this, leading] { return fillAt(leading); });
}

int BrowseModel::fillAt(const std::vector<QVariant>& leading)
{
    if (m_order) {
        ViewQuery q = m_view.query();
        q.start = ViewQuery::Start::AtOrAfter;
        q.startValues = leading;
        q.limit = 1;
        std::optional<Record> found;
        Record row(m_file.layout());
        if (!check(m_file.select(q, row, [&] {
                found = row;
                return false;
            })))
            return -1;
        // The values lead to a record, and its position then leads to its place in the order.
        return found ? fillOnRecord(*found) : fillAtEnd();
    }
    View::Page p = page();
    p.start = ViewQuery::Start::AtOrAfter;
    p.values = leading;
    return resetFrom(p);
}

int BrowseModel::resetOnRecord(const Record& record)
{
    return refill([this, record] { return fillOnRecord(record); });
}

int BrowseModel::fillOnRecord(const Record& record)
{
    if (m_order) {
        // On the record's place; one the order does not hold (added since) opens the list.
        const auto it = std::find(m_order->begin(), m_order->end(), record.position());
        if (it == m_order->end())
            return resetAtPlace(0);
        const auto i = qint64(it - m_order->begin());
        // The order is stored ascending, so a reversed list mirrors the index: entry 4 of 5 is
        // place 0. This is the inverse of positionAt.
        return resetAtPlace(m_view.isReversed() ? qint64(m_order->size()) - 1 - i : i);
    }
    View::Page p = page();
    p.start = ViewQuery::Start::After;
    p.values = m_view.keyValues(record);
    // Just before the record in the order read, so that it is the first row:
    // a reversed order reads the positions downward too.
    p.position = record.position() + (p.descending != m_view.isReversed() ? 1 : -1);
    return resetFrom(p);
}

bool BrowseModel::canFetchMore(const QModelIndex& parent) const
{
    // Rows of a column's order are not read before the order is taken.
    return !parent.isValid() && !m_atEnd && !m_busy && !needsOrder() && !isHeldUp();
}

void BrowseModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_atEnd || m_busy || needsOrder() || isHeldUp())
        return;
    m_lockMet = false;
    pageAfter();
    if (!std::exchange(m_lockMet, false))
        return;
    m_atEnd = false; // read once the other station lets go
    m_heldUntil = QDeadlineTimer(LockWait::TransactionMs);
    m_heldAfter = true;
    waitForReaders();
}

void BrowseModel::pageAfter()
{
    if (m_order) {
        fetchAfterPlaces();
        return;
    }
    View::Page p = page();
    // m_tail goes before the last row because it may lie further on, past records that gave no
    // rows.
    if (m_tail)
        p = m_view.after(*m_tail, false, m_pageSize);
    else if (!m_rows.empty())
        p = m_view.after(m_rows.back().row.primary(), false, m_pageSize);
    std::vector<Row> rows;
    View::PageEnd end;
    const bool ok = read(p, rows, end);
    m_atEnd = !ok || end.primaries < m_pageSize;
    // A page without records leaves the old point in place.
    if (end.last)
        m_tail = end.last;
    appendRows(std::move(rows));
}

// Reads the page above the window and returns how many rows were put on top. A lock holds the step
// as in fetchMore, and the rows then arrive later.
int BrowseModel::fetchBefore()
{
    if (isHeldUp())
        return 0;
    m_lockMet = false;
    const qint64 first = m_firstIndex;
    const int n = pageBefore();
    if (!std::exchange(m_lockMet, false))
        return n;
    m_atStart = false; // read once the other station lets go
    m_firstIndex = first;
    m_heldUntil = QDeadlineTimer(LockWait::TransactionMs);
    m_heldBefore = true;
    waitForReaders();
    return n;
}

int BrowseModel::pageBefore()
{
    if (m_atStart || m_busy || needsOrder())
        return 0;
    if (m_order)
        return fetchBeforePlaces();
    View::Page p = page();
    p.descending = true;
    if (m_head)
        p = m_view.after(*m_head, true, m_pageSize);
    else if (!m_rows.empty())
        p = m_view.after(m_rows.front().row.primary(), true, m_pageSize);
    std::vector<Row> rows;
    View::PageEnd end;
    const bool ok = read(p, rows, end);
    m_atStart = !ok || end.primaries < m_pageSize;
    if (end.last)
        m_head = end.last;
    std::reverse(rows.begin(), rows.end()); // read backward
    const int n = prependRows(std::move(rows));
    // Has to follow prependRows, which lowers a known index by n; at the start the index is 0 even
    // if it was not known before.
    if (m_atStart)
        m_firstIndex = 0;
    return n;
}

void BrowseModel::appendRows(std::vector<Row> rows)
{
    if (!rows.empty()) {
        const int first = rowCount();
        const Busy busy(m_busy);
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        for (Row& r : rows)
            m_rows.push_back(std::move(r));
        endInsertRows();
    }
    trimFront();
}

int BrowseModel::prependRows(std::vector<Row> rows)
{
    const int n = int(rows.size());
    if (n > 0) {
        {
            const Busy busy(m_busy);
            beginInsertRows({}, 0, n - 1);
            // Pushed to the front from last to first, which keeps their order: a, b is pushed as
            // b, then a.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                m_rows.push_front(std::move(*it));
            if (m_firstIndex >= 0)
                m_firstIndex = std::max<qint64>(0, m_firstIndex - n);
            endInsertRows();
        }
        // Sent after the block, when m_busy is released and the insertion is complete. A negative
        // shift means rows were added on top, a positive one that rows were removed there.
        emit shiftedTop(-n);
    }
    trimBack();
    return n;
}

void BrowseModel::trimFront()
{
    if (int(m_rows.size()) <= m_maxRows)
        return;
    // Rounds the surplus up to whole pages. With at most 200 rows and pages of 20, 205 rows drop
    // 20 and 221 drop 40. m_maxRows must be at least a page, so that a row is left for m_head.
    const int n = int(m_rows.size()) - m_maxRows + m_pageSize - 1;
    const int drop = n - n % m_pageSize; // whole pages keep the alternating colours in step
    if (drop <= 0)
        return;
    {
        const Busy busy(m_busy);
        beginRemoveRows({}, 0, drop - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + drop);
        m_atStart = false;
        if (m_firstIndex >= 0)
            m_firstIndex += drop;
        m_head = m_rows.front().row.primary();
        endRemoveRows();
    }
    emit shiftedTop(drop);
}

void BrowseModel::trimBack()
{
    if (int(m_rows.size()) <= m_maxRows)
        return;
    // Just the surplus goes here, since removing rows at the bottom does not renumber those above.
    const int drop = int(m_rows.size()) - m_maxRows;
    const Busy busy(m_busy);
    beginRemoveRows({}, rowCount() - drop, rowCount() - 1);
    m_rows.erase(m_rows.end() - drop, m_rows.end());
    m_atEnd = false;
    // The next page down starts after the last row kept, so the dropped rows are read again.
    m_tail = m_rows.back().row.primary();
    endRemoveRows();
}

// Searches the rows held at the moment; -1 means the record is not among them, though the file may
// still have it.
int BrowseModel::rowOfPosition(qint64 position) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].row.primary().position() == position)
            return int(i);
    return -1;
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_rows[index.row()].cells.value(index.column());
    case Qt::TextAlignmentRole:
        return int(m_columns[index.column()].alignment | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (index.column() == iconColumn() && !m_rows[index.row()].icon.isNull())
            return m_rows[index.row()].icon;
        return {};
    case Qt::BackgroundRole:
        // A row's own colour wins over the alternating ones, in which rows 0, 2, 4 take m_odd,
        // counting the first row as number one.
        if (m_rows[index.row()].colour)
            return *m_rows[index.row()].colour;
        if (m_colours == RowColours::Alternating)
            return index.row() % 2 == 0 ? m_odd : QColor(Qt::white);
        return {};
    default:
        return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return m_columns[section].below
                   ? m_columns[section].header + QLatin1Char('\n') + m_columns[section].belowHeader
                   : m_columns[section].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The icon goes into the first column with a width above 0, so that a hidden leading column does
// not swallow it; column 0 if there is none.
int BrowseModel::iconColumn() const
{
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].width > 0)
            return int(c);
    return 0;
}
