#pragma once

#include "platform/values/FieldType.h"

#include <QString>
#include <QStringList>
#include <vector>

// One field of a record layout. Widths are the runtime's: STRING(n) and
// CSTRING(n) take n bytes, LONG 4, BYTE 1, DECIMAL the packed bytes.
struct FieldDef
{
    QString name; // without prefix, as "Comp_ID"
    FieldType type;
    int width;
    int places = 0;
};

enum class KeyKind { Primary, Unique, Duplicates };

// A key: its components are field indexes. Every key compares text without
// regard to case and leaves out records whose components are all blank or zero.
struct KeyDef
{
    QString name; // without prefix, as "KeyComp_ID"
    std::vector<int> components;
    KeyKind kind = KeyKind::Duplicates;
    QString description; // shown by the messages; the key's full name when empty
};

// The declaration of one data file: label, prefix, disk name, fields in their
// order, keys in their order (the first is the auto-numbered primary key) and
// BLOB fields. Everything else (offsets, the stored layout, SQL) derives from it.
struct FileLayout
{
    QString label;
    QString prefix;
    QString diskName; // relative to the current directory, with '/' separators
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    QStringList blobs; // BLOB names without prefix

    // "dbo_comps:Comp_ID" for field 1.
    QString fieldName(int field) const;
    QString keyName(int key) const;
    QString keyDescription(int key) const;
    // Field and key names match without regard to case, with or without prefix.
    int fieldIndex(const QString& name) const;
    int keyIndex(const QString& name) const;
    int blobIndex(const QString& name) const;
    int offset(int field) const;
    int recordSize() const;
    // The auto-numbered field: the single LONG component of a primary first key, or -1.
    int autoNumberField() const;
    // The stored form of the layout: one line per field, key and BLOB, names
    // in upper case with the prefix, as "FIELD|DBO_STA:FIRSTNAME|STRING|20|0".
    QStringList signature() const;
};
