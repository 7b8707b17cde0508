#pragma once

#include <QColor>
#include <QString>

// Values the picture helpers share with the windows that hold them.
namespace ImageValues {

// A colour given as a long in the 0x00BBGGRR form; with bit 31 set the low
// 24 bits are the number of a system colour, resolved from the palette of the
// application as it is now.
QColor ResolveColor(quint32 colour);

// The extension of `path` (clipped to 260 characters) with its leading dot, as
// a file-name splitter gives it (".jpg"); empty when the last part has none.
QString FileExtension(const QString& path);

} // namespace ImageValues
