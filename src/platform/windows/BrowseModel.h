#pragma once

#include "platform/files/BackgroundReader.h"
#include "platform/files/View.h"
#include "platform/values/Picture.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QIcon>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One column of a list: a field of one of the view's files, shown through
// its picture. A joined file's field (a staff member's name beside the
// computer) is read with the row, not looked up per cell.
struct BrowseColumn
{
    QString header;
    FieldRef field;
    QString picture = QStringLiteral("@s20");
    int width = 40; // dialog units; 0 hides the column
    Qt::Alignment alignment = Qt::AlignLeft;
    int source = 0; // the view's file: 0 the primary, n its n-th join
    // The field is held with the row but its value is not shown: the column
    // shows only the row's icon.
    bool iconOnly = false;
    // A second line in the same column, under the first (a group of two
    // fields of the same file): its field, heading and picture.
    std::optional<FieldRef> below{};
    QString belowHeader{};
    QString belowPicture = QStringLiteral("@s20");
};

// The rows of a browse or select list over a view (one file, its order and
// filter, its joins), read a page at a time. Only a window of rows around
// what is shown is held: pages are read after the last row (fetchMore) or
// before the first (fetchBefore) from the key values of that row, never by
// counting rows from the start, and pages far from the current ones are let
// go. A read that fails keeps the rows that were read, stops further reads
// in that direction and emits readFailed.
//
// While another station commits (or waits to commit behind a long reader)
// the file takes no new reader for a while. A step that meets that lock (a
// refill, a page after or before the rows held) is not reported at once: it
// is tried again on the lock wait's timer, the event loop running, for as
// long as a write waits, the list keeping what it showed meanwhile. A
// held-up refill that goes through emits filled() with its current row; a
// lock that outlasts the wait is reported as any failed read.
class BrowseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class RowColours { None, Alternating };

    BrowseModel(FileManager& file, std::vector<BrowseColumn> columns, QObject* parent = nullptr);

    FileManager& file() { return m_file; }
    const std::vector<BrowseColumn>& columns() const { return m_columns; }
    // The view the rows come from; its joins are added before the first reset.
    View& view() { return m_view; }

    // The order; none is file order. Takes effect at the next reset.
    void setKey(std::optional<KeyRef> key) { m_view.setOrder(key); }
    std::optional<KeyRef> key() const { return m_view.order(); }
    // A column's field in place of the key, the whole order reversed or not;
    // takes effect at the next reset.
    void setSort(std::optional<FieldRef> field, bool reversed = false);
    // A structured filter; values are bound, never written into SQL.
    void setFilter(const Filter& filter)
    {
        m_view.setFilter(filter);
        forgetOrder();
    }
    const Filter& filter() const { return m_view.filter(); }
    // Limits the rows to those whose leading key components equal `values`.
    void setRange(std::vector<QVariant> values) { m_view.setRange(std::move(values)); }
    void setRowColours(RowColours colours, QColor odd = QColor(208, 208, 255));
    // A row's own background (a rule on its values), over the alternating colours.
    void setRowColour(std::function<std::optional<QColor>(const View::Row&)> rule);
    // The icon shown in the first visible column of each row.
    void setRowIcon(std::function<QIcon(const View::Row&)> rule);
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    // The most rows held at once; more are let go a page at a time.
    void setMaxRows(int rows) { m_maxRows = rows; }

    // Refills from the first row; from the first row whose leading key
    // components are at or after `leading` (the last row when none is);
    // on the row of `record` (or the one after it); at the end.
    // Each returns the row that should become current (-1 when empty).
    int resetToStart();
    int resetAt(const std::vector<QVariant>& leading);
    int resetOnRecord(const Record& record);
    int resetAtEnd();

    // A list sorted by a column that no key holds is paged through the
    // positions of its records in that order, taken by one pass over the
    // file in the background (takeOrder) and then read from memory a page
    // at a time, so that no step of such a list waits for a sort of the
    // whole file. Until the order is taken, reads sort the file each time.
    bool needsOrder() const { return m_view.sortField() && !m_order; }
    bool holdsOrder() const { return m_order != nullptr; }
    // `done` hears whether the order was taken; nothing when it was cancelled.
    void takeOrder(std::function<void(bool taken)> done);
    // Records were written: the order is taken again before the next refill.
    void forgetOrder() { m_order.reset(); }

    // The reads that may take long run here; cancelling it cancels them.
    BackgroundReader& background() { return m_background; }
    // Whether the place of the rows held in the whole list is known, so
    // that fractionBefore() reads nothing; countPlace() counts it in the
    // background and emits placeCounted().
    bool placeKnown() const;
    void countPlace();
    // resetAtFraction() with its counting and reading in the background;
    // `done` gets the row that should become current.
    void seekInBackground(double fraction, std::function<void(int row)> done);
    // resetAt() for a list sorted by a column: the first row at or after
    // `leading` is found in the background.
    void locateInBackground(const std::vector<QVariant>& leading,
                            std::function<void(int row)> done);

    // Where a row stands in the whole list (every row of the order and
    // filter, not only those held): the share of rows before it, 0 for the
    // first and 1 for the last. Refilling on the row at such a share.
    double fractionBefore(int row);
    int resetAtFraction(double fraction);

    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchBefore() const { return !m_atStart && !isHeldUp(); }
    // Reads the page before the first row; returns how many rows came.
    int fetchBefore();
    bool isEmpty() const { return m_rows.empty(); }
    Status lastStatus() const { return m_status; }
    // A step waits for another station's commit to let the file's readers in.
    bool isHeldUp() const { return bool(m_heldRefill) || m_heldAfter || m_heldBefore; }
    // Gives up the steps that wait (the list's files are closing).
    void dropHeld();

    const Record& recordAt(int row) const { return m_rows.at(row).row.primary(); }
    const View::Row& rowAt(int row) const { return m_rows.at(row).row; }
    int rowOfPosition(qint64 position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Rows were let go at the top (or came in at the top, negative): the
    // view moves its scroll position by as much to stay on what it shows.
    void shiftedTop(int rows);
    // A read failed; the rows read before it stay.
    void readFailed(const Status& status);
    // countPlace() has counted: fractionBefore() now reads nothing.
    void placeCounted();
    // A refill that waited for another station's commit has filled the
    // list; `row` should become current (-1 when empty).
    void filled(int row);

private:
    // Set while the model announces a change: a listener that asks for more
    // rows from inside the announcement would see rows arrive mid-change.
    struct Busy
    {
        explicit Busy(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Busy() { m_flag = false; }
        bool& m_flag;
    };
    struct Row
    {
        View::Row row;
        QStringList cells;
        std::optional<QColor> colour;
        QIcon icon;
        qint64 place = -1; // in a taken order: its record's place in the list
    };

    // A read's outcome: a lock is noted for the step to wait on, any other
    // failure is reported. False when the read failed.
    bool check(const Status& status);
    // Runs a refill as a step that may wait; -1 while it waits.
    int refill(std::function<int()> fill);
    // Waits for the held-up steps on the lock wait's timer.
    QCoro::Task<> waitForReaders();
    // One more try of the held-up steps; FileIsLocked while they are held.
    Status tryHeld();
    // The steps themselves, without waiting.
    int fillFromStart();
    int fillAtEnd();
    int fillAt(const std::vector<QVariant>& leading);
    int fillOnRecord(const Record& record);
    int fillAtFraction(double fraction);
    void pageAfter();
    int pageBefore();
    // Reads a page into `into`; false (with readFailed) when the read fails.
    bool read(const View::Page& page, std::vector<Row>& into, View::PageEnd& end);
    View::Page page() const;
    int resetFrom(const View::Page& page);
    // The first visible column, which carries the row's icon.
    int iconColumn() const;
    Row makeRow(View::Row row) const;
    static QString cellText(const Picture& picture, const Record& record, FieldRef field);
    void replaceRows(std::vector<Row> rows, bool atStart, bool atEnd);
    void trimFront();
    void trimBack();
    // Rows in list order put after the last row or before the first; the
    // number put before.
    void appendRows(std::vector<Row> rows);
    int prependRows(std::vector<Row> rows);
    // The number of rows of the whole list; -1 when it cannot be read.
    qint64 total();
    // In a taken order: the record at place `i` of the list.
    qint64 positionAt(qint64 i) const;
    // The rows of places [from, to) of a taken order.
    bool readPlaces(qint64 from, qint64 to, std::vector<Row>& into);
    int resetAtPlace(qint64 place);
    void fetchAfterPlaces();
    int fetchBeforePlaces();
    ViewQuery countQuery() const;

    FileManager& m_file;
    View m_view;
    std::vector<BrowseColumn> m_columns;
    std::vector<Picture> m_pictures;
    std::vector<Picture> m_belowPictures;
    std::function<std::optional<QColor>(const View::Row&)> m_rowColour;
    std::function<QIcon(const View::Row&)> m_rowIcon;
    // The first and last primary records read: an inner join may have given
    // them no row, and the next pages start beyond them.
    std::optional<Record> m_head;
    std::optional<Record> m_tail;
    RowColours m_colours = RowColours::None;
    QColor m_odd;
    int m_pageSize = 100;
    int m_maxRows = 1000;
    std::deque<Row> m_rows;
    bool m_atStart = true;
    bool m_atEnd = true;
    Status m_status;
    bool m_busy = false;
    qint64 m_total = -1;      // counted once per refill
    qint64 m_firstIndex = -1; // rows of the list before the first one held; -1 unknown
    // The positions of the records in the order of the sort field, ascending.
    std::shared_ptr<const std::vector<qint64>> m_order;
    quint64 m_refills = 0; // a count in the background belongs to the refill it began in
    bool m_counting = false;
    // The step under way met another station's lock; what waits for it.
    bool m_lockMet = false;
    std::function<int()> m_heldRefill;
    bool m_heldAfter = false;
    bool m_heldBefore = false;
    bool m_waiting = false;
    QDeadlineTimer m_heldUntil;
    BackgroundReader m_background;
};
