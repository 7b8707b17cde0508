#pragma once

#include <QString>

// Fixed-length text as the record fields keep it.
namespace FixedText {

// STRING(n): at most n characters; a longer value is cut to the width.
QString cutToWidth(const QString& text, int width);
// CSTRING(n): at most n-1 characters, room being kept for the closing NUL.
QString cutToCString(const QString& text, int width);
// Removes trailing blanks, as values are compared and stored.
QString clip(const QString& text);
// Pads with blanks to exactly `width` characters (cutting a longer value).
QString padded(const QString& text, int width);
// Compares as keys do: without regard to letter case and trailing blanks.
int compareNoCase(const QString& a, const QString& b);
bool equalNoCase(const QString& a, const QString& b);

} // namespace FixedText
