#include "platform/storage/FileLayout.h"

namespace {

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Long:
        return QStringLiteral("LONG");
    case FieldType::Byte:
        return QStringLiteral("BYTE");
    case FieldType::String:
        return QStringLiteral("STRING");
    case FieldType::CString:
        return QStringLiteral("CSTRING");
    case FieldType::Decimal:
        return QStringLiteral("DECIMAL");
    }
    return {};
}

QString kindName(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Primary:
        return QStringLiteral("PRIMARY");
    case KeyKind::Unique:
        return QStringLiteral("UNIQUE");
    case KeyKind::Duplicates:
        return QStringLiteral("DUP");
    }
    return {};
}

// Strips an optional "prefix:" in front of a name.
QString withoutPrefix(const QString& name, const QString& prefix)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return name;
    if (name.left(colon).compare(prefix, Qt::CaseInsensitive) != 0)
        return QString(); // another file's prefix never matches
    return name.mid(colon + 1);
}

} // namespace

QString FileLayout::fieldName(int field) const
{
    return prefix + QLatin1Char(':') + fields.at(field).name;
}

QString FileLayout::keyName(int key) const
{
    return prefix + QLatin1Char(':') + keys.at(key).name;
}

QString FileLayout::keyDescription(int key) const
{
    const QString& d = keys.at(key).description;
    return d.isEmpty() ? keyName(key) : d;
}

int FileLayout::fieldIndex(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    for (int i = 0; i < int(fields.size()); ++i)
        if (!bare.isEmpty() && fields[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FileLayout::keyIndex(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    for (int i = 0; i < int(keys.size()); ++i)
        if (!bare.isEmpty() && keys[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FileLayout::blobIndex(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    for (int i = 0; i < blobs.size(); ++i)
        if (!bare.isEmpty() && blobs[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FileLayout::offset(int field) const
{
    int at = 0;
    for (int i = 0; i < field; ++i)
        at += fields[i].width;
    return at;
}

int FileLayout::recordSize() const
{
    return offset(int(fields.size()));
}

int FileLayout::autoNumberField() const
{
    if (keys.empty() || keys[0].kind != KeyKind::Primary || keys[0].components.size() != 1)
        return -1;
    const int field = keys[0].components[0];
    return fields[field].type == FieldType::Long ? field : -1;
}

QStringList FileLayout::signature() const
{
    QStringList lines;
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldDef& f = fields[i];
        lines << QStringLiteral("FIELD|%1|%2|%3|%4")
                     .arg(fieldName(i).toUpper(), typeName(f.type))
                     .arg(f.width)
                     .arg(f.places);
    }
    for (int k = 0; k < int(keys.size()); ++k) {
        QStringList parts;
        for (int c : keys[k].components)
            parts << fieldName(c).toUpper();
        lines << QStringLiteral("KEY|%1|%2|NOCASE,OPT|%3")
                     .arg(keyName(k).toUpper(), kindName(keys[k].kind),
                          parts.join(QLatin1Char('+')));
    }
    for (const QString& b : blobs)
        lines << QStringLiteral("BLOB|%1").arg((prefix + QLatin1Char(':') + b).toUpper());
    return lines;
}
