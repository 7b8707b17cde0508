/*
 * Converts text to and from single-byte code page 1252: both directions share one table for 0x80
 * to 0x9F, and other bytes equal their Unicode number.
 */
#include "platform/reporting/WindowsCodePage.h"

#include <QList>
#include <algorithm>
#include <iterator>

namespace {

// 0x80 to 0x9F; the open places keep their own number.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

namespace WindowsCodePage {

QByteArray fromUnicode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Whole code points, so a character outside the 16-bit range gives one '?', not two.
    for (const char32_t u : QStringView(text).toUcs4()) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        // The euro sign stands at index 0 and so becomes 0x80.
        const auto* found = std::find(std::begin(High), std::end(High), u);
        bytes.append(found == std::end(High) ? '?' : char(0x80 + (found - std::begin(High))));
    }
    return bytes;
}

QString toUnicode(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned first, as a plain char may be negative from 0x80 up.
        const auto b = quint8(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace WindowsCodePage
