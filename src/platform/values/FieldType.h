#pragma once

#include <QtGlobal>

// The types a record's fields are stored in. Every field of a record has one
// of them; BLOBs are kept apart from the record and are not a field type.
enum class FieldType : quint8 {
    Long,    // signed 32-bit integer; also every date (a day number)
    Byte,    // unsigned 8-bit integer
    String,  // STRING(n): n characters padded with blanks
    CString, // CSTRING(n): at most n-1 characters
    Decimal, // DECIMAL of b bytes with p places, an exact scaled integer
};

// Whether a field of this type holds text.
constexpr bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::CString;
}
