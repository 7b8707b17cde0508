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
    bool blobKnown(int blob) const { return m_blobs.at(blob).known; }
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
    qint64 rawNumber(int index) const { return m_values[size_t(index)].number; }
    void setRawNumber(int index, qint64 value) { m_values[size_t(index)].number = value; }
    const QString& rawText(int index) const { return m_values[size_t(index)].text; }
    void setRawText(int index, const QString& value) { m_values[size_t(index)].text = value; }

private:
    // The position of one of this record's fields; another file's is refused.
    size_t at(FieldRef field) const { return size_t(m_layout->indexOf(field)); }

    const FileLayout* m_layout;
    // Each field's value, text and number side by side: one allocation per
    // record, which lists make and copy by the hundred for every page.
    struct Value
    {
        QString text;
        qint64 number = 0;
        bool operator==(const Value& other) const
        {
            return number == other.number && text == other.text;
        }
    };
    std::vector<Value> m_values;
    // Each BLOB with whether it was read, side by side: one allocation per copy.
    struct Blob
    {
        QByteArray bytes;
        bool known = true;
    };
    std::vector<Blob> m_blobs;
    qint64 m_position = 0;
};
