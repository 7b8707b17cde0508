#include "platform/files/View.h"

#include "platform/values/FixedText.h"

#include <algorithm>
#include <utility>

namespace {

// A link that holds nothing relates to nothing: optional keys leave such
// records out, and a blank id must not join every record with a blank id.
bool isBlank(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.toLongLong() == 0;
}

// Whether every link value of a join's `from` record is blank.
bool linksBlank(const Record& from, const View::Join& join)
{
    return std::all_of(join.links.begin(), join.links.end(),
                       [&from](const auto& link) { return isBlank(from.value(link.first)); });
}

// The related records that a join's `from` record links to.
Filter linkFilter(const Record& from, const View::Join& join)
{
    if (join.links.size() == 1)
        return Filter::equal(join.links.front().second, from.value(join.links.front().first));
    std::vector<Filter> parts;
    for (const auto& [fromField, relatedField] : join.links)
        parts.push_back(Filter::equal(relatedField, from.value(fromField)));
    return Filter::all(std::move(parts));
}

// A pass's buffer before its first row: blank, its BLOBs not read (a pass
// that reads them sets them on every row).
Record unread(const FileLayout& layout)
{
    Record r(layout);
    r.forgetBlobs();
    return r;
}

// Hands over the record a pass has just read and puts the pass's buffer back
// as it was before the first row: the rows keep what was read, uncopied.
Record takeRead(Record& buffer, const Record& cleared)
{
    Record read = std::move(buffer);
    buffer = cleared;
    return read;
}

constexpr int CountPage = 500;
// How many link values one read of related records asks for at most.
constexpr int PrefetchValues = 100;

} // namespace

View::View(FileManager& primary, std::optional<KeyRef> order, Filter filter)
    : m_primary(primary), m_order(order), m_filter(std::move(filter))
{
}

Status View::open()
{
    Status s = m_primary.open();
    for (const Join& j : m_joins)
        if (Status js = j.file->open(); s && !js)
            s = js;
    return s;
}

void View::close()
{
    for (const Join& j : m_joins)
        j.file->close();
    m_primary.close();
}

ViewQuery View::query() const
{
    ViewQuery q;
    // A sort by a column orders the rows the key lists, no other rows.
    q.key = m_order;
    if (m_sort)
        q.sortFields = {*m_sort};
    q.descending = m_reversed;
    q.filter = m_filter;
    if (m_order) {
        const auto& comps = m_primary.layout().key(*m_order).components;
        for (size_t i = 0; i < m_range.size() && i < comps.size(); ++i)
            q.filter = q.filter && Filter::equal(comps[i], m_range[i]);
    }
    return q;
}

std::vector<QVariant> View::keyValues(const Record& primary) const
{
    std::vector<QVariant> values;
    if (m_sort)
        values.push_back(primary.value(*m_sort));
    else if (m_order)
        for (FieldRef c : m_primary.layout().key(*m_order).components)
            values.push_back(primary.value(c));
    return values;
}

View::Page View::after(const Record& primary, bool descending, int limit) const
{
    Page p;
    p.start = ViewQuery::Start::After;
    p.values = keyValues(primary);
    p.position = primary.position();
    p.descending = descending;
    p.limit = limit;
    return p;
}

Status View::read(const Page& page, std::vector<Row>& rows, PageEnd* end) const
{
    ViewQuery q = query();
    q.start = page.start;
    q.startValues = page.values;
    q.startPosition = page.position;
    q.descending = page.descending != m_reversed;
    q.limit = page.limit;
    q.withBlobs = page.withBlobs;
    std::vector<Record> primaries;
    if (page.limit > 0)
        primaries.reserve(size_t(page.limit));
    const Record cleared = unread(m_primary.layout());
    Record record = cleared;
    if (Status s = m_primary.select(q, record,
                                    [&] {
                                        primaries.push_back(takeRead(record, cleared));
                                        return true;
                                    });
        !s)
        return s;
    if (end) {
        end->primaries = int(primaries.size());
        if (!primaries.empty())
            end->last = primaries.back();
    }
    return join(primaries, page.descending, rows);
}

Status View::readAt(const std::vector<qint64>& positions, std::vector<Row>& rows) const
{
    if (positions.empty())
        return {};
    ViewQuery q = query();
    q.positions = positions;
    std::unordered_map<qint64, Record> found;
    const Record cleared = unread(m_primary.layout());
    Record record = cleared;
    if (Status s = m_primary.select(q, record,
                                    [&] {
                                        // Its position first: the record is handed over.
                                        const qint64 at = record.position();
                                        found.emplace(at, takeRead(record, cleared));
                                        return true;
                                    });
        !s)
        return s;
    // In the order asked for; a record gone or no longer let through is left out.
    std::vector<Record> primaries;
    primaries.reserve(found.size());
    for (qint64 p : positions)
        if (auto hit = found.find(p); hit != found.end())
            primaries.push_back(std::move(hit->second));
    return join(primaries, false, rows);
}

Status View::join(std::vector<Record>& primaries, bool descending, std::vector<Row>& rows) const
{
    // The joins from the primary record read their related records for the
    // whole page at once rather than once per row.
    std::vector<std::optional<Related>> cache(m_joins.size());
    for (size_t j = 0; j < m_joins.size(); ++j)
        if (m_joins[j].from == 0 && !m_joins[j].links.empty() && primaries.size() > 1) {
            cache[j].emplace();
            if (Status s = prefetch(m_joins[j], primaries, *cache[j]); !s)
                return s;
        }
    for (Record& p : primaries) {
        const size_t first = rows.size();
        Row row;
        row.records.reserve(1 + m_joins.size());
        row.records.push_back(std::move(p));
        if (Status s = expand(std::move(row), 0, rows, cache); !s)
            return s;
        if (descending)
            std::reverse(rows.begin() + qsizetype(first), rows.end());
    }
    return {};
}

