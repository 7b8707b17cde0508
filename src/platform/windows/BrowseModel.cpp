#include "platform/windows/BrowseModel.h"

#include <algorithm>
#include <cmath>

BrowseModel::BrowseModel(FileManager& file, std::vector<BrowseColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_file(file), m_columns(std::move(columns))
{
    for (const BrowseColumn& c : m_columns)
        m_pictures.push_back(Picture::of(c.picture));
}

void BrowseModel::setRowColours(RowColours colours, QColor odd)
{
    m_colours = colours;
    m_odd = odd;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

ViewQuery BrowseModel::query() const
{
    ViewQuery q;
    q.key = m_key;
    q.filter = m_filter;
    if (m_key) {
        const auto& comps = m_file.layout().key(*m_key).components;
        for (size_t i = 0; i < m_range.size() && i < comps.size(); ++i)
            q.filter = q.filter && Filter::equal(comps[i], m_range[i]);
    }
    q.limit = m_pageSize;
    return q;
}

std::vector<QVariant> BrowseModel::keyValues(const Record& record) const
{
    std::vector<QVariant> values;
    if (m_key)
        for (FieldRef c : m_file.layout().key(*m_key).components)
            values.push_back(record.value(c));
    return values;
}

BrowseModel::Row BrowseModel::makeRow(const Record& record) const
{
    Row row{record, {}};
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const BrowseColumn& c = m_columns[i];
        if (c.compute) {
            row.cells << c.compute(record);
            continue;
        }
        const Picture& p = m_pictures[i];
        switch (p.kind()) {
        case Picture::Kind::Text:
            row.cells << record.text(*c.field);
            break;
        case Picture::Kind::Date:
            row.cells << p.formatDate(qint32(record.number(*c.field))).trimmed();
            break;
        case Picture::Kind::Time:
            row.cells << p.formatTime(qint32(record.number(*c.field))).trimmed();
            break;
        case Picture::Kind::Number:
            row.cells << p.formatNumber(record.decimal(*c.field)).trimmed();
            break;
        }
    }
    return row;
}

bool BrowseModel::read(const ViewQuery& q, std::vector<Row>& into)
{
    Record row(m_file.layout());
    m_status = m_file.select(q, row, [&] {
        into.push_back(makeRow(row));
        return true;
    });
    return bool(m_status);
}

void BrowseModel::replaceRows(std::vector<Row> rows, bool atStart, bool atEnd)
{
    const Busy busy(m_busy);
    beginResetModel();
    m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_atStart = atStart;
    m_atEnd = atEnd;
    m_total = -1;
    m_firstIndex = atStart ? 0 : -1;
    endResetModel();
}

qint64 BrowseModel::total()
{
    if (m_total < 0) {
        ViewQuery q = query();
        q.limit = -1;
        qint64 n = 0;
        m_status = m_file.count(q, n);
        if (m_status)
            m_total = n;
    }
    return m_total;
}

double BrowseModel::fractionBefore(int row)
{
    if (row < 0 || row >= rowCount())
        return 0;
    const qint64 all = total();
    if (all <= 1)
        return 0;
    if (m_firstIndex < 0) {
        // Counted once per refill; the rows held follow each other in the
        // order, so the others are known from their place among them.
        const Record& first = m_rows.front().record;
        ViewQuery q = query();
        q.limit = -1;
        q.descending = true;
        q.start = ViewQuery::Start::After;
        q.startValues = keyValues(first);
        q.startPosition = first.position();
        qint64 before = 0;
        m_status = m_file.count(q, before);
        if (!m_status)
            return 0;
        m_firstIndex = before;
    }
    return std::clamp(double(m_firstIndex + row) / double(all - 1), 0.0, 1.0);
}

int BrowseModel::resetAtFraction(double fraction)
{
    const qint64 all = total();
    const qint64 n = all > 0 ? qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * (all - 1))) : 0;
    if (n <= 0)
        return resetToStart();
    if (n >= all - 1)
        return resetAtEnd();
    // The row n places from the start, then the page from it and the one
    // before it, as a locator would.
    ViewQuery q = query();
    q.limit = 1;
    q.offset = n;
    Record row(m_file.layout());
    bool found = false;
    m_status = m_file.select(q, row, [&] {
        found = true;
        return false;
    });
    if (!found)
        return resetAtEnd();
    const int current = resetOnRecord(row);
    if (current >= 0)
        m_firstIndex = n - current;
    return current;
}

