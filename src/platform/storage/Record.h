#pragma once

#include "platform/storage/FileLayout.h"
#include "platform/storage/Status.h"
#include "platform/values/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// A record buffer of one file: the values of its fields in layout order, its
// BLOBs, and the position (row) it was read from. Text is kept cut to the
// field's width; numbers are range-checked, never wrapped.
class Record
{
public:
    explicit Record(const FileLayout& layout);

    const FileLayout& layout() const { return *m_layout; }

    // Blanks every text, zeroes every number, empties the BLOBs and forgets the position.
    void clear();

    qint64 number(FieldRef field) const;   // LONG or BYTE (a DECIMAL gives its scaled integer)
    QString text(FieldRef field) const;    // without trailing blanks
    Decimal decimal(FieldRef field) const; // any numeric field, with the field's places
    QByteArray blob(int blob) const;

    // A STRING longer than its field is cut to the width, a CSTRING to width-1.
    void setText(FieldRef field, const QString& value);
    // Refused (ValueDoesNotFit, record unchanged) beyond LONG or BYTE range.
    Status setNumber(FieldRef field, qint64 value);
    // Refused beyond the field's digits or places: a value is never silently rounded.
    Status setDecimal(FieldRef field, const Decimal& value);
    void setBlob(int blob, const QByteArray& bytes);
    // A BLOB not read with the record (a list row) is unknown, and a write
    // of the record leaves the stored BLOB as it is.
    bool blobKnown(int blob) const { return blobAt(blob).known; }
    void forgetBlobs();

    // Generic access for views, conversions and tests: text fields as QString,
    // LONG and BYTE as qint64, DECIMAL as its plain text ("12.50").
    QVariant value(FieldRef field) const;
    Status setValue(FieldRef field, const QVariant& value);
    // By name ("dbo_comps:Comp_ID" or "Comp_ID"); EntryNotFound for an unknown name.
    Status setValue(const QString& fieldName, const QVariant& value);

    // Whether every component of a key is blank or zero (such a record is not in the key).
    bool keyIsBlank(KeyRef key) const;

    // The row this buffer was read from or written to; 0 for none.
    qint64 position() const { return m_position; }
    void setPosition(qint64 position) { m_position = position; }

    bool operator==(const Record& other) const;

    // Raw storage for the driver, by position: scaled integers and texts side by side.
    qint64 rawNumber(int index) const { return valueAt(size_t(index)).number; }
    void setRawNumber(int index, qint64 value) { valueFor(size_t(index)).number = value; }
    const QString& rawText(int index) const { return valueAt(size_t(index)).text; }
    // By value: taken over when read, and safe when another field of this
    // record gives it (a record may grow, moving its values).
    void setRawText(int index, QString value) { valueFor(size_t(index)).text = std::move(value); }

private:
    // The position of one of this record's fields; another file's is refused.
    size_t at(FieldRef field) const { return size_t(m_layout->indexOf(field)); }

    // Each field's value, text and number side by side.
    struct Value
    {
        QString text;
        qint64 number = 0;
        bool operator==(const Value& other) const
        {
            return number == other.number && text == other.text;
        }
    };
    // Each BLOB with whether it was read.
    struct Blob
    {
        QByteArray bytes;
        bool known = true;
    };
    const Value& valueAt(size_t index) const;
    // The value to set, the record grown to hold it.
    Value& valueFor(size_t index);
    const Blob& blobAt(int blob) const;

    const FileLayout* m_layout;
    // The values up to the last field set; the fields after it are blank. A
    // record made or cleared allocates nothing, and one of a few read fields
    // (a list's joined record) copies only as far as those: lists make,
    // copy and free records by the hundred for every page.
    std::vector<Value> m_values;
    // Made at the first BLOB set; until then every BLOB is empty, and known
    // unless forgotten.
    std::vector<Blob> m_blobs;
    bool m_blobsKnown = true;
    qint64 m_position = 0;
};