std::vector<FieldRef> View::readFields(const Join& join)
{
    if (join.fields.empty())
        return {};
    std::vector<FieldRef> fields = join.fields;
    for (const auto& link : join.links)
        if (std::find(fields.begin(), fields.end(), link.second) == fields.end())
            fields.push_back(link.second);
    return fields;
}

std::string View::linkKey(const Record& record, const Join& join, bool related)
{
    std::string key;
    bool first = true;
    for (const auto& [fromField, relatedField] : join.links) {
        const FieldRef f = related ? relatedField : fromField;
        const FieldType type = record.layout().field(f).type;
        if (!std::exchange(first, false))
            key += '\0';
        if (isText(type))
            key += FixedText::fold(record.text(f)).toStdString();
        else if (type == FieldType::Decimal)
            key += record.value(f).toString().toStdString();
        else
            key += std::to_string(record.number(f));
    }
    return key;
}

Status View::prefetch(const Join& join, const std::vector<Record>& primaries, Related& found) const
{
    std::vector<Filter> wanted;
    wanted.reserve(PrefetchValues);
    const auto readWanted = [&]() -> Status {
        if (wanted.empty())
            return {};
        ViewQuery q;
        q.key = join.key;
        q.filter = Filter::any(std::move(wanted));
        if (!join.filter.isNone())
            q.filter = q.filter && join.filter;
        q.fields = readFields(join);
        wanted.clear();
        const Record cleared = unread(join.file->layout());
        Record record = cleared;
        // In key order, so the first record of each link value is the one a
        // read of that value alone would give first.
        return join.file->select(q, record, [&] {
            std::vector<Record>& of = found[linkKey(record, join, true)].records;
            if (!join.firstOnly || of.empty())
                of.push_back(takeRead(record, cleared));
            return true;
        });
    };
    for (const Record& p : primaries) {
        if (linksBlank(p, join) || found[linkKey(p, join, false)].uses++ > 0)
            continue;
        wanted.push_back(linkFilter(p, join));
        if (int(wanted.size()) == PrefetchValues)
            if (Status s = readWanted(); !s)
                return s;
    }
    return readWanted();
}

Status View::related(size_t join, const Row& row, std::vector<Record>& found,
                     std::optional<Related>& cache) const
{
    const Join& j = m_joins[join];
    const Record& from = row.records.at(size_t(j.from));
    if (linksBlank(from, j))
        return {};
    if (cache) {
        const auto hit = cache->find(linkKey(from, j, false));
        if (hit == cache->end())
            return {};
        // While every join before this one gives at most one record, each
        // primary record reaches it once: the last to use the related
        // records takes them over.
        Cached& c = hit->second;
        const bool once = std::all_of(m_joins.begin(), m_joins.begin() + qsizetype(join),
                                      [](const Join& before) { return before.firstOnly; });
        if (--c.uses == 0 && once)
            found = std::move(c.records);
        else
            found = c.records;
        return {};
    }
    ViewQuery q;
    q.key = j.key;
    q.filter = linkFilter(from, j) && j.filter;
    q.limit = j.firstOnly ? 1 : -1;
    q.fields = readFields(j);
    const Record cleared = unread(j.file->layout());
    Record record = cleared;
    return j.file->select(q, record, [&] {
        found.push_back(takeRead(record, cleared));
        return true;
    });
}

Status View::expand(Row row, size_t join, std::vector<Row>& rows,
                    std::vector<std::optional<Related>>& cache) const
{
    if (join == m_joins.size()) {
        rows.push_back(std::move(row));
        return {};
    }
    const Join& j = m_joins[join];
    std::vector<Record> found;
    if (Status s = related(join, row, found, cache[join]); !s)
        return s;
    if (found.empty()) {
        if (j.kind == Join::Kind::Inner)
            return {};
        found.emplace_back(j.file->layout());
    }
    const size_t n = found.size();
    for (size_t i = 0; i < n; ++i) {
        Row next = i + 1 < n ? row : std::move(row);
        next.records.push_back(std::move(found[i]));
        if (Status s = expand(std::move(next), join + 1, rows, cache); !s)
            return s;
    }
    return {};
}

bool View::joinsKeepCount() const
{
    return std::all_of(m_joins.begin(), m_joins.end(),
                       [](const Join& j) { return j.kind == Join::Kind::Outer && j.firstOnly; });
}

Status View::count(qint64& rows) const
{
    rows = 0;
    if (joinsKeepCount())
        return m_primary.count(query(), rows);
    // Joins that drop or repeat records are counted by reading the view.
    Page page;
    page.limit = CountPage;
    for (;;) {
        std::vector<Row> got;
        PageEnd end;
        if (Status s = read(page, got, &end); !s)
            return s;
        rows += qint64(got.size());
        if (end.primaries < CountPage || !end.last)
            return {};
        page = after(*end.last, false, CountPage);
    }
}

Status View::sum(FieldRef field, Decimal& total) const
{
    // Every record the filter and range let through counts, whatever order
    // lists them: an optional key leaves records with blank components out
    // of its order, but not out of a total.
    return m_primary.sum(sumQuery(), field, total);
}

ViewQuery View::sumQuery() const
{
    ViewQuery q = query();
    q.key = std::nullopt;
    q.sortFields.clear();
    q.descending = false;
    return q;
}

void View::load(const Row& row) const
{
    m_primary.buffer() = row.records.front();
    for (size_t i = 0; i < m_joins.size() && i + 1 < row.records.size(); ++i)
        m_joins[i].file->buffer() = row.records[i + 1];
}
