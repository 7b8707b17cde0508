/*
 * Turns a picture spec such as "@n10.2" into a kind, a size, flags and a display width, then
 * formats stored values and reads typed ones by them. parse settles these fields once, and the
 * other methods switch on the kind. Numbers are worked on as scaled 128-bit integers. Typed dates
 * and times are first split into runs of digits and letters, then matched to the order that the
 * style displays, with month names in English and in the system's language. Formatting answers
 * with empty text or a row of "#" when it cannot show a value; reading answers with nothing.
 */
#include "platform/values/Picture.h"

#include "platform/values/DayDate.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <limits>

namespace {

using Wide = __int128;

constexpr int MaxDigits = 18; // what a qint64 holds in full
// parse refuses styles above these two, which keeps the table lookups in dateWidth and timeWidth
// in range. A new style needs a width there, a case in the formatting switch and, for a date, its
// order in dateOrder.
constexpr int LastDateStyle = 18;
constexpr int LastTimeStyle = 8;

// The fixed styles write these names whatever the system's language is, and their first three
// letters serve as the short form.
const char* const MonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
const char* const DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// With at most 18 places, rescale multiplies a 64-bit value of up to about 9.2e18 by at most
// 10^18. The product, about 9.2e36, stays below the 1.7e38 that Wide can hold.
Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The decimal digits of `v` (not negative; zero has one), written at the end
// of `digits`; returns how many.
int decimalDigits(Wide v, char16_t (&digits)[40])
{
    // The last digit lands in digits[39], so callers find the digit i places from the right at
    // digits[39 - i]. A Wide has at most 39 digits, so 40 characters are enough.
    int at = 40;
    const Wide narrow = Wide(std::numeric_limits<quint64>::max());
    while (v > narrow) {
        digits[--at] = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    // The rest in 64 bits, which divide without a library call.
    quint64 n = quint64(v);
    // The test comes after the first digit so that zero still gives one "0".
    do
        digits[--at] = char16_t(u'0' + int(n % 10));
    while ((n /= 10) > 0);
    return 40 - at;
}

// The value at `places` places, rounded half away from zero when it has more.
Wide rescale(const Decimal& value, int places)
{
    const Wide s = value.scaled();
    if (value.places() <= places)
        return s * power10(places - value.places());
    // Division cuts toward zero and the remainder keeps the sign of s. 12.345 at 2 places: s is
    // 12345, unit 10, q 1234 and r 5; 2 * 5 reaches 10, so q becomes 1235. For -12.345 the same
    // steps give -1235.
    const Wide unit = power10(value.places() - places);
    Wide q = s / unit;
    const Wide r = s % unit;
    if (2 * (r < 0 ? -r : r) >= unit)
        q += s < 0 ? -1 : 1;
    return q;
}

// Three digits need no separator, four need (4 - 1) / 3 = 1, and seven need 2.
int groupSeparators(int digits, bool grouping)
{
    return grouping && digits > 1 ? (digits - 1) / 3 : 0;
}

// Pads but does not cut, so a year has to be reduced with % 100 before it comes here.
QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

// QChar::isDigit would also take digits of other scripts, which a picture spec does not use.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads an unsigned run of ASCII digits at `pos`; -1 when there is none or
// it is too long to mean anything here.
int readNumber(const QString& s, qsizetype& pos, int maxDigits)
{
    // pos moves past the whole run even when the answer is -1. Callers pass at most 9 for
    // maxDigits, which keeps toInt within an int.
    const qsizetype start = pos;
    while (pos < s.size() && isAsciiDigit(s[pos]))
        ++pos;
    if (pos == start || pos - start > maxDigits)
        return -1;
    return s.mid(start, pos - start).toInt();
}

// Typed dates and times are read as runs of digits and runs of letters;
// everything else separates them.
struct Tokens
{
    // Digits stay text because their count matters later: "07" and "2007" are different kinds of
    // year. How numbers and words were interleaved is lost: "5 Mar 2026" gives the numbers 5 and
    // 2026 and the word "Mar".
    QStringList numbers;
    QStringList words;
};

// Letters with their combining marks, so that scripts that write vowels
// as marks keep a word in one piece.
bool isWordChar(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Digits of other scripts, as the system formats may show them, read as
// their ASCII digits.
Tokens tokenize(const QString& text)
{
    Tokens t;
    QString current;
    enum { None, Digits, Letters } mode = None;
    auto flush = [&] {
        if (mode == Digits)
            t.numbers << current;
        else if (mode == Letters)
            t.words << current;
        current.clear();
        mode = None;
    };
    for (const QChar c : text) {
        const auto want = c.isDigit() ? Digits : (isWordChar(c) ? Letters : None);
        // A change between digits and letters ends a run even without a separator, so "5:07pm"
        // gives 5, 07 and "pm".
        if (want != mode)
            flush();
        mode = want;
        if (want == Digits)
            current += QChar(u'0' + c.digitValue());
        else if (want == Letters)
            current += c;
    }
    // The last run has no character after it that would end it.
    flush();
    return t;
}

// Brings system names into the form tokenize gives typed words, so that a short name written with
// a dot can still match.
QString lettersOnly(const QString& s)
{
    QString out;
    for (const QChar c : s)
        if (isWordChar(c))
            out += c;
    return out;
}

// The words a system format writes as they are ("de", "г", "年"): quoted
// text and letters that are not among its `patternLetters`.
QStringList formatWords(const QString& format, const QString& patternLetters)
{
    // Quotes and pattern letters become blanks rather than vanish, which keeps neighbouring words
    // apart: "d 'de' MMMM" leaves just "de".
    QString literal;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            literal += u' ';
        } else if (!quoted && patternLetters.contains(c)) {
            literal += u' ';
        } else {
            literal += c;
        }
    }
    return tokenize(literal).words;
}

QStringList withoutWords(QStringList words, const QStringList& ignored)
{
    words.removeIf([&](const QString& w) { return ignored.contains(w, Qt::CaseInsensitive); });
    return words;
}

// Index (1-based) of the name `word` stands for: an exact match, or else a
// prefix of at least three letters that fits one name only. 0 when none.
int matchName(const QString& word, const QList<QStringList>& namesByIndex)
{
    // Exact matches are sought through the whole list before any prefix, so a short name that also
    // begins a longer one is not taken as ambiguous.
    for (int i = 0; i < namesByIndex.size(); ++i)
        for (const QString& name : namesByIndex[i])
            if (word.compare(name, Qt::CaseInsensitive) == 0)
                return i + 1;
    if (word.size() < 3)
        return 0;
    int found = 0;
    for (int i = 0; i < namesByIndex.size(); ++i)
        for (const QString& name : namesByIndex[i])
            if (name.startsWith(word, Qt::CaseInsensitive)) {
                // Several spellings of one month share an index and do not clash. A prefix that
                // fits a second index is ambiguous and gives 0, whereas "Sept" fits September
                // alone and gives 9.
                if (found != 0 && found != i + 1)
                    return 0;
                found = i + 1;
            }
    return found;
}

// English names are tried first for the English pictures, the system's
// first for the system formats, so that "Mar" cannot be read as a system
// month that starts the same way.
int monthFromName(const QString& word, bool systemFirst)
{
    const QLocale locale = QLocale::system();
    QList<QStringList> english;
    QList<QStringList> system;
    for (int m = 1; m <= 12; ++m) {
        const QString name = QString::fromLatin1(MonthNames[m - 1]);
        english << QStringList{name, name.left(3)};
        // Some languages inflect a month's name inside a date, so both that form and the
        // standalone one are accepted, each long and short.
        system << QStringList{lettersOnly(locale.monthName(m, QLocale::LongFormat)),
                              lettersOnly(locale.monthName(m, QLocale::ShortFormat)),
                              lettersOnly(locale.standaloneMonthName(m, QLocale::LongFormat)),
                              lettersOnly(locale.standaloneMonthName(m, QLocale::ShortFormat))};
    }
    // A word that the first list does not know, or finds ambiguous, gets a second try in the other
    // language.
    const int first = matchName(word, systemFirst ? system : english);
    return first != 0 ? first : matchName(word, systemFirst ? english : system);
}

// Tells only whether the word is a weekday; whether it is the right one for the date is not
// checked. English short forms such as "Tue" match as prefixes of three letters.
bool isDayName(const QString& word)
{
    const QLocale locale = QLocale::system();
    QList<QStringList> names;
    for (int d = 0; d < 7; ++d) {
        // DayNames starts with Sunday at 0, while QLocale counts Monday as 1 and Sunday as 7.
        const int isoDay = d == 0 ? 7 : d;
        names << QStringList{QString::fromLatin1(DayNames[d]),
                             lettersOnly(locale.dayName(isoDay, QLocale::LongFormat)),
                             lettersOnly(locale.dayName(isoDay, QLocale::ShortFormat))};
    }
    return matchName(word, names) != 0;
}

enum class Part { Day, Month, Year };

// The order of day, month and year in a QLocale date format; weekday names
// ("ddd", "dddd") and quoted text do not count.
QList<Part> localeOrder(const QString& format)
{
    // "dddd, MMMM d, yyyy" gives month, day, year: the run of four d's is a weekday and is
    // skipped, the single d is the day.
    QList<Part> order;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || (c != u'd' && c != u'M' && c != u'y'))
            continue;
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        const Part part = c == u'd' ? Part::Day : (c == u'M' ? Part::Month : Part::Year);
        if (!(c == u'd' && n >= 3) && !order.contains(part))
            order << part;
        // Skips the rest of the run; the loop's own ++i then moves on to the next character.
        i += n - 1;
    }
    // Without all three parts the format cannot tell the order, so year, month, day is assumed.
    if (order.size() != 3)
        return {Part::Year, Part::Month, Part::Day};
    return order;
}

