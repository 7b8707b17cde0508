#include "platform/values/FixedText.h"

namespace FixedText {

QString cutToWidth(const QString& text, int width)
{
    return text.left(std::max(width, 0));
}

QString cutToCString(const QString& text, int width)
{
    return text.left(std::max(width - 1, 0));
}

QString clip(const QString& text)
{
    // Fields read back from a C string may carry NUL padding as well.
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == QChar(0)))
        --n;
    return text.left(n);
}

QString padded(const QString& text, int width)
{
    return cutToWidth(text, width).leftJustified(std::max(width, 0), u' ');
}

int compareNoCase(const QString& a, const QString& b)
{
    const int c = QString::compare(clip(a), clip(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalNoCase(const QString& a, const QString& b)
{
    return compareNoCase(a, b) == 0;
}

} // namespace FixedText
