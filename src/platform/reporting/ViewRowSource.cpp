#include "platform/reporting/ViewRowSource.h"

ViewRowSource::ViewRowSource(FileManager& primary, std::optional<KeyRef> key, Filter filter)
    : m_primary(primary), m_key(key), m_filter(std::move(filter)), m_last(primary.layout())
{
}

bool ViewRowSource::open()
{
    close();
    m_error = m_primary.open();
    if (m_error && m_join.file)
        if (m_error = m_join.file->open(); !m_error)
            m_primary.close();
    if (!m_error)
        return false;
    m_open = true;
    ViewQuery q;
    q.key = m_key;
    q.filter = m_filter;
    if (m_error = m_primary.count(q, m_count); !m_error)
        return false;
    return true;
}

void ViewRowSource::close()
{
    if (!m_open)
        return;
    m_primary.close();
    if (m_join.file)
        m_join.file->close();
    m_open = false;
    m_page.clear();
    m_related.clear();
    m_started = m_exhausted = false;
    m_count = -1;
}

std::optional<qint64> ViewRowSource::recordCount() const
{
    // A join may give more or fewer rows than there are primary records.
    if (m_count < 0 || m_join.file)
        return std::nullopt;
    return m_count;
}

// Reads the next page of primary records after the last one read, by key position.
bool ViewRowSource::fillPage()
{
    if (m_exhausted)
        return false;
    ViewQuery q;
    q.key = m_key;
    q.filter = m_filter;
    q.limit = PageRows;
    q.withBlobs = false;
    if (m_started) {
        q.start = ViewQuery::Start::After;
        q.startPosition = m_last.position();
        if (m_key)
            for (FieldRef c : m_primary.layout().key(*m_key).components)
                q.startValues.push_back(m_last.value(c));
    }
    Record row(m_primary.layout());
    int got = 0;
    const Status s = m_primary.select(q, row, [&] {
        m_page.push_back(row);
        ++got;
        return true;
    });
    m_started = true;
    if (!s)
        m_error = s;
    if (!s || got < PageRows)
        m_exhausted = true;
    if (got > 0)
        m_last = m_page.back();
    return got > 0;
}

bool ViewRowSource::loadRelated()
{
    ViewQuery q;
    q.key = m_join.key;
    std::vector<Filter> parts;
    for (const auto& [primaryField, relatedField] : m_join.links)
        parts.push_back(Filter::equal(relatedField, m_primary.buffer().value(primaryField)));
    q.filter = Filter::all(std::move(parts));
    Record row(m_join.file->layout());
    if (Status s = m_join.file->select(q, row,
                                       [&] {
                                           m_related.push_back(row);
                                           return true;
                                       });
        !s) {
        m_related.clear();
        m_error = s;
        m_exhausted = true;
    }
    return !m_related.empty();
}

bool ViewRowSource::next()
{
    if (!m_open)
        return false;
    for (;;) {
        if (!m_related.empty()) {
            m_join.file->buffer() = m_related.front();
            m_related.pop_front();
            return true;
        }
        if (m_page.empty() && !fillPage())
            return false;
        m_primary.buffer() = m_page.front();
        m_page.pop_front();
        if (!m_join.file)
            return true;
        if (loadRelated())
            continue;
        if (!m_error)
            return false;
        if (m_join.outer) {
            m_join.file->buffer().clear();
            return true;
        }
    }
}