// These orders have to agree with what formatDate writes for the same style, or a displayed date
// would be read back with its parts exchanged.
QList<Part> dateOrder(int style)
{
    using enum Part;
    switch (style) {
    case 1:
    case 2:
    case 3:
    case 4:
        return {Month, Day, Year};
    case 5:
    case 6:
    case 7:
    case 8:
        return {Day, Month, Year};
    case 13:
    case 14:
        return {Month, Year};
    case 15:
    case 16:
        return {Year, Month};
    case 17:
        return localeOrder(QLocale::system().dateFormat(QLocale::ShortFormat));
    case 18:
        return localeOrder(QLocale::system().dateFormat(QLocale::LongFormat));
    // Of the styles that parse lets through, this leaves 9 to 12, which begin with the year.
    default:
        return {Year, Month, Day};
    }
}

// The window runs from 1950 to 2049: 49 is read as 2049 and 50 as 1950.
int twoDigitYear(int yy)
{
    return yy < 50 ? 2000 + yy : 1900 + yy;
}

// Reads a date typed with day, month and year in `order`; a month may be
// given by name and a weekday name is passed over.
std::optional<qint32> readDate(const QString& typed, const QList<Part>& order,
                               const QStringList& ignoredWords, bool systemFirst)
{
    const Tokens tokens = tokenize(typed);
    // Zero means that no month name has been seen yet; a second month name makes the date
    // unreadable.
    int month = 0;
    for (const QString& word : withoutWords(tokens.words, ignoredWords)) {
        // The month is tried before the weekday, so a word that could be either counts as the
        // month.
        if (const int m = monthFromName(word, systemFirst)) {
            if (month != 0)
                return std::nullopt;
            month = m;
        } else if (!isDayName(word)) {
            return std::nullopt;
        }
    }

    // A month given by name is no longer expected among the numbers: "Mar 5, 2026" in month, day,
    // year order leaves day and year for 5 and 2026.
    QList<Part> numeric = order;
    if (month != 0)
        numeric.removeAll(Part::Month);

    // Digits typed without separators ("122126", "20261221") are split in
    // the picture's order: two digits each, the rest for the year.
    QStringList numbers = tokens.numbers;
    if (numbers.size() == 1 && numeric.size() > 1) {
        const QString all = numbers.first();
        // "122126" with three parts leaves 6 - 4 = 2 digits for the year and splits into 12, 21
        // and 26; "20261221" leaves 4. "12126" would leave one digit and is refused.
        const qsizetype yearDigits = all.size() - 2 * (numeric.size() - 1);
        if (yearDigits != 2 && yearDigits != 4)
            return std::nullopt;
        numbers.clear();
        qsizetype pos = 0;
        for (const Part part : numeric) {
            const qsizetype n = part == Part::Year ? yearDigits : 2;
            numbers << all.mid(pos, n);
            pos += n;
        }
    }
    if (numbers.size() != numeric.size())
        return std::nullopt;

    // Pictures without a day keep this 1, so "3/26" typed for style 13 becomes March 1, 2026.
    int day = 1;
    int year = 0;
    for (qsizetype i = 0; i < numeric.size(); ++i) {
        const QString& n = numbers[i];
        switch (numeric[i]) {
        case Part::Day:
            if (n.size() > 2)
                return std::nullopt;
            day = n.toInt();
            break;
        case Part::Month:
            if (n.size() > 2)
                return std::nullopt;
            month = n.toInt();
            break;
        case Part::Year:
            if (n.size() > 4)
                return std::nullopt;
            // The number of digits typed decides, not the value: "26" means 2026, but "0026" stays
            // the year 26.
            year = n.size() <= 2 ? twoDigitYear(n.toInt()) : n.toInt();
            break;
        }
    }
    // QDate turns down what the digit counts let through, such as month 13 or February 30.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return DayDate::fromDate(date);
}

