// A pass compiled to SQL: its order, where it starts, and its filter, with
// every value bound to a mark rather than written into the text.
#include "platform/storage/DataFile.h"
#include "platform/values/FixedText.h"

#include <algorithm>
#include <map>

// Turns a ViewQuery into the text of a SQLite statement and the list of values for its marks.
// orderComponents picks the columns that order a pass: sort fields win over a key, and a key that
// is the rowid itself yields none, which leaves rowid alone to order the rows. The ORDER BY and
// the start condition both take their columns from it through orderColumn, so a pass starts at the
// place its own order gives. Values meet their marks by position only, so a step that adds a mark
// must add its value in the same turn.
std::vector<int> DataFile::orderComponents(const ViewQuery& q) const
{
    std::vector<int> comps;
    if (!q.sortFields.empty()) {
        for (FieldRef f : q.sortFields)
            comps.push_back(f.index());
    } else if (q.key && !(m_rowidIsId && q.key->index() == 0)) {
        for (FieldRef c : m_layout->key(*q.key).components)
            comps.push_back(c.index());
    }
    return comps;
}

// Serves both the ORDER BY and the left side of the start comparison. The two must name the same
// expression and collation, or a pass resumed after a row could skip or repeat others.
QString DataFile::orderColumn(const ViewQuery& q, int field) const
{
    // A sort field that no key folds is compared by SQLite's own case folding.
    if (!q.sortFields.empty() && !m_folded[field] && isText(m_layout->fields[field].type))
        return quoted(m_layout->fields[field].name) + QStringLiteral(" COLLATE NOCASE");
    return keyColumn(field);
}

// Ending on rowid makes the order total: rows with equal key values still have one fixed sequence,
// which Start::After relies on. The direction is repeated for each column because SQL applies DESC
// to one term only.
QString DataFile::keyOrder(const ViewQuery& q) const
{
    const QString dir = q.descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (int c : orderComponents(q))
        parts << orderColumn(q, c) + dir;
    parts << QStringLiteral("rowid") + dir;
    return parts.join(QLatin1String(", "));
}

// Walks the filter tree depth first, appending text and values in step. A failure returns at once
// and leaves both half filled, so a caller must drop them, as buildQuery's callers do.
Status DataFile::filterSql(const Filter& filter, QString& sql, QueryValues& values) const
{
    using Op = Filter::Op;
    switch (filter.op()) {
    case Op::None:
        sql += QStringLiteral("1");
        return {};
    case Op::All:
    case Op::Any: {
        // An empty All holds for any row and an empty Any for none, so they become the constants 1
        // and 0; empty parentheses would not be valid SQL.
        if (filter.parts().empty()) {
            sql += filter.op() == Op::All ? QStringLiteral("1") : QStringLiteral("0");
            return {};
        }
        // Any of several values of one field (the link values of a page's
        // joined rows) is one IN list, which the field's index answers in a
        // single pass.
        const std::optional<FieldRef> same = filter.parts().front().field();
        const bool oneField =
            filter.op() == Op::Any && filter.parts().size() > 1 && same && owns(*same) &&
            std::all_of(filter.parts().begin(), filter.parts().end(), [&](const Filter& part) {
                return part.op() == Op::Equal && part.field() == same;
            });
        // Equal 3 or Equal 5 on one field becomes "column IN (?,?)" with the values 3 and 5. A
        // part with another field or operator sends the whole filter to the OR form below.
        if (oneField) {
            const int field = same->index();
            sql += keyColumn(field) + QStringLiteral(" IN (");
            for (size_t i = 0; i < filter.parts().size(); ++i) {
                sql += i ? QStringLiteral(",?") : QStringLiteral("?");
                const QVariant& value = filter.parts()[i].value();
                // A folded field is compared in its folded form, so the value is folded here and
                // bound as raw text. Other values go as ofField, and bindValue clips or scales
                // them by the field's type.
                if (m_folded[field])
                    values.push_back(QueryValue::ofRawText(FixedText::fold(value.toString())));
                else
                    values.push_back(QueryValue::ofField(field, value));
            }
            sql += QLatin1Char(')');
            return {};
        }
        // The parentheses keep an OR from reaching past this group when buildQuery joins its
        // conditions with AND.
        sql += QLatin1Char('(');
        bool first = true;
        for (const Filter& part : filter.parts()) {
            if (!first)
                sql += filter.op() == Op::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            first = false;
            if (Status s = filterSql(part, sql, values); !s)
                return s;
        }
        sql += QLatin1Char(')');
        return {};
    }
    case Op::Not:
        sql += QStringLiteral("NOT (");
        if (Status s = filterSql(filter.parts().front(), sql, values); !s)
            return s;
        sql += QLatin1Char(')');
        return {};
    default:
        break;
    }
    // From here on the operators compare a single field, so a filter without one, or with one of
    // another file, stops before its index is used on m_folded.
    if (!filter.field() || !owns(*filter.field()))
        return filter.field() ? refused(*filter.field())
                              : Status(ErrorCode::EntryNotFound, QStringLiteral("field"), m_name);
    const int field = filter.field()->index();
    const bool folded = m_folded[field];
    const QString col = keyColumn(field);
    static const std::map<Op, const char*> comparisons = {
        {Op::Equal, " = ?"},      {Op::NotEqual, " <> ?"}, {Op::Less, " < ?"},
        {Op::LessEqual, " <= ?"}, {Op::Greater, " > ?"},   {Op::GreaterEqual, " >= ?"},
    };
    if (const auto c = comparisons.find(filter.op()); c != comparisons.end()) {
        sql += col + QLatin1String(c->second);
        if (folded)
            values.push_back(QueryValue::ofRawText(FixedText::fold(filter.value().toString())));
        else
            values.push_back(QueryValue::ofField(field, filter.value()));
        return {};
    }
    if (filter.op() != Op::StartsWith && filter.op() != Op::Contains)
        return Status(ErrorCode::EntryNotFound, QStringLiteral("filter operator"), m_name);
    // LIKE ignores case as the keys do; its wildcards in the value are escaped.
    QString pattern = folded ? FixedText::fold(filter.value().toString())
                             : FixedText::clip(filter.value().toString());
    // The backslash has to be doubled first; done later, it would also double those put before %
    // and _. Contains with the value 5%_a gives the pattern %5\%\_a%, while StartsWith leaves off
    // the leading %.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern = (filter.op() == Op::Contains ? QStringLiteral("%") : QString()) + pattern +
              QStringLiteral("%");
    sql += col + QStringLiteral(" LIKE ? ESCAPE '\\'");
    values.push_back(QueryValue::ofRawText(pattern));
    return {};
}

