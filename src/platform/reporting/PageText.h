#pragma once

#include <QByteArray>
#include <QString>

// The characters of a page's text records. Text the Windows Western code
// page holds is written in it, as every reader of metafiles expects; text
// with a character the code page lacks (a Greek letter, a Chinese name) is
// written as UTF-8 behind the UTF-8 byte order mark, so that the page keeps
// every character a form accepts instead of printing '?'. The pages' own
// readers (the player, the text copy) read both.
namespace PageText {

QByteArray encode(const QString& text);
QString decode(const char* bytes, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

} // namespace PageText