// The system's time formats without the time zone: a clock value has none,
// and a zone name shown after it could not be read back.
QString systemTimeFormat(QLocale::FormatType format)
{
    QString f = QLocale::system().timeFormat(format);
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == u'\'')
            quoted = !quoted;
        if (quoted || f[i] != u't')
            continue;
        // The zone goes with the separators before it ("ss (t)" -> "ss"), or
        // after it when it leads the format.
        qsizetype from = i;
        qsizetype to = i + 1;
        while (from > 0 && !f[from - 1].isLetterOrNumber() && f[from - 1] != u'\'')
            --from;
        while (to < f.size() && (f[to] == u')' || f[to] == u']'))
            ++to;
        // With the zone at the front there were no separators before it to remove, so those after
        // it go, up to the next letter, digit or quote.
        if (from == 0)
            while (to < f.size() && !f[to].isLetterOrNumber() && f[to] != u'\'')
                ++to;
        f.remove(from, to - from);
        // The text has closed up, so the loop must go on at from, where the next character now
        // stands. When from is 0, i becomes -1 for a moment and ++i brings it back to 0.
        i = from - 1;
    }
    return f;
}

// The widest text the system formats give, found once by trying dates with
// every month and weekday, and times with every hour.
int systemDateWidth(QLocale::FormatType format)
{
    int width = 0;
    const QLocale locale = QLocale::system();
    // Seven days in a row pair each month with each weekday, and days from 22 on have two digits,
    // as the widest dates do.
    for (int m = 1; m <= 12; ++m)
        for (int d = 22; d <= 28; ++d)
            width = std::max(width, int(locale.toString(QDate(2000, m, d), format).size()));
    return width;
}