Status DataFile::buildQuery(const ViewQuery& q, const QString& head, QString& sql,
                            QueryValues& values) const
{
    // Ownership is settled before any text is built, since orderComponents and orderColumn use
    // these references as indexes into this layout.
    if (q.key && !owns(*q.key))
        return refused(*q.key);
    for (FieldRef field : q.sortFields)
        if (!owns(field))
            return refused(field);
    sql = head + QStringLiteral(" FROM ") + table();
    // Conditions are collected in the order filter, positions, start, and their values are
    // appended in that same order. Moving one block means moving its text and its values together;
    // keyPresence takes no values and adds none.
    QStringList where;
    const bool keyed = q.key && !(m_rowidIsId && q.key->index() == 0);
    if (keyed)
        where << keyPresence(*q.key);
    if (!q.filter.isNone()) {
        QString f;
        if (Status s = filterSql(q.filter, f, values); !s)
            return s;
        where << f;
    }
    // An empty list sets no restriction on the rows.
    if (!q.positions.empty()) {
        QStringList marks;
        for (qint64 position : q.positions) {
            marks << QStringLiteral("?");
            values.push_back(QueryValue::ofPosition(position));
        }
        where << QStringLiteral("rowid IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // The start is one row-value comparison, which SQLite decides from left to right. It works
    // because keyOrder gives all its columns the same direction. After one component with the
    // value Smith at position 7, an ascending pass gets "(column, rowid) > (?, ?)", so a second
    // Smith at position 9 is still delivered.
    if (q.start != ViewQuery::Start::Beginning) {
        const std::vector<int> comps = orderComponents(q);
        const bool after = q.start == ViewQuery::Start::After;
        // Start::After needs the full set of components, because rowid may follow only the
        // complete order. Otherwise a shorter list of start values is enough and compares just the
        // leading columns.
        const size_t n = after ? comps.size() : std::min(comps.size(), q.startValues.size());
        QStringList left, right;
        for (size_t i = 0; i < n; ++i) {
            left << orderColumn(q, comps[i]);
            right << QStringLiteral("?");
            // A component without a start value takes an empty one, which bindValue turns into
            // empty text or 0.
            const QVariant v = i < q.startValues.size() ? q.startValues[i] : QVariant();
            if (m_folded[comps[i]])
                values.push_back(QueryValue::ofRawText(FixedText::fold(v.toString())));
            else
                values.push_back(QueryValue::ofField(comps[i], v));
        }
        if (after || comps.empty()) {
            left << QStringLiteral("rowid");
            right << QStringLiteral("?");
            qint64 pos = q.startPosition;
            // Where rowid is the order, a start value is the id itself: a start value of 42 in an
            // ascending pass gives "(rowid) >= (?)" with 42 in place of startPosition.
            if (!after && !q.startValues.empty() && !keyed && q.sortFields.empty())
                pos = q.startValues.front().toLongLong();
            values.push_back(QueryValue::ofPosition(pos));
        }
        const QString op = after ? (q.descending ? QStringLiteral("<") : QStringLiteral(">"))
                                 : (q.descending ? QStringLiteral("<=") : QStringLiteral(">="));
        where << QStringLiteral("(%1) %2 (%3)")
                     .arg(left.join(QLatin1String(", ")), op, right.join(QLatin1String(", ")));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    return {};
}

// Only this method applies the limit and offset; count, sum and positions call buildQuery directly
// and cover all the rows that match.
Status DataFile::selectSql(const ViewQuery& q, QString& sql, QueryValues& values) const
{
    for (FieldRef field : q.fields)
        if (!owns(field))
            return refused(field);
    if (Status s = buildQuery(
            q, QStringLiteral("SELECT ") + columnList(q.withBlobs && q.fields.empty(), q.fields),
            sql, values);
        !s)
        return s;
    sql += QStringLiteral(" ORDER BY ") + keyOrder(q);
    // SQLite accepts OFFSET only behind a LIMIT, and a negative limit means no bound. A limit of
    // -1 with an offset of 20 therefore gives "LIMIT -1 OFFSET 20".
    if (q.limit >= 0 || q.offset > 0)
        sql += QStringLiteral(" LIMIT %1").arg(q.limit);
    if (q.offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(q.offset);
    return {};
}
