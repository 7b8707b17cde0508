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
// The form in which keys compare text: clipped and fully case-folded (every
// letter with case, accented letters too, and "ß" as "ss"). The files store
// it beside each text key field, so the stored order and these comparisons
// agree.
QString fold(const QString& text);
// Compares as keys do: without regard to letter case and trailing blanks,
// in the order of the folded text's code points.
int compareNoCase(const QString& a, const QString& b);
bool equalNoCase(const QString& a, const QString& b);

} // namespace FixedText