int systemTimeWidth(QLocale::FormatType format)
{
    int width = 0;
    const QLocale locale = QLocale::system();
    // All hours are tried because their digits and the AM or PM text may differ in length; 59
    // gives minutes and seconds two digits.
    for (int h = 0; h < 24; ++h)
        width = std::max(width,
                         int(locale.toString(QTime(h, 59, 59), systemTimeFormat(format)).size()));
    return width;
}

int dateWidth(int style)
{
    // Both system widths are measured at the first call, whatever the style, and kept for the rest
    // of the run, since each takes 84 formatted dates.
    static const int shortWidth = systemDateWidth(QLocale::ShortFormat);
    static const int longWidth = systemDateWidth(QLocale::LongFormat);
    // Indexed by style, with 0 unused. Each entry is the widest text of its style: style 4 needs
    // 18 for "September 22, 2026".
    static constexpr int widths[] = {0, 8, 10, 11, 18, 8, 10, 9, 11, 8, 10, 6, 8, 5, 7, 5, 7};
    if (style == 17)
        return shortWidth;
    if (style == 18)
        return longWidth;
    return widths[style];
}

int timeWidth(int style)
{
    static const int shortWidth = systemTimeWidth(QLocale::ShortFormat);
    static const int longWidth = systemTimeWidth(QLocale::LongFormat);
    // Indexed like the date widths: style 3 needs 7 for "12:59PM" and style 6 needs 10 for
    // "12:59:59PM".
    static constexpr int widths[] = {0, 5, 4, 7, 8, 6, 10};
    if (style == 7)
        return shortWidth;
    if (style == 8)
        return longWidth;
    return widths[style];
}

} // namespace

