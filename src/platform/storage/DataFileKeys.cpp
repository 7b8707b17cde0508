// The keys as the file holds them: an index per key over its components'
// columns (the folded ones for text), their rebuild, and which key a
// duplicate broke.
#include "platform/storage/DataFile.h"
#include "platform/storage/StatementBinds.h"
#include "platform/values/FixedText.h"

#include <sqlite3.h>

// Writes the SQL for the key indexes, rebuilds them, and traces a broken unique constraint back to
// its key. An index covers the key columns, folded for text, and takes in only rows that
// keyPresence() accepts. buildKeys() works in one transaction on the file's own connection: it
// adds missing folded columns, refills them from the fields, and then makes the indexes from
// createIndexSql(). Key 0 gets no index when it is kept as the row's number, so the name list and
// the rebuild both pass over it.
QStringList DataFile::expectedIndexes() const
{
    QStringList names;
    for (int k = 0; k < int(m_layout->keys.size()); ++k)
        if (!(m_rowidIsId && k == 0))
            names << m_layout->keys[k].name;
    return names;
}

// A row belongs to the key when at least one component is filled in. For a text Name and a number
// Nr this gives ("Name" <> '' OR "Nr" <> 0), so rows with both blank stay out of the index and
// never clash under a unique key, while a blank Name with Nr 5 is still held.
QString DataFile::keyPresence(KeyRef key) const
{
    QStringList parts;
    for (FieldRef c : m_layout->key(key).components) {
        const FieldDef& f = m_layout->field(c);
        parts << quoted(f.name) +
                     (isText(f.type) ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
    }
    return QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

QString DataFile::createIndexSql(int k, bool ifMissing) const
{
    if (m_rowidIsId && k == 0)
        return {};
    const KeyDef& key = m_layout->keys[k];
    QStringList parts;
    for (FieldRef comp : key.components)
        parts << keyColumn(comp.index());
    // All five texts go in through one arg() call, so a percent sign inside a key or field name is
    // not taken for a placeholder.
    return QStringLiteral("CREATE %1INDEX %2%3 ON records(%4) WHERE %5;")
        .arg(key.kind != KeyKind::Duplicates ? QStringLiteral("UNIQUE ") : QString(),
             ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), quoted(key.name),
             parts.join(QLatin1String(", ")), keyPresence(m_layout->keyAt(k)));
}

Status DataFile::buildKeys()
{
    if (Status s = requireOpen(); !s)
        return s;
    if (!writes(m_mode))
        return Status(ErrorCode::AccessDenied, {}, m_name);
    // IMMEDIATE takes the write lock at once, so a busy file is reported before any work is done.
    // Everything up to COMMIT is one unit, and a failure leaves the former columns, texts and
    // indexes.
    if (Status s = m_own.exec(QStringLiteral("BEGIN IMMEDIATE")); !s)
        return s.setFileName(m_name);
    const auto fail = [&](Status s) {
        // The failure that led here is the one to report; a ROLLBACK that
        // fails finds no transaction left, SQLite having ended it already.
        m_own.exec(QStringLiteral("ROLLBACK")).ignore();
        return s.setFileName(m_name);
    };
    // Folded key texts that a file of an older build lacks, or that another
    // tool left behind, are made anew from the fields.
    bool added = false;
    QStringList sets;
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        if (!m_folded[i])
            continue;
        if (!hasColumn(foldName(i))) {
            // SQLite adds a NOT NULL column to an existing table only with a default that is not
            // null; the update below replaces the '' in each row.
            if (Status s = m_own.exec(
                    QStringLiteral("ALTER TABLE records ADD COLUMN %1 TEXT NOT NULL DEFAULT ''")
                        .arg(quoted(foldName(i))));
                !s)
                return fail(s);
            added = true;
        }
        // The marks stand in field order and the binding loop below must keep to it, with the row
        // number last. If fields 0 and 2 are folded, marks 1 and 2 take their texts and mark 3 the
        // rowid.
        sets << quoted(foldName(i)) + QStringLiteral(" = ?");
    }
    if (!sets.isEmpty()) {
        Status status;
        sqlite3_stmt* update = m_own.prepare(QStringLiteral("UPDATE records SET %1 WHERE rowid = ?")
                                                 .arg(sets.join(QLatin1String(", "))),
                                             status);
        if (!update)
            return fail(status);
        Record row(*m_layout);
        Status s = select(ViewQuery{}, row, [&] {
            Statement st(update);
            StatementBinds binds(update);
            for (int i = 0; i < int(m_layout->fields.size()); ++i)
                if (m_folded[i])
                    binds.text(FixedText::fold(row.rawText(i)));
            binds.number(row.position());
            status = binds.ok() ? step(update) : binds.status(m_own, m_name);
            return bool(status);
        });
        // Two results are checked: `s` tells whether the reading pass failed, `status` whether an
        // update did. A failed update only stops the pass, which select() need not report as an
        // error.
        if (!s)
            return fail(s);
        if (!status)
            return fail(status);
    }
    QString sql;
    for (int k = 0; k < int(m_layout->keys.size()); ++k) {
        const QString index = createIndexSql(k, true);
        if (index.isEmpty())
            continue;
        // IF NOT EXISTS goes by the index name alone, so an index from before a folded column was
        // added would be kept over its old columns. A newly added column therefore forces the drop
        // even without a full build.
        if (m_fullBuild || added)
            sql += QStringLiteral("DROP INDEX IF EXISTS %1;").arg(quoted(m_layout->keys[k].name));
        sql += index;
    }
    // Here the existing indexes were kept, so their contents are rebuilt in place; after a drop
    // they are new already.
    if (!m_fullBuild && !added)
        sql += QStringLiteral("REINDEX records;");
    // Set in the same transaction as the folded texts, so the version is never recorded without
    // them.
    sql += QStringLiteral("PRAGMA user_version = %1;").arg(FoldingVersion);
    if (Status s = m_own.exec(sql); !s)
        return fail(s);
    if (Status s = m_own.exec(QStringLiteral("COMMIT")); !s)
        return fail(s);
    return {};
}

int DataFile::violatedKey(const Status& duplicate) const
{
    // SQLite names the columns of the failed constraint: "UNIQUE constraint
    // failed: records.Name, records.Tag".
    const QString detail = duplicate.detail();
    const int colon = detail.indexOf(QLatin1String("failed:"));
    if (duplicate.code() != ErrorCode::DuplicateKey || colon < 0)
        return -1;
    QStringList columns;
    for (QString part : detail.mid(colon + 7).split(QLatin1Char(','))) {
        part = part.trimmed();
        // Cuts the table name off "records.Tag"; without a dot lastIndexOf() gives -1 and the
        // whole part stays. With the fold prefix removed as well, "records._fold_Name" ends as
        // "Name", the name the layout uses.
        part = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1);
        if (part.startsWith(FoldPrefix))
            part = part.mid(FoldPrefix.size());
        columns << part;
    }
    for (int k = 0; k < int(m_layout->keys.size()); ++k) {
        const KeyDef& key = m_layout->keys[k];
        if (key.kind == KeyKind::Duplicates)
            continue;
        QStringList names;
        for (FieldRef c : key.components)
            names << m_layout->field(c).name;
        // The lists must agree in order as well as content, and the first unique key that matches
        // wins. A lone "rowid" stands for key 0 when that key is the row's number.
        if (names == columns || (k == 0 && m_rowidIsId && columns == QStringList{"rowid"}))
            return k;
    }
    return -1;
}
