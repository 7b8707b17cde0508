#include "platform/files/View.h"

#include "platform/values/FixedText.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A link that holds nothing relates to nothing: optional keys leave such
// records out, and a blank id must not join every record with a blank id.
bool isBlank(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.toLongLong() == 0;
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
    Record record(m_primary.layout());
    if (Status s = m_primary.select(q, record,
                                    [&] {
                                        primaries.push_back(record);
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
    Record record(m_primary.layout());
    if (Status s = m_primary.select(q, record,
                                    [&] {
                                        found.emplace(record.position(), record);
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

QString View::linkKey(const Record& record, const std::vector<FieldRef>& fields)
{
    const auto part = [&record](FieldRef f) {
        const FieldType type = record.layout().field(f).type;
        if (isText(type))
            return FixedText::fold(record.text(f));
        return type == FieldType::Decimal ? record.value(f).toString()
                                          : QString::number(record.number(f));
    };
    // Most links are one field: its part is the whole key.
    if (fields.size() == 1)
        return part(fields.front());
    QStringList parts;
    for (FieldRef f : fields)
        parts << part(f);
    return parts.join(QChar(0));
}

Status View::prefetch(const Join& join, const std::vector<Record>& primaries, Related& found) const
{
    std::vector<FieldRef> fromFields, relatedFields;
    for (const auto& [fromField, relatedField] : join.links) {
        fromFields.push_back(fromField);
        relatedFields.push_back(relatedField);
    }
    std::vector<Filter> wanted;
    std::unordered_set<QString> asked;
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
        Record record(join.file->layout());
        // In key order, so the first record of each link value is the one a
        // read of that value alone would give first.
        return join.file->select(q, record, [&] {
            std::vector<Record>& of = found[linkKey(record, relatedFields)];
            if (!join.firstOnly || of.empty())
                of.push_back(record);
            return true;
        });
    };
    for (const Record& p : primaries) {
        std::vector<Filter> parts;
        bool blank = true;
        for (const auto& [fromField, relatedField] : join.links) {
            const QVariant value = p.value(fromField);
            blank = blank && isBlank(value);
            parts.push_back(Filter::equal(relatedField, value));
        }
        if (blank || !asked.insert(linkKey(p, fromFields)).second)
            continue;
        wanted.push_back(parts.size() == 1 ? std::move(parts.front())
                                           : Filter::all(std::move(parts)));
        if (int(wanted.size()) == PrefetchValues)
            if (Status s = readWanted(); !s)
                return s;
    }
    return readWanted();
}

Status View::related(const Join& join, const Row& row, std::vector<Record>& found,
                     const std::optional<Related>& cache, const std::vector<Record>*& cached) const
{
    const Record& from = row.records.at(join.from);
    if (cache) {
        std::vector<FieldRef> fromFields;
        for (const auto& link : join.links)
            fromFields.push_back(link.first);
        // Copied straight from the page's cache into the rows.
        const auto hit = cache->find(linkKey(from, fromFields));
        if (hit != cache->end())
            cached = &hit->second;
        return {};
    }
    std::vector<Filter> parts;
    bool blank = true;
    for (const auto& [fromField, relatedField] : join.links) {
        const QVariant value = from.value(fromField);
        blank = blank && isBlank(value);
        parts.push_back(Filter::equal(relatedField, value));
    }
    if (blank)
        return {};
    ViewQuery q;
    q.key = join.key;
    q.filter = Filter::all(std::move(parts)) && join.filter;
    q.limit = join.firstOnly ? 1 : -1;
    q.fields = readFields(join);
    Record record(join.file->layout());
    return join.file->select(q, record, [&] {
        found.push_back(record);
        return true;
    });
}

Status View::expand(Row row, size_t join, std::vector<Row>& rows,
                    const std::vector<std::optional<Related>>& cache) const
{
    if (join == m_joins.size()) {
        rows.push_back(std::move(row));
        return {};
    }
    const Join& j = m_joins[join];
    std::vector<Record> found;
    const std::vector<Record>* cached = nullptr; // never empty when set
    if (Status s = related(j, row, found, cache[join], cached); !s)
        return s;
    if (!cached && found.empty()) {
        if (j.kind == Join::Kind::Inner)
            return {};
        Record none(j.file->layout());
        found.push_back(std::move(none));
    }
    const size_t n = cached ? cached->size() : found.size();
    for (size_t i = 0; i < n; ++i) {
        Row next = i + 1 < n ? row : std::move(row);
        if (cached)
            next.records.push_back((*cached)[i]);
        else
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