std::optional<Picture> Picture::parse(const QString& spec)
{
    QString s = spec.trimmed();
    if (s.startsWith(u'@'))
        s.remove(0, 1);
    if (s.isEmpty())
        return std::nullopt;

    Picture p;
    // Keeps the spec as the caller wrote it, with its "@" and blanks; the parsing below works on
    // the trimmed copy.
    p.m_spec = spec;
    const QChar kind = s[0].toUpper();
    qsizetype pos = 1;
    // A '0' is a flag only when a number follows it ("n03", "D02").
    auto zeroFlag = [&] {
        if (pos + 1 < s.size() && s[pos] == u'0' && isAsciiDigit(s[pos + 1])) {
            ++pos;
            return true;
        }
        return false;
    };

    if (kind == u'N') {
        p.m_kind = Kind::Number;
        // Flags may come in any order. A second "$" is not taken as a flag: it ends the loop,
        // readNumber finds no digit there, and the spec is refused.
        for (bool more = true; more && pos < s.size();) {
            const QChar c = s[pos];
            if (c == u'$' && !p.m_currency) {
                p.m_currency = true;
                ++pos;
            } else if (c == u'-' && !p.m_leadingMinus) {
                p.m_leadingMinus = true;
                ++pos;
            } else if (c == u'_' && p.m_grouping) {
                p.m_grouping = false;
                ++pos;
            } else if (!p.m_zeroFill && zeroFlag()) {
                p.m_zeroFill = true;
            } else {
                more = false;
            }
        }
        // The size counts all digits, decimals included, so "n10.2" has 8 before the point and 2
        // after it.
        p.m_size = readNumber(s, pos, 2);
        if (p.m_size < 1 || p.m_size > MaxDigits)
            return std::nullopt;
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            p.m_places = readNumber(s, pos, 2);
            if (p.m_places < 0 || p.m_places > p.m_size)
                return std::nullopt;
        }
        if (pos < s.size() && s[pos].toUpper() == u'B') {
            p.m_blankWhenZero = true;
            ++pos;
        }
        // The width has room for the point, the separators and the flagged signs. "n10.2" with
        // grouping needs 10 + 1 + 2 = 13, as in "12,345,678.90".
        const int intDigits = p.m_size - p.m_places;
        p.m_width = p.m_size + (p.m_places > 0 ? 1 : 0) + groupSeparators(intDigits, p.m_grouping) +
                    (p.m_currency ? 1 : 0) + (p.m_leadingMinus ? 1 : 0);
    } else if (kind == u'S') {
        p.m_kind = Kind::Text;
        p.m_size = readNumber(s, pos, 9);
        if (p.m_size < 1)
            return std::nullopt;
        p.m_width = p.m_size;
    } else if (kind == u'D' || kind == u'T') {
        p.m_kind = kind == u'D' ? Kind::Date : Kind::Time;
        p.m_zeroFill = zeroFlag();
        p.m_size = readNumber(s, pos, 2);
        const int last = kind == u'D' ? LastDateStyle : LastTimeStyle;
        if (p.m_size < 1 || p.m_size > last)
            return std::nullopt;
        // Has to follow the range check, because the style is used as a table index.
        p.m_width = kind == u'D' ? dateWidth(p.m_size) : timeWidth(p.m_size);
    } else {
        return std::nullopt;
    }
    // Anything left over, as in "s20x", makes the whole spec invalid.
    if (pos != s.size())
        return std::nullopt;
    return p;
}

// For specs that are known to be valid: a bad one stops a debug build, while a release build goes
// on with a default Picture.
Picture Picture::of(const QString& spec)
{
    const std::optional<Picture> p = parse(spec);
    Q_ASSERT_X(p, "Picture::of", qPrintable(spec));
    return p.value_or(Picture());
}

int Picture::width() const
{
    return m_width;
}

