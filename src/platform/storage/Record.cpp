/*
 * Holds one row in memory and converts between the forms in which its fields are read and set. The
 * field setters choose by the field's type in the layout and hand over to one another until one
 * stores a text or a scaled integer. Storage is sparse: values exist up to the last field set and
 * BLOBs from the first one set, and reads beyond that get shared blank values. Number checks come
 * before the store, so a refused number leaves the record as it was.
 */
#include "platform/storage/Record.h"

#include "platform/values/FixedText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

// Keeps a pointer to the layout, which therefore has to outlive the record and its copies.
Record::Record(const FileLayout& layout) : m_layout(&layout) {}

// An index past the stored values gives one shared blank, so reading never grows the record.
const Record::Value& Record::valueAt(size_t index) const
{
    static const Value blank;
    return index < m_values.size() ? m_values[index] : blank;
}

// Setting field 5 of an empty record makes six values, 0 to 4 blank. The reference holds only
// until the values are cleared or moved.
Record::Value& Record::valueFor(size_t index)
{
    if (index >= m_values.size()) {
        // One allocation, however many fields are set after this one.
        m_values.reserve(m_layout->fields.size());
        m_values.resize(index + 1);
    }
    return m_values[index];
}

// Until a BLOB is set there is no vector to check the index, so it is checked here against the
// layout. Once there is one, at() does it; a negative index becomes a huge size_t and throws as
// well.
const Record::Blob& Record::blobAt(int blob) const
{
    if (!m_blobs.empty())
        return m_blobs.at(size_t(blob));
    if (blob < 0 || blob >= m_layout->blobs.size())
        throw std::out_of_range("Record: no such BLOB");
    static const Blob known{QByteArray(), true};
    static const Blob unknown{QByteArray(), false};
    return m_blobsKnown ? known : unknown;
}

// The BLOBs become known and empty here, while forgetBlobs() makes them unknown.
void Record::clear()
{
    m_values.clear();
    m_blobs.clear();
    m_blobsKnown = true;
    m_position = 0;
}

qint64 Record::number(FieldRef field) const
{
    return valueAt(at(field)).number;
}

QString Record::text(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return FixedText::clip(valueAt(at(field)).text);
    if (f.type == FieldType::Decimal)
        return decimal(field).toString();
    return QString::number(valueAt(at(field)).number);
}

// A DECIMAL is stored as a scaled integer: 1250 in a field with two places is 12.50. Other numeric
// fields have no places.
Decimal Record::decimal(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    return Decimal(valueAt(at(field)).number, f.type == FieldType::Decimal ? f.places : 0);
}

QByteArray Record::blob(int blob) const
{
    return blobAt(blob).bytes;
}

// setText() and setValue() call each other, but only for the opposite kind of field, so the calls
// cannot go round in circles.
void Record::setText(FieldRef field, const QString& value)
{
    const FieldDef& f = m_layout->field(field);
    if (f.type == FieldType::CString)
        valueFor(at(field)).text = FixedText::clip(FixedText::cutToCString(value, f.width));
    else if (f.type == FieldType::String)
        valueFor(at(field)).text = FixedText::clip(FixedText::cutToWidth(value, f.width));
    else
        setValue(field, value)
            .ignore(); // like setNumber, a value that does not fit leaves the field
}

// LONG and BYTE are checked and then share the store at the end; the other types leave through
// their own setter. For a DECIMAL with two places, 12 is stored as 1200.
Status Record::setNumber(FieldRef field, qint64 value)
{
    const FieldDef& f = m_layout->field(field);
    switch (f.type) {
    case FieldType::Long:
        if (value < std::numeric_limits<qint32>::min() ||
            value > std::numeric_limits<qint32>::max())
            return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(field));
        break;
    case FieldType::Byte:
        if (value < 0 || value > 255)
            return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(field));
        break;
    case FieldType::Decimal:
        return setDecimal(field, Decimal(value, 0));
    case FieldType::String:
    case FieldType::CString:
        setText(field, QString::number(value));
        return {};
    }
    valueFor(at(field)).number = value;
    return {};
}

Status Record::setDecimal(FieldRef field, const Decimal& value)
{
    const FieldDef& f = m_layout->field(field);
    if (f.type != FieldType::Decimal) {
        if (isText(f.type)) {
            setText(field, value.toString());
            return {};
        }
        return setNumber(field, value.withPlaces(0).scaled());
    }
    // Compares the value with itself at the field's places to find lost digits. With two places
    // 12.5 becomes 12.50, is equal and is stored as 1250; 12.345 no longer matches and is refused.
    const Decimal stored = value.withPlaces(f.places);
    if (!stored.fitsBytes(f.width) || stored != value)
        return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(field));
    valueFor(at(field)).number = stored.scaled();
    return {};
}

void Record::setBlob(int blob, const QByteArray& bytes)
{
    if (m_blobs.empty()) {
        blobAt(blob); // refuses a BLOB the layout has not
        // The first BLOB set makes entries for all of them, each taking over the common known
        // state. After forgetBlobs(), setting one BLOB thus leaves the others unknown.
        m_blobs.assign(size_t(m_layout->blobs.size()), Blob{QByteArray(), m_blobsKnown});
    }
    m_blobs.at(size_t(blob)) = {bytes, true};
}

void Record::forgetBlobs()
{
    m_blobs.clear();
    m_blobsKnown = false;
}

QVariant Record::value(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return text(field);
    // Given as text so that the places survive: 12.50 does not turn into a floating-point number.
    if (f.type == FieldType::Decimal)
        return decimal(field).toString();
    return valueAt(at(field)).number;
}

Status Record::setValue(FieldRef field, const QVariant& value)
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type)) {
        setText(field, value.toString());
        return {};
    }
    // Blank input counts as zero for a numeric field, so an emptied entry is accepted. Input that
    // does not parse is refused before anything is stored.
    const QString typed = value.toString().trimmed();
    const auto parsed = Decimal::parse(typed.isEmpty() ? QStringLiteral("0") : typed,
                                       f.type == FieldType::Decimal ? f.places : 0);
    if (!parsed)
        return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(field));
    if (f.type == FieldType::Decimal)
        return setDecimal(field, *parsed);
    return setNumber(field, parsed->scaled());
}

Status Record::setValue(const QString& fieldName, const QVariant& value)
{
    const std::optional<FieldRef> field = m_layout->fieldNamed(fieldName);
    if (!field)
        return Status(ErrorCode::EntryNotFound, fieldName, m_layout->label);
    return setValue(*field, value);
}

// One filled component is enough to make the key not blank. Each component is judged by the half
// of its value that its type uses.
bool Record::keyIsBlank(KeyRef key) const
{
    for (FieldRef c : m_layout->key(key).components) {
        const Value& v = valueAt(at(c));
        if (isText(m_layout->field(c).type) ? !v.text.isEmpty() : v.number != 0)
            return false;
    }
    return true;
}

// Layouts are compared by address. The position and the known state of BLOBs do not count, so an
// unread BLOB equals an empty one. Going through valueAt() lets a record that stores three values
// equal one that stores ten, if the other seven are blank.
bool Record::operator==(const Record& other) const
{
    if (m_layout != other.m_layout)
        return false;
    for (size_t i = 0; i < std::max(m_values.size(), other.m_values.size()); ++i)
        if (!(valueAt(i) == other.valueAt(i)))
            return false;
    for (int b = 0; b < m_layout->blobs.size(); ++b)
        if (blobAt(b).bytes != other.blobAt(b).bytes)
            return false;
    return true;
}
