// A record into a statement's marks and out of its columns: each field by
// its type, text cut of its padding, the folded key texts beside it, and the
// BLOBs the record knows.
#include "platform/storage/DataFile.h"
#include "platform/storage/StatementBinds.h"
#include "platform/values/FixedText.h"

#include <sqlite3.h>

// Moves values between records and SQLite statements, in both directions. bindRecord fills the
// marks of writes, bindAll and bindValue those of queries, and readRow and readFields load columns
// back into a record. Both sides rest on position: marks and columns must stand in the order the
// SQL builders wrote them. A record also tracks which BLOBs it knows, and that decides which ones
// a write touches.
quint64 DataFile::knownBlobs(const Record& record) const
{
    quint64 known = 0;
    // Stopping at 63 leaves one bit free, because put shifts the mask left by one to add its
    // as-read flag. With BLOBs 0 and 2 known the mask is 5, and put's shape carries 10 or 11.
    for (int b = 0; b < m_layout->blobs.size() && b < 63; ++b)
        if (record.blobKnown(b))
            known |= quint64(1) << b;
    return known;
}

// The order is fields, then folded texts, then BLOBs, and the statement must list its marks the
// same way. put calls this a second time without folds and BLOBs to fill the marks of
// sameRowCondition.
void DataFile::bindRecord(StatementBinds& binds, const Record& record, bool blobs, bool folds,
                          quint64 fields) const
{
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        if (!inFields(fields, i))
            continue;
        if (isText(m_layout->fields[i].type))
            binds.text(FixedText::clip(record.rawText(i)));
        else
            binds.number(record.rawNumber(i));
    }
    // Folded texts are worked out from the field at each write, so the key column follows the text
    // it belongs to.
    if (folds)
        for (int i = 0; i < int(m_layout->fields.size()); ++i)
            if (m_folded[i] && inFields(fields, i))
                binds.text(FixedText::fold(record.rawText(i)));
    if (!blobs)
        return;
    // A BLOB the record does not know gets no mark, so an update leaves the stored one as it is.
    for (int b = 0; b < m_layout->blobs.size(); ++b)
        if (record.blobKnown(b))
            binds.blob(record.blob(b));
}

Status DataFile::bindValue(StatementBinds& binds, const QueryValue& bind) const
{
    switch (bind.as) {
    case QueryValue::As::RowPosition:
        binds.number(bind.value.toLongLong());
        return {};
    // This text was folded, or made into a LIKE pattern, by filterSql or buildQuery, so it is
    // bound without further clipping.
    case QueryValue::As::RawText:
        binds.text(bind.value.toString());
        return {};
    case QueryValue::As::Field:
        break;
    }
    const FieldDef& f = m_layout->fields.at(bind.field);
    if (isText(f.type)) {
        binds.text(FixedText::clip(bind.value.toString()));
        return {};
    }
    // A whole number for a field without places is bound as it is.
    if (f.type != FieldType::Decimal &&
        (bind.value.typeId() == QMetaType::LongLong || bind.value.typeId() == QMetaType::Int)) {
        binds.number(bind.value.toLongLong());
        return {};
    }
    const QString typed = bind.value.toString().trimmed();
    // Blank text counts as zero. Text that does not parse as a number for this field ends the
    // query with ValueDoesNotFit.
    const auto number = Decimal::parse(typed.isEmpty() ? QStringLiteral("0") : typed,
                                       f.type == FieldType::Decimal ? f.places : 0);
    if (!number)
        return Status(ErrorCode::ValueDoesNotFit,
                      m_layout->fieldName(m_layout->fieldAt(bind.field)), m_name);
    binds.number(number->scaled());
    return {};
}

// Values go to the marks in list order, stopping at the first that cannot be converted. Errors
// from SQLite's own binding are gathered in binds and reported at the end.
Status DataFile::bindAll(sqlite3_stmt* stmt, const QueryValues& values) const
{
    StatementBinds binds(stmt);
    for (const QueryValue& value : values)
        if (Status s = bindValue(binds, value); !s)
            return s;
    return bound(binds);
}

Status DataFile::bound(const StatementBinds& binds) const
{
    return binds.status(*m_active, m_name);
}

// Expects rowid in column 0, the fields from column 1 in layout order, and the BLOBs behind them.
void DataFile::readRow(sqlite3_stmt* stmt, Record& record, bool withBlobs) const
{
    record.setPosition(sqlite3_column_int64(stmt, 0));
    const int n = int(m_layout->fields.size());
    for (int i = 0; i < n; ++i) {
        if (isText(m_layout->fields[i].type)) {
            // SQLite owns this text and may drop it at the next step, so it is copied into a
            // QString. The byte count is asked for after the text, as it then refers to the UTF-8
            // form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + 1));
            record.setRawText(i, text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, i + 1))
                                      : QString());
        } else {
            record.setRawNumber(i, sqlite3_column_int64(stmt, i + 1));
        }
    }
    if (!withBlobs) {
        // Marking the BLOBs as unknown keeps a later put of this record from writing over the
        // stored ones.
        record.forgetBlobs();
        return;
    }
    for (int b = 0; b < m_layout->blobs.size(); ++b) {
        // With three fields, BLOB 0 is in column 4. A NULL and a zero-length BLOB both give a null
        // pointer, and both are read as empty.
        const int col = n + 1 + b;
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        record.setBlob(b, data ? QByteArray(data, sqlite3_column_bytes(stmt, col)) : QByteArray());
    }
}

// Columns follow the caller's list, not the layout: for fields 4 and 1, column 1 goes to field 4
// and column 2 to field 1. Column 0 is passed over, so the position is not set here.
void DataFile::readFields(sqlite3_stmt* stmt, Record& record,
                          const std::vector<FieldRef>& only) const
{
    for (int col = 1; col <= int(only.size()); ++col) {
        const FieldRef field = only[col - 1];
        const int at = field.index();
        if (isText(m_layout->field(field).type)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            record.setRawText(at, text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, col))
                                       : QString());
        } else {
            record.setRawNumber(at, sqlite3_column_int64(stmt, col));
        }
    }
}