QString Picture::formatNumber(const Decimal& value) const
{
    // format sends just the Number kind back here, so the two methods cannot call each other
    // endlessly.
    if (m_kind != Kind::Number)
        return format(value);
    // Rounding comes before the test for zero, so 0.004 at 2 places counts as zero and is left
    // blank when the picture asks for that.
    const Wide scaled = rescale(value, m_places);
    if (scaled == 0 && m_blankWhenZero)
        return QString();

    const bool negative = scaled < 0;
    const Wide magnitude = negative ? -scaled : scaled;
    const Wide unit = power10(m_places);
    const Wide integer = magnitude / unit;
    const int intDigits = m_size - m_places;
    const auto overflow = [this] { return QString(m_width, u'#'); };

    // With no integer positions ("N2.2") a zero integer part is not shown.
    char16_t integerDigits[40];
    const int digits = integer == 0 && intDigits == 0 ? 0 : decimalDigits(integer, integerDigits);
    if (digits > intDigits)
        return overflow();
    // Counted from the digits the value really has; positions filled with zeros add no separators.
    const int commas = groupSeparators(digits, m_grouping);
    const int zeros = m_zeroFill ? intDigits - digits : 0;
    // The writes below run backwards through exactly m_width characters without a check of their
    // own, so the length must be known first. For "n5.2" the width is 6: -12.34 takes 1 + 2 + 3 =
    // 6 and fits, -123.45 takes 7 and shows "######".
    const int length = int(negative) + int(m_currency) + zeros + digits + commas +
                       (m_places > 0 ? 1 + m_places : 0);
    // A sign the picture has no room for must not be dropped.
    if (length > m_width)
        return overflow();

    // Right-justified, filled from the right in one allocation: a list
    // formats a number for every row it shows.
    QString text(m_width, u' ');
    char16_t* at = reinterpret_cast<char16_t*>(text.data()) + m_width;
    if (m_places > 0) {
        char16_t fractionDigits[40];
        // The remainder has lost its leading zeros: 1.05 leaves 5, which is one digit, and the
        // loop supplies the "0" before it.
        const int n = decimalDigits(magnitude % unit, fractionDigits);
        for (int i = 0; i < m_places; ++i)
            *--at = i < n ? fractionDigits[39 - i] : u'0';
        *--at = u'.';
    }
    for (int i = 0; i < digits; ++i) {
        if (commas > 0 && i > 0 && i % 3 == 0)
            *--at = u',';
        *--at = integerDigits[39 - i];
    }
    for (int i = 0; i < zeros; ++i)
        *--at = u'0';
    // Writing goes leftwards, so the sign, written last, stands before the currency: "-$12.00".
    if (m_currency)
        *--at = u'$';
    if (negative)
        *--at = u'-';
    return text;
}

QString Picture::formatDate(qint32 dayNumber) const
{
    // The "no date" value and all below it show as empty text, which parseDate reads back as
    // NoDate.
    if (m_kind != Kind::Date || dayNumber <= DayDate::NoDate)
        return QString();
    const QDate date = DayDate::toDate(dayNumber);
    if (!date.isValid())
        return QString();

    const int m = date.month();
    const int d = date.day();
    // The zero flag affects month and day; a short year has two digits in any case.
    const QString mm = m_zeroFill ? twoDigits(m) : QString::number(m);
    const QString dd = m_zeroFill ? twoDigits(d) : QString::number(d);
    const QString yy = twoDigits(date.year() % 100);
    const QString yyyy = QString::number(date.year());
    const QString month = QString::fromLatin1(MonthNames[m - 1]);
    const QString mon = month.left(3);
    const QChar slash = u'/';

    switch (m_size) {
    case 1:
        return mm + slash + dd + slash + yy;
    case 2:
        return mm + slash + dd + slash + yyyy;
    case 3:
        return mon + u' ' + dd + u',' + yyyy;
    case 4:
        return month + u' ' + dd + QStringLiteral(", ") + yyyy;
    case 5:
        return dd + slash + mm + slash + yy;
    case 6:
        return dd + slash + mm + slash + yyyy;
    case 7:
        return dd + u' ' + mon + u' ' + yy;
    case 8:
        return dd + u' ' + mon + u' ' + yyyy;
    case 9:
        return yy + slash + mm + slash + dd;
    case 10:
        return yyyy + slash + mm + slash + dd;
    // Styles 11 and 12 have no separators, so month and day are padded even without the zero flag;
    // readDate relies on this to split "260305".
    case 11:
        return yy + twoDigits(m) + twoDigits(d);
    case 12:
        return yyyy + twoDigits(m) + twoDigits(d);
    case 13:
        return mm + slash + yy;
    case 14:
        return mm + slash + yyyy;
    case 15:
        return yy + slash + mm;
    case 16:
        return yyyy + slash + mm;
    // The system styles take the whole text from the locale, so the zero flag has no effect on
    // them.
    case 17:
        return QLocale::system().toString(date, QLocale::ShortFormat);
    case 18:
        return QLocale::system().toString(date, QLocale::LongFormat);
    }
    return QString();
}

