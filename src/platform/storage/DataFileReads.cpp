// Reads: a record by key or position, passes, and the counts and sums over them.
#include "platform/storage/DataFile.h"
#include "platform/storage/StatementBinds.h"
#include "platform/values/FixedText.h"

#include <sqlite3.h>

// Runs the statements that read records and hands back rows, positions, counts or totals. Fetches
// by key or position prepare a statement under a shape and end in readOne, which expects one row.
// Passes get their text from selectSql or buildQuery, go through preparePass for binding, and are
// then stepped to the end or until the callback stops them. Counts and sums share aggregate, which
// reads a single number. These paths call requireOpen before they prepare anything on m_active.
Status DataFile::recordCount(qint64& count)
{
    return this->count(ViewQuery{}, count);
}

// Key components must be filled in the record before the call. The record is overwritten only when
// a row is found, so after RecordNotFound it still holds the values searched for.
Status DataFile::fetch(Record& record, KeyRef key)
{
    if (!owns(key))
        return refused(key);
    if (Status s = requireOpen(); !s)
        return s;
    const std::vector<FieldRef>& components = m_layout->key(key).components;
    // The pass of the first record whose components equal the buffer's, kept
    // prepared; its values are bound straight from the buffer.
    Status status;
    // The text depends on the key and not on the record's values, so one statement serves later
    // fetches through the same key. The values selectSql collects here are dropped; the loop below
    // binds the current ones.
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::Fetch, quint64(key.index())),
        [&] {
            ViewQuery q;
            q.key = key;
            q.limit = 1;
            q.withBlobs = true;
            std::vector<Filter> parts;
            for (FieldRef c : components)
                parts.push_back(Filter::equal(c, record.value(c)));
            q.filter = Filter::all(std::move(parts));
            QString sql;
            QueryValues values;
            status = selectSql(q, sql, values);
            return sql;
        },
        status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    StatementBinds binds(stmt);
    // This query has no positions and no start, so its marks are those of the filter, one for each
    // component in this same order.
    for (FieldRef c : components) {
        const int at = c.index();
        // The value must take the form bindRecord stored: folded text for a folded field, clipped
        // text for another, the raw number otherwise. A difference here would make an existing
        // record look missing.
        if (m_folded[size_t(at)])
            binds.text(FixedText::fold(record.rawText(at)));
        else if (isText(m_layout->field(c).type))
            binds.text(FixedText::clip(record.rawText(at)));
        else
            binds.number(record.rawNumber(at));
    }
    return readOne(stmt, binds, record);
}

// Goes by rowid alone, with no key or filter involved.
Status DataFile::fetchPosition(Record& record, qint64 position)
{
    if (Status s = requireOpen(); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::FetchPosition),
        [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                .arg(columnList(true), table());
        },
        status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    StatementBinds binds(stmt);
    binds.number(position);
    return readOne(stmt, binds, record);
}

// The statement must select rowid, all fields and all BLOBs, because readRow is told to read BLOBs
// too. No row is RecordNotFound, while a failed step keeps SQLite's own error.
Status DataFile::readOne(sqlite3_stmt* stmt, const StatementBinds& binds, Record& record)
{
    if (!binds.ok())
        return bound(binds);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        readRow(stmt, record, true);
        return {};
    }
    if (rc == SQLITE_DONE)
        return Status(ErrorCode::RecordNotFound, {}, m_name);
    return m_active->lastError(rc, m_name);
}

// Reads the pass backwards and takes its first row. Without a key the order is rowid alone, so
// this is the row with the highest position.
Status DataFile::last(Record& record, std::optional<KeyRef> key)
{
    ViewQuery q;
    q.key = key;
    q.descending = true;
    q.limit = 1;
    return selectFirst(q, record, ErrorCode::RecordNotAvailable);
}

Status DataFile::selectFirst(const ViewQuery& query, Record& record, int missing)
{
    // select returns success both for an empty pass and for one the callback stopped, so this flag
    // is what tells them apart.
    bool found = false;
    Status s = select(query, record, [&] {
        found = true;
        return false;
    });
    if (!s)
        return s;
    return found ? Status() : Status(missing, {}, m_name);
}

