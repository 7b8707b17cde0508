#pragma once

#include "platform/files/FileManager.h"
#include "platform/values/Picture.h"

#include <QAbstractTableModel>
#include <QColor>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// One column of a list: a field shown through its picture, or a value the
// register computes from the row (a joined description, a sum ...).
struct BrowseColumn
{
    QString header;
    std::optional<FieldRef> field; // none for a computed column
    QString picture = QStringLiteral("@s20");
    int width = 40; // dialog units; 0 hides the column
    Qt::Alignment alignment = Qt::AlignLeft;
    std::function<QString(const Record&)> compute;
};

// The rows of a browse or select list over one file, read in the order of
// one key a page at a time. Only a window of rows around what is shown is
// held: pages are read after the last row (fetchMore) or before the first
// (fetchBefore) from the key values of that row, never by counting rows
// from the start, and pages far from the current ones are let go.
class BrowseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class RowColours { None, Alternating };

    BrowseModel(FileManager& file, std::vector<BrowseColumn> columns, QObject* parent = nullptr);

    FileManager& file() { return m_file; }
    const std::vector<BrowseColumn>& columns() const { return m_columns; }

    // The order; -1 is file order. Takes effect at the next reset.
    void setKey(std::optional<KeyRef> key) { m_key = key; }
    std::optional<KeyRef> key() const { return m_key; }
    // A structured filter; values are bound, never written into SQL.
    void setFilter(const Filter& filter) { m_filter = filter; }
    const Filter& filter() const { return m_filter; }
    // Limits the rows to those whose leading key components equal `values`.
    void setRange(std::vector<QVariant> values) { m_range = std::move(values); }
    void setRowColours(RowColours colours, QColor odd = QColor(208, 208, 255));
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

    // Where a row stands in the whole list (every row of the order and
    // filter, not only those held): the share of rows before it, 0 for the
    // first and 1 for the last. Refilling on the row at such a share.
    double fractionBefore(int row);
    int resetAtFraction(double fraction);

    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchBefore() const { return !m_atStart; }
    // Reads the page before the first row; returns how many rows came.
    int fetchBefore();
    bool isEmpty() const { return m_rows.empty(); }
    Status lastStatus() const { return m_status; }

    const Record& recordAt(int row) const { return m_rows.at(row).record; }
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
        Record record;
        QStringList cells;
    };

    ViewQuery query() const;
    std::vector<QVariant> keyValues(const Record& record) const;
    // Reads up to `limit` rows of `q` into `into`.
    bool read(const ViewQuery& q, std::vector<Row>& into);
    Row makeRow(const Record& record) const;
    void replaceRows(std::vector<Row> rows, bool atStart, bool atEnd);
    void trimFront();
    void trimBack();
    // The number of rows of the whole list; -1 when it cannot be read.
    qint64 total();

    FileManager& m_file;
    std::vector<BrowseColumn> m_columns;
    std::vector<Picture> m_pictures;
    std::optional<KeyRef> m_key;
    Filter m_filter;
    std::vector<QVariant> m_range;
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
};