QString Picture::formatTime(qint32 clockValue) const
{
    if (m_kind != Kind::Time)
        return QString();
    const QTime time = DayDate::toTime(clockValue);
    if (!time.isValid())
        return QString();

    const QString hh = twoDigits(time.hour());
    const QString mm = twoDigits(time.minute());
    const QString ss = twoDigits(time.second());
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString h12 = m_zeroFill ? twoDigits(hour12) : QString::number(hour12);
    const QString half = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");

    switch (m_size) {
    case 1:
        return hh + u':' + mm;
    case 2:
        return hh + mm;
    case 3:
        return h12 + u':' + mm + half;
    case 4:
        return hh + u':' + mm + u':' + ss;
    case 5:
        return hh + mm + ss;
    case 6:
        return h12 + u':' + mm + u':' + ss + half;
    // Uses the same format without a zone that timeWidth measured and parseTime reads.
    case 7:
        return QLocale::system().toString(time, systemTimeFormat(QLocale::ShortFormat));
    case 8:
        return QLocale::system().toString(time, systemTimeFormat(QLocale::LongFormat));
    }
    return QString();
}

QString Picture::formatText(const QString& text) const
{
    if (m_kind != Kind::Text)
        return text;
    // Cuts a longer text but does not pad a shorter one.
    return text.left(m_size);
}

QString Picture::format(const Decimal& value) const
{
    switch (m_kind) {
    case Kind::Number:
        return formatNumber(value);
    case Kind::Date:
        // Day numbers and clock values are whole, so any decimals are cut off, not rounded.
        return formatDate(qint32(value.withPlaces(0).scaled()));
    case Kind::Time:
        return formatTime(qint32(value.withPlaces(0).scaled()));
    case Kind::Text:
        return formatText(value.toString());
    }
    return QString();
}

std::optional<Decimal> Picture::parseNumber(const QString& typed) const
{
    switch (m_kind) {
    // A date or time comes back as its day number or clock value with no places, the form in which
    // format takes it.
    case Kind::Date:
        if (const auto day = parseDate(typed))
            return Decimal(*day, 0);
        return std::nullopt;
    case Kind::Time:
        if (const auto clock = parseTime(typed))
            return Decimal(*clock, 0);
        return std::nullopt;
    case Kind::Text: {
        // A text entry has no places of its own; keep the ones typed.
        const QString t = typed.trimmed();
        // "1.25" has 4 characters with the point at 1, which gives 4 - 1 - 1 = 2 places.
        const qsizetype point = t.indexOf(u'.');
        return Decimal::parse(t, point < 0 ? 0 : int(t.size() - point - 1));
    }
    case Kind::Number:
        break;
    }

    // Undoes what formatNumber adds: "$1,234.50" becomes "1234.50". Where the commas stood is not
    // checked.
    QString s;
    for (const QChar c : typed)
        if (!c.isSpace() && c != u'$' && c != u',')
            s += c;
    // An entry left blank means zero, not an error.
    if (s.isEmpty())
        return Decimal(0, m_places);

    // "-5", "5-" and "(5)" all mean minus five, while "(-5)" carries two signs and is refused
    // below.
    bool negative = false;
    if (s.size() >= 2 && s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    } else if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    } else if (s.startsWith(u'+')) {
        s.remove(0, 1);
    } else if (s.endsWith(u'-')) {
        negative = true;
        s.chop(1);
    }
    // One sign only: whatever is left must be bare digits.
    if (s.isEmpty() || s[0] == u'-' || s[0] == u'+')
        return std::nullopt;

    const std::optional<Decimal> d = Decimal::parse(s, m_places);
    if (!d)
        return std::nullopt;
    // "1234.5" for "n5.2" has 4 integer digits where 3 fit and is refused. Zero is exempt, since
    // its one digit would rule out "0.25" for "n2.2", which has no integer positions.
    const qint64 integer = d->scaled() / qint64(power10(m_places));
    const int intDigits = m_size - m_places;
    if (integer != 0 && QString::number(integer).size() > intDigits)
        return std::nullopt;
    return negative ? Decimal(-d->scaled(), m_places) : *d;
}

