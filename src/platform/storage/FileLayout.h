#pragma once

#include "platform/storage/FieldRef.h"
#include "platform/values/FieldType.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One field of a record layout. Widths are the bytes the field takes in a
// stored record: STRING(n) and CSTRING(n) n, LONG 4, BYTE 1, DECIMAL its
// packed bytes.
struct FieldDef
{
    QString name; // without prefix, as "Comp_ID"
    FieldType type;
    int width;
    int places = 0;
};

enum class KeyKind { Primary, Unique, Duplicates };

// A key: its components are fields of its file. Every key compares text without
// regard to case and leaves out records whose components are all blank or zero.
struct KeyDef
{
    QString name; // without prefix, as "KeyComp_ID"
    std::vector<FieldRef> components;
    KeyKind kind = KeyKind::Duplicates;
    QString description; // shown by the messages; the key's full name when empty
};

// The declaration of one data file: label, prefix, disk name, fields in their
// order, keys in their order (the first is the auto-numbered primary key) and
// BLOB fields. Everything else (offsets, the stored layout, SQL) derives from it.
struct FileLayout
{
    int file = NoFile; // which file this is: its FileId, or NoFile
    QString label;
    QString prefix;
    QString diskName; // relative to the current directory, with '/' separators
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    QStringList blobs; // BLOB names without prefix

    // The field or key at a position, for code that walks the layout.
    FieldRef fieldAt(int index) const { return FieldRef::at(file, index); }
    KeyRef keyAt(int index) const { return KeyRef::at(file, index); }
    int fieldCount() const { return int(fields.size()); }
    int keyCount() const { return int(keys.size()); }
    // The position of a field or key of this file. One of another file, or
    // past the end, is a fault of the program: it ends with a message naming
    // both files, in every build.
    int indexOf(FieldRef field) const;
    int indexOf(KeyRef key) const;
    const FieldDef& field(FieldRef field) const { return fields[size_t(indexOf(field))]; }
    const KeyDef& key(KeyRef key) const { return keys[size_t(indexOf(key))]; }

    // "dbo_comps:Comp_ID" for field 1.
    QString fieldName(FieldRef field) const;
    QString keyName(KeyRef key) const;
    QString keyDescription(KeyRef key) const;
    // Field and key names match without regard to case, with or without prefix.
    std::optional<FieldRef> fieldNamed(const QString& name) const;
    std::optional<KeyRef> keyNamed(const QString& name) const;
    int blobIndex(const QString& name) const;
    int offset(FieldRef field) const;
    int recordSize() const;
    // The auto-numbered field: the single LONG component of a primary first key.
    std::optional<FieldRef> autoNumberField() const;
    // The stored form of the layout: one line per field, key and BLOB, names
    // in upper case with the prefix, as "FIELD|DBO_STA:FIRSTNAME|STRING|20|0".
    QStringList signature() const;
};
