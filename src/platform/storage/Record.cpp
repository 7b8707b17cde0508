#include "platform/storage/Record.h"

#include "platform/values/FixedText.h"

#include <algorithm>
#include <limits>

Record::Record(const FileLayout& layout)
    : m_layout(&layout), m_values(layout.fields.size()), m_blobs(layout.blobs.size())
{
}

void Record::clear()
{
    for (Value& v : m_values)
        v = Value();
    for (Blob& b : m_blobs)
        b = Blob();
    m_position = 0;
}

qint64 Record::number(FieldRef field) const
{
    return m_values[at(field)].number;
}

QString Record::text(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return FixedText::clip(m_values[at(field)].text);
    if (f.type == FieldType::Decimal)
        return decimal(field).toString();
    return QString::number(m_values[at(field)].number);
}

Decimal Record::decimal(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    return Decimal(m_values[at(field)].number, f.type == FieldType::Decimal ? f.places : 0);
}

QByteArray Record::blob(int blob) const
{
    return m_blobs.at(blob).bytes;
}

void Record::setText(FieldRef field, const QString& value)
{
    const FieldDef& f = m_layout->field(field);
    if (f.type == FieldType::CString)
        m_values[at(field)].text = FixedText::clip(FixedText::cutToCString(value, f.width));
    else if (f.type == FieldType::String)
        m_values[at(field)].text = FixedText::clip(FixedText::cutToWidth(value, f.width));
    else
        setValue(field, value)
            .ignore(); // like setNumber, a value that does not fit leaves the field
}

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
    m_values[at(field)].number = value;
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
    const Decimal stored = value.withPlaces(f.places);
    if (!stored.fitsBytes(f.width) || stored != value)
        return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(field));
    m_values[at(field)].number = stored.scaled();
    return {};
}

void Record::setBlob(int blob, const QByteArray& bytes)
{
    m_blobs.at(blob) = {bytes, true};
}

void Record::forgetBlobs()
{
    for (Blob& b : m_blobs)
        b = {QByteArray(), false};
}

QVariant Record::value(FieldRef field) const
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return text(field);
    if (f.type == FieldType::Decimal)
        return decimal(field).toString();
    return m_values[at(field)].number;
}

Status Record::setValue(FieldRef field, const QVariant& value)
{
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type)) {
        setText(field, value.toString());
        return {};
    }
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

bool Record::keyIsBlank(KeyRef key) const
{
    for (FieldRef c : m_layout->key(key).components) {
        if (isText(m_layout->field(c).type) ? !m_values[at(c)].text.isEmpty()
                                            : m_values[at(c)].number != 0)
            return false;
    }
    return true;
}

bool Record::operator==(const Record& other) const
{
    return m_layout == other.m_layout && m_values == other.m_values &&
           std::equal(m_blobs.begin(), m_blobs.end(), other.m_blobs.begin(), other.m_blobs.end(),
                      [](const Blob& a, const Blob& b) { return a.bytes == b.bytes; });
}