std::optional<qint32> Picture::parseDate(const QString& typed) const
{
    if (m_kind != Kind::Date)
        return std::nullopt;
    // Blank text is a valid answer, NoDate, and differs from the empty result that reports
    // unreadable text.
    if (typed.trimmed().isEmpty())
        return DayDate::NoDate;
    if (m_size != 17 && m_size != 18)
        return readDate(typed, dateOrder(m_size), {}, false);

    // The system formats are read leniently in their own order; failing
    // that, by the system itself, which knows scripts that write their
    // words against the numbers ("1950年1月1日日曜日").
    const QLocale locale = QLocale::system();
    const QString format =
        locale.dateFormat(m_size == 17 ? QLocale::ShortFormat : QLocale::LongFormat);
    // Words that the format itself writes are passed over, and system month names go first.
    if (const auto day =
            readDate(typed, dateOrder(m_size), formatWords(format, QStringLiteral("dMy")), true))
        return day;
    const QDate date = locale.toDate(typed.trimmed(), format);
    if (!date.isValid())
        return std::nullopt;
    return DayDate::fromDate(date);
}

std::optional<qint32> Picture::parseTime(const QString& typed) const
{
    if (m_kind != Kind::Time)
        return std::nullopt;
    // A blank entry gives clock value 0 rather than a failure.
    if (typed.trimmed().isEmpty())
        return 0;

    QStringList ignored;
    QString systemFormat;
    if (m_size == 7 || m_size == 8) {
        systemFormat = systemTimeFormat(m_size == 7 ? QLocale::ShortFormat : QLocale::LongFormat);
        ignored = formatWords(systemFormat, QStringLiteral("hHmszaApPt"));
        // Unlike for dates, the system's own reading goes first here; text it does not accept goes
        // on to the token reading below.
        const QTime time = QLocale::system().toTime(typed.trimmed(), systemFormat);
        if (time.isValid())
            return DayDate::fromTime(time);
    }

    const Tokens tokens = tokenize(typed);
    enum { NoHalf, Am, Pm } half = NoHalf;
    // Joining the words lets "p.m.", which tokenize splits into "p" and "m", count as "PM".
    const QString letters = withoutWords(tokens.words, ignored).join(QString()).toUpper();
    if (!letters.isEmpty()) {
        const QLocale locale = QLocale::system();
        if (letters == u"A" || letters == u"AM" ||
            letters == lettersOnly(locale.amText()).toUpper())
            half = Am;
        else if (letters == u"P" || letters == u"PM" ||
                 letters == lettersOnly(locale.pmText()).toUpper())
            half = Pm;
        else
            return std::nullopt;
    }

    // Digits without separators: "1707", "170709", "507".
    QStringList parts = tokens.numbers;
    // One or two digits alone are the hour, so "17" means 17:00.
    if (parts.size() == 1 && parts[0].size() > 2) {
        const QString all = parts[0];
        if (all.size() > 6)
            return std::nullopt;
        // Minutes, and seconds if present, take two digits each from the right. "507" leaves 1
        // digit for the hour and "170709" leaves 6 - 4 = 2.
        const qsizetype hourDigits = all.size() - (all.size() > 4 ? 4 : 2);
        parts = {all.left(hourDigits)};
        for (qsizetype i = hourDigits; i < all.size(); i += 2)
            parts << all.mid(i, 2);
    }
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;

    // Parts that were not typed stay zero.
    int values[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].size() > 2)
            return std::nullopt;
        values[i] = parts[i].toInt();
    }
    // A single digit after the seconds is tenths.
    if (parts.size() == 4 && parts[3].size() == 1)
        values[3] *= 10;

    int hour = values[0];
    if (half != NoHalf) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM becomes 12 and 5 PM becomes 17; an hour such as 13 with AM or PM
        // was refused above.
        hour = hour % 12 + (half == Pm ? 12 : 0);
    }
    if (hour > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    // The fourth part is in hundredths by now, so a typed "7" has become 70 and gives 700
    // milliseconds.
    return DayDate::fromTime(QTime(hour, values[1], values[2], values[3] * 10));
}