int BrowseModel::resetToStart()
{
    std::vector<Row> rows;
    const ViewQuery q = query();
    read(q, rows);
    const bool end = int(rows.size()) < m_pageSize;
    replaceRows(std::move(rows), true, end);
    return m_rows.empty() ? -1 : 0;
}

int BrowseModel::resetAtEnd()
{
    std::vector<Row> rows;
    ViewQuery q = query();
    q.descending = true;
    read(q, rows);
    const bool start = int(rows.size()) < m_pageSize;
    std::reverse(rows.begin(), rows.end());
    replaceRows(std::move(rows), start, true);
    return int(m_rows.size()) - 1;
}

int BrowseModel::resetAt(const std::vector<QVariant>& leading)
{
    ViewQuery q = query();
    q.start = ViewQuery::Start::AtOrAfter;
    q.startValues = leading;
    std::vector<Row> rows;
    read(q, rows);
    if (rows.empty())
        return resetAtEnd();
    const bool end = int(rows.size()) < m_pageSize;
    replaceRows(std::move(rows), false, end);
    return fetchBefore();
}

int BrowseModel::resetOnRecord(const Record& record)
{
    ViewQuery q = query();
    q.start = ViewQuery::Start::After;
    q.startValues = keyValues(record);
    q.startPosition = record.position() - 1;
    std::vector<Row> rows;
    read(q, rows);
    if (rows.empty())
        return resetAtEnd();
    const bool end = int(rows.size()) < m_pageSize;
    replaceRows(std::move(rows), false, end);
    return fetchBefore();
}

bool BrowseModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && !m_busy;
}

void BrowseModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_atEnd || m_busy)
        return;
    ViewQuery q = query();
    if (!m_rows.empty()) {
        q.start = ViewQuery::Start::After;
        q.startValues = keyValues(m_rows.back().record);
        q.startPosition = m_rows.back().record.position();
    }
    std::vector<Row> rows;
    read(q, rows);
    m_atEnd = int(rows.size()) < m_pageSize;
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

int BrowseModel::fetchBefore()
{
    if (m_atStart || m_busy)
        return 0;
    ViewQuery q = query();
    q.descending = true;
    if (!m_rows.empty()) {
        q.start = ViewQuery::Start::After;
        q.startValues = keyValues(m_rows.front().record);
        q.startPosition = m_rows.front().record.position();
    }
    std::vector<Row> rows;
    read(q, rows);
    m_atStart = int(rows.size()) < m_pageSize;
    const int n = int(rows.size());
    if (n > 0) {
        {
            const Busy busy(m_busy);
            beginInsertRows({}, 0, n - 1);
            for (Row& r : rows)
                m_rows.push_front(std::move(r));
            if (m_firstIndex >= 0)
                m_firstIndex = std::max<qint64>(0, m_firstIndex - n);
            endInsertRows();
        }
        emit shiftedTop(-n);
    }
    if (m_atStart)
        m_firstIndex = 0;
    trimBack();
    return n;
}

void BrowseModel::trimFront()
{
    if (int(m_rows.size()) <= m_maxRows)
        return;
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
        endRemoveRows();
    }
    emit shiftedTop(drop);
}

void BrowseModel::trimBack()
{
    if (int(m_rows.size()) <= m_maxRows)
        return;
    const int drop = int(m_rows.size()) - m_maxRows;
    const Busy busy(m_busy);
    beginRemoveRows({}, rowCount() - drop, rowCount() - 1);
    m_rows.erase(m_rows.end() - drop, m_rows.end());
    m_atEnd = false;
    endRemoveRows();
}

int BrowseModel::rowOfPosition(qint64 position) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].record.position() == position)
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
    case Qt::BackgroundRole:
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
        return m_columns[section].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}
