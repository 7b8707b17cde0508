#include "platform/reporting/PageText.h"

#include "platform/reporting/WindowsCodePage.h"

namespace {

constexpr char Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype MarkSize = 3;

bool marked(const char* bytes, qsizetype size)
{
    return size >= MarkSize && QByteArrayView(bytes, MarkSize) == QByteArrayView(Mark, MarkSize);
}

} // namespace

namespace PageText {

QByteArray encode(const QString& text)
{
    const QByteArray western = WindowsCodePage::fromUnicode(text);
    // The code page holds the text when it reads back the same; text that
    // would begin with the mark's own three letters is marked too, so that
    // it is not taken for marked text.
    if (WindowsCodePage::toUnicode(western) == text && !marked(western.constData(), western.size()))
        return western;
    return QByteArray(Mark, MarkSize) + text.toUtf8();
}

QString decode(const char* bytes, qsizetype size)
{
    if (marked(bytes, size))
        return QString::fromUtf8(bytes + MarkSize, size - MarkSize);
    return WindowsCodePage::toUnicode(bytes, size);
}

} // namespace PageText
