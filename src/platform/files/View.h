#pragma once

#include "platform/files/FileManager.h"
#include "platform/storage/FieldRef.h"

#include <QHash>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The rows that a list or a report reads: the records of one file in the
// order of a key (or in file order), limited by a structured filter, each
// joined to the related records of further files. A row holds one record
// per file of the view, the primary first. Rows are read a page at a time
// from a key position (the key values and the position of a primary
// record), never by counting rows from the start, so a view over a million
// records opens at once.
class View
{
public:
    struct Join
    {
        enum class Kind {
            Inner, // a record without related records gives no row
            Outer, // ... gives one row with the related record cleared
        };
        FileManager* file = nullptr;
        std::optional<KeyRef> key; // the order of the related records
        // A field of the `from` record equal to a field of the related file.
        std::vector<std::pair<FieldRef, FieldRef>> links;
        Kind kind = Kind::Outer;
        // Only the first related record in `key` order: a primary record then
        // gives one row however many related records it has.
        bool firstOnly = false;
        int from = 0;  // the record the links start at: 0 the primary, n the n-th join
        Filter filter; // a further condition on the related records
        // When not empty, only these fields of the related records are read
        // (with the linked ones); such records are for showing, never for
        // writing back.
        std::vector<FieldRef> fields;
    };

    struct Row
    {
        std::vector<Record> records; // the primary's, then one per join
        const Record& primary() const { return records.front(); }
    };

    // Where a page starts, and how many primary records it reads at most.
    struct Page
    {
        ViewQuery::Start start = ViewQuery::Start::Beginning;
        std::vector<QVariant> values; // key components (the leading ones do for AtOrAfter)
        qint64 position = 0;
        bool descending = false;
        int limit = -1;
        bool withBlobs = false;
    };

    explicit View(FileManager& primary, std::optional<KeyRef> order = std::nullopt,
                  Filter filter = {});

    FileManager& primary() const { return m_primary; }
    void setOrder(std::optional<KeyRef> key) { m_order = key; }
    std::optional<KeyRef> order() const { return m_order; }
    // Orders the rows by a field in place of the key (a sort by a column
    // heading; none goes back to the key), and reads the whole order
    // backward when `reversed`. The next read takes it.
    void setSort(std::optional<FieldRef> field, bool reversed = false)
    {
        m_sort = field;
        m_reversed = reversed;
    }
    std::optional<FieldRef> sortField() const { return m_sort; }
    bool isReversed() const { return m_reversed; }
    // May be set again at any time; the next read takes it.
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    const Filter& filter() const { return m_filter; }
    // Limits the rows to primary records whose leading order components equal `values`.
    void setRange(std::vector<QVariant> values) { m_range = std::move(values); }
    void addJoin(Join join) { m_joins.push_back(std::move(join)); }
    void clearJoins() { m_joins.clear(); }
    const std::vector<Join>& joins() const { return m_joins; }

    // Counted opens (and closes) of every file of the view.
    Status open();
    void close();

    // The page that follows (or, descending, precedes) the row of `primary`.
    Page after(const Record& primary, bool descending, int limit) const;
    // How far a page read: the primary records it read and the last of them,
    // which an inner join may have left without a row. The next page starts
    // after that record; fewer records than the limit mean the end.
    struct PageEnd
    {
        int primaries = 0;
        std::optional<Record> last;
    };
    // Reads the rows of a page into `rows`, in reading order: a descending
    // page gives the related rows of each primary record last to first too.
    Status read(const Page& page, std::vector<Row>& rows, PageEnd* end = nullptr) const;
    // The rows of the primary records at `positions`, in that order (an
    // order held as positions); a record that is gone or that the filter
    // no longer lets through gives none.
    Status readAt(const std::vector<qint64>& positions, std::vector<Row>& rows) const;
    // The primary record's components of the view's order.
    std::vector<QVariant> keyValues(const Record& primary) const;
    // The query of the primary file: order (reversed or not), filter and
    // range. A pass backward through the list's order flips `descending`.
    ViewQuery query() const;

    // How many rows the view gives, joins included.
    Status count(qint64& rows) const;
    // A field of the primary file summed over the filtered view, each primary
    // record once however many joined rows it gives, and whatever the order:
    // a record that an optional key leaves out of the list's order counts.
    Status sum(FieldRef field, Decimal& total) const;
    // The pass such a sum reads, for a reader of the file of its own.
    ViewQuery sumQuery() const;

    // Puts a row into the record buffers of the view's files.
    void load(const Row& row) const;

private:
    // The related records of a page's primary records, read for the whole
    // page at once, by the link values (folded text or the number) of a join,
    // with how many of the page's rows are still to take them: the last one
    // takes them over rather than a copy.
    struct Cached
    {
        std::vector<Record> records;
        int uses = 0;
    };
    using Related = std::unordered_map<std::string, Cached>;
    // A record's values of a join's links, from its side of them (the related
    // file's when `related`), as one key: a short one (an id) is held
    // without an allocation.
    static std::string linkKey(const Record& record, const Join& join, bool related);
    // The fields a join reads: none for whole records.
    static std::vector<FieldRef> readFields(const Join& join);
    Status prefetch(const Join& join, const std::vector<Record>& primaries, Related& found) const;
    Status expand(Row row, size_t join, std::vector<Row>& rows,
                  std::vector<std::optional<Related>>& cache) const;
    // The related records of a row, read or taken from a page's cache.
    Status related(size_t join, const Row& row, std::vector<Record>& found,
                   std::optional<Related>& cache) const;
    bool joinsKeepCount() const;
    // The rows of read primary records with their joins.
    Status join(std::vector<Record>& primaries, bool descending, std::vector<Row>& rows) const;

    FileManager& m_primary;
    std::optional<KeyRef> m_order;
    std::optional<FieldRef> m_sort;
    bool m_reversed = false;
    Filter m_filter;
    std::vector<QVariant> m_range;
    std::vector<Join> m_joins;
};
