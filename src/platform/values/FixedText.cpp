#include "platform/values/FixedText.h"

#include <QStringList>

namespace FixedText {

namespace {
// Never splits a character that takes two UTF-16 units.
QString cutAt(const QString& text, qsizetype width)
{
    width = std::max<qsizetype>(width, 0);
    if (width > 0 && width < text.size() && text[width - 1].isHighSurrogate() &&
        text[width].isLowSurrogate())
        --width;
    return text.left(width);
}
} // namespace

QString cutToWidth(const QString& text, int width)
{
    return cutAt(text, width);
}

QString cutToCString(const QString& text, int width)
{
    return cutAt(text, width - 1);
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

namespace {
// Full case folding: a letter may fold to several ("ß" to "ss", "ﬁ" to
// "fi"), which the library's folding, one character for one, leaves alone.
// Its upper case spells such letters out ("SS", "FI") and the lower case and
// folding after it bring every letter back to its folded form; the simple
// folding first lets a capital that upper-cases to itself ("ẞ") in.
QString foldFully(const QString& text)
{
    return text.toCaseFolded().toUpper().toLower().toCaseFolded();
}
} // namespace

QString fold(const QString& text)
{
    const QString clipped = clip(text);
    bool ascii = true;
    for (QChar c : clipped)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return clipped.toCaseFolded();
    // Dotless "ı" alone has an upper case ("I") that folds to another letter.
    constexpr char16_t dotless = u'\u0131';
    if (!clipped.contains(QChar(dotless)))
        return foldFully(clipped);
    QStringList parts = clipped.split(QChar(dotless));
    for (QString& part : parts)
        part = foldFully(part);
    return parts.join(QChar(dotless));
}

int compareNoCase(const QString& a, const QString& b)
{
    // UTF-8 bytes order as code points do, and as the stored folded keys.
    const int c = fold(a).toUtf8().compare(fold(b).toUtf8());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalNoCase(const QString& a, const QString& b)
{
    return compareNoCase(a, b) == 0;
}

} // namespace FixedText