// A null result means that status holds the reason, with the file name already set for a failed
// prepare.
sqlite3_stmt* DataFile::preparePass(const QString& sql, const QueryValues& values, Status& status)
{
    sqlite3_stmt* stmt = m_active->prepare(sql, status);
    if (!stmt) {
        status.setFileName(m_name);
        return nullptr;
    }
    if (status = bindAll(stmt, values); !status) {
        // Values bound before the failure would otherwise stay on the statement, since SQLite
        // keeps bindings until they are cleared or replaced.
        sqlite3_clear_bindings(stmt);
        return nullptr;
    }
    return stmt;
}

// Each row is loaded into the same buffer, so a callback has to copy what it wants to keep.
// Returning false ends the pass early and still counts as success.
Status DataFile::select(const ViewQuery& q, Record& row, const std::function<bool()>& each)
{
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    QueryValues values;
    if (Status s = selectSql(q, sql, values); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = preparePass(sql, values, status);
    if (!stmt)
        return status;
    Statement st(stmt);
    // readFields sets only the listed fields. Clearing once before the loop keeps values and BLOBs
    // of an earlier record from showing through in the rest.
    if (!q.fields.empty()) {
        row.clear();
        row.forgetBlobs();
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (q.fields.empty())
            readRow(stmt, row, q.withBlobs);
        else
            readFields(stmt, row, q.fields);
        if (!each())
            return {};
    }
    // The loop also ends on an error, so rc decides whether the rows were complete.
    return rc == SQLITE_DONE ? Status() : m_active->lastError(rc, m_name);
}

Status DataFile::count(const ViewQuery& q, qint64& count)
{
    count = 0;
    return aggregate(q, QStringLiteral("SELECT count(*)"), count);
}

// The whole list is gathered in pass order before returning, so a caller can work through it with
// no statement still stepping. After a read error it holds the positions read up to then.
Status DataFile::positions(const ViewQuery& q, std::vector<qint64>& out)
{
    out.clear();
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    QueryValues values;
    if (Status s = buildQuery(q, QStringLiteral("SELECT rowid"), sql, values); !s)
        return s;
    sql += QStringLiteral(" ORDER BY ") + keyOrder(q);
    Status status;
    sqlite3_stmt* stmt = preparePass(sql, values, status);
    if (!stmt)
        return status;
    Statement st(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(stmt, 0));
    return rc == SQLITE_DONE ? Status() : m_active->lastError(rc, m_name);
}

// Totals are added as stored, in scaled integers: with two places, 12.50 and 3.75 are 1250 and
// 375, and their sum 1625 becomes 16.25. The coalesce is needed because SQL's sum over no rows is
// NULL. On failure the total is set to zero.
Status DataFile::sum(const ViewQuery& q, FieldRef field, Decimal& total)
{
    if (!owns(field))
        return refused(field);
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return Status(ErrorCode::EntryNotFound, m_layout->fieldName(field), m_name);
    qint64 scaled = 0;
    // SQLite sums integers exactly and fails on overflow rather than wrapping.
    Status s =
        aggregate(q, QStringLiteral("SELECT coalesce(sum(%1), 0)").arg(quoted(f.name)), scaled);
    total = Decimal(scaled, f.type == FieldType::Decimal ? f.places : 0);
    return s;
}

// The head must be an aggregate without grouping, which yields exactly one row even when nothing
// matches; any other step result is therefore an error. The result is left untouched on failure.
Status DataFile::aggregate(const ViewQuery& q, const QString& head, qint64& result)
{
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    QueryValues values;
    if (Status s = buildQuery(q, head, sql, values); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = preparePass(sql, values, status);
    if (!stmt)
        return status;
    Statement st(stmt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        return m_active->lastError(rc, m_name);
    result = sqlite3_column_int64(stmt, 0);
    return {};
}
