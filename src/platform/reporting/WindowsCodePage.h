#pragma once

#include <QByteArray>
#include <QString>

// The Windows Western code page (1252) that metafile text records stand
// for: Latin-1 with the euro sign, dashes, curly quotes and a few letters
// in 0x80-0x9F.
namespace WindowsCodePage {

// Characters the code page lacks become '?'.
QByteArray fromUnicode(const QString& text);
// The five bytes the code page leaves open read as the control characters
// of the same number, as Windows reads them.
QString toUnicode(const char* bytes, qsizetype size);
inline QString toUnicode(const QByteArray& bytes)
{
    return toUnicode(bytes.constData(), bytes.size());
}

} // namespace WindowsCodePage
