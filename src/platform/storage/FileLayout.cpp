/*
 * Turns a file's declared fields, keys and BLOBs into checked positions, prefixed names, byte
 * offsets and the text lines of its stored form. Names asked for by ref pass through indexOf(),
 * where a mismatch ends the program, whereas a lookup by text reports an unknown name with an
 * empty result or -1. Offsets and sizes are summed from the field list on each call, so they
 * follow its current order and widths.
 */
#include "platform/storage/FileLayout.h"

namespace {

// These words go into the signature() lines, so changing one changes the stored form of every
// layout that has such a field.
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
    // With prefix "sta", "STA:FirstName" gives "FirstName" and a plain "FirstName" passes
    // unchanged; "sta:" leaves an empty string, which the lookups reject.
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return name;
    if (name.left(colon).compare(prefix, Qt::CaseInsensitive) != 0)
        return QString(); // another file's prefix never matches
    return name.mid(colon + 1);
}

} // namespace

namespace {

[[noreturn]] void refuse(const char* what, int index, int ofFile, const FileLayout& layout)
{
    qFatal("%s %d of file %d used with the layout of %s (file %d, %d fields, %d keys)", what, index,
           ofFile, qPrintable(layout.label), layout.file, layout.fieldCount(), layout.keyCount());
}

} // namespace

int FileLayout::indexOf(FieldRef field) const
{
    // The file is compared as well because a position alone proves nothing: field 2 of another
    // file may well be in range here.
    if (field.file() != file || field.index() < 0 || field.index() >= fieldCount())
        refuse("field", field.index(), field.file(), *this);
    return field.index();
}

int FileLayout::indexOf(KeyRef key) const
{
    if (key.file() != file || key.index() < 0 || key.index() >= keyCount())
        refuse("key", key.index(), key.file(), *this);
    return key.index();
}

QString FileLayout::fieldName(FieldRef f) const
{
    return prefix + QLatin1Char(':') + field(f).name;
}

QString FileLayout::keyName(KeyRef k) const
{
    return prefix + QLatin1Char(':') + key(k).name;
}

QString FileLayout::keyDescription(KeyRef k) const
{
    const QString& d = key(k).description;
    return d.isEmpty() ? keyName(k) : d;
}

std::optional<FieldRef> FileLayout::fieldNamed(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    // The first of several equal names wins. The emptiness test keeps a blank or wrongly prefixed
    // name from matching a field whose own name is empty.
    for (int i = 0; i < fieldCount(); ++i)
        if (!bare.isEmpty() && fields[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return fieldAt(i);
    return std::nullopt;
}

std::optional<KeyRef> FileLayout::keyNamed(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    for (int i = 0; i < keyCount(); ++i)
        if (!bare.isEmpty() && keys[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return keyAt(i);
    return std::nullopt;
}

int FileLayout::blobIndex(const QString& name) const
{
    const QString bare = withoutPrefix(name.trimmed(), prefix);
    for (int i = 0; i < blobs.size(); ++i)
        if (!bare.isEmpty() && blobs[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FileLayout::offset(FieldRef field) const
{
    int at = 0;
    // The condition calls indexOf() even for field 0, so a ref of another file is refused there
    // too. Widths of 4, 20 and 1 put field 2 at 24.
    for (int i = 0; i < indexOf(field); ++i)
        at += fields[i].width;
    return at;
}

int FileLayout::recordSize() const
{
    int size = 0;
    for (const FieldDef& f : fields)
        size += f.width;
    return size;
}

std::optional<FieldRef> FileLayout::autoNumberField() const
{
    // The test for no keys must come first, as keys[0] needs one. A primary key of two components
    // yields nothing.
    if (keys.empty() || keys[0].kind != KeyKind::Primary || keys[0].components.size() != 1)
        return std::nullopt;
    const FieldRef id = keys[0].components[0];
    if (field(id).type != FieldType::Long)
        return std::nullopt;
    return id;
}

QStringList FileLayout::signature() const
{
    QStringList lines;
    // Lines follow declaration order, so moving a field changes the signature even when its
    // definition stays the same.
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldDef& f = fields[i];
        lines << QStringLiteral("FIELD|%1|%2|%3|%4")
                     .arg(fieldName(fieldAt(i)).toUpper(), typeName(f.type))
                     .arg(f.width)
                     .arg(f.places);
    }
    for (int k = 0; k < keyCount(); ++k) {
        QStringList parts;
        // Component order is kept because it decides how the key sorts: with prefix P, a
        // Duplicates key K on A and B gives "KEY|P:K|DUP|NOCASE,OPT|P:A+P:B".
        for (FieldRef c : keys[k].components)
            parts << fieldName(c).toUpper();
        lines << QStringLiteral("KEY|%1|%2|NOCASE,OPT|%3")
                     .arg(keyName(keyAt(k)).toUpper(), kindName(keys[k].kind),
                          parts.join(QLatin1Char('+')));
    }
    for (const QString& b : blobs)
        lines << QStringLiteral("BLOB|%1").arg((prefix + QLatin1Char(':') + b).toUpper());
    return lines;
}
