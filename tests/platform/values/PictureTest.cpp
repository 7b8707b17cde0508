/*
 * Checks pictures, the short codes that say how a number, date, time or text is shown in a field
 * and read back from typing. Picture::parse judges a code and may refuse it, while Picture::of
 * gives the picture the other tests work with. Tables check formatting and reading apart, then
 * sweeps send values through both and expect the same value back. Dates travel as day numbers and
 * times as clock values from DayDate, so format and parseNumber can carry them as decimals without
 * places. Forms that follow the system are compared with QLocale, not with fixed text.
 */
#include "platform/values/Picture.h"

#include "PrintValues.h"
#include "platform/values/DayDate.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The text must parse with these places, as the result is dereferenced without a check.
Decimal dec(const char* text, int places)
{
    return *Decimal::parse(QString::fromLatin1(text), places);
}

qint32 day(int y, int m, int d)
{
    return DayDate::fromDate(QDate(y, m, d));
}

// 17:07 becomes 6162001: 61620 seconds since midnight, times 100, plus one.
qint32 clock(int h, int m, int s = 0)
{
    return DayDate::fromTime(QTime(h, m, s));
}

TEST(Picture, ParsesOnlyValidPictures)
{
    // The @ may be left out, letters take either case and blanks around the code are ignored. N2.2
    // is valid although it leaves no digit before the point.
    const char* valid[] = {"@N$-13.2", "N$-13.2", "n03",  "@N_3B", "n-14", "N-$13.2b", "@s20",
                           "@D02",     "d06",     "@D18", "@T3",   "t8",   " @N3 ",    "N2.2"};
    for (const char* spec : valid)
        EXPECT_TRUE(Picture::parse(spec)) << spec;

    // Near misses: more places than digits (N3.4), a style outside the range (D0, D19, T9), an
    // option given twice (N$$3, N3BB) or something left over after a complete code (D02x).
    const char* invalid[] = {"",     "@",   "@Q3",  "N",    "Sxx",    "N3.",  "N3.4", "N19",
                             "N0",   "N3X", "N3BB", "@S0",  "@S",     "D0",   "D00",  "D19",
                             "D02x", "T0",  "T9",   "@@N3", "N3.2.1", "N$$3", "D-2"};
    for (const char* spec : invalid)
        EXPECT_FALSE(Picture::parse(spec)) << spec;

    EXPECT_EQ(Picture::of("@n$-13.2").kind(), Picture::Kind::Number);
    EXPECT_EQ(Picture::of("@D4").kind(), Picture::Kind::Date);
    EXPECT_EQ(Picture::of("@T1").kind(), Picture::Kind::Time);
    EXPECT_EQ(Picture::of("@S5").kind(), Picture::Kind::Text);
    EXPECT_EQ(Picture::of("@N9.2").places(), 2);
}

TEST(Picture, WidthCountsEverythingShown)
{
    struct Case
    {
        const char* spec;
        int width;
    };
    // The number before the point counts all digits, places included. N$-13.2 has 11 whole digits,
    // 3 commas, a point, 2 places, a dollar sign and a minus: 19. An underscore drops the commas,
    // so N_-14 needs 15 where n-14 needs 19. D4 needs 18 for the longest month name, as in
    // "September 30, 2026".
    const Case cases[] = {
        {"N$-13.2", 19}, {"N$-10.2", 15}, {"N_3B", 3}, {"n03", 3},  {"N4", 5},
        {"n-14", 19},    {"N_-14", 15},   {"N2.2", 3}, {"S20", 20}, {"D2", 10},
        {"D4", 18},      {"D11", 6},      {"T3", 7},   {"T6", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picture::of(c.spec).width(), c.width) << c.spec;
}

TEST(Picture, FormatsNumbers)
{
    struct Case
    {
        const char* spec;
        Decimal value;
        const char* shown;
    };
    // A value that does not fit fills the width with # and so cannot be misread as a smaller one.
    // Rounding is half away from zero and comes before the other checks: with N9.2, 9999999.995
    // rounds to 10000000.00, which has 8 whole digits where 7 fit. For the same reason 0.004 under
    // a B picture counts as zero and shows blank, while 0.005 shows $0.01. Without a minus in the
    // picture a sign may still take an unused digit position, as in " -5".
    const Case cases[] = {
        {"N$-13.2", dec("0", 2), "              $0.00"},
        {"N$-13.2", dec("350.50", 2), "            $350.50"},
        {"N$-13.2", dec("-1234.5", 2), "         -$1,234.50"},
        {"N$-13.2", dec("99999999999.99", 2), " $99,999,999,999.99"},
        {"N$-13.2", dec("-99999999999.99", 2), "-$99,999,999,999.99"},
        {"N$-13.2", dec("100000000000.00", 2), "###################"},
        {"N$-13.2", dec("12", 0), "             $12.00"},
        {"N$-10.2", dec("12345678.9", 2), " $12,345,678.90"},
        {"N$-10.2", dec("123456789", 2), "###############"},
        {"N_3B", dec("0", 0), ""},
        {"N_3B", dec("7", 0), "  7"},
        {"N_3B", dec("123", 0), "123"},
        {"N_3B", dec("1000", 0), "###"},
        {"N_3B", dec("-5", 0), " -5"},
        // No room for the sign: never shown as if positive.
        {"N_3B", dec("-123", 0), "###"},
        {"n03", dec("7", 0), "007"},
        {"n03", dec("0", 0), "000"},
        {"n-03", dec("-7", 0), "-007"},
        {"n06", dec("1234", 0), "001,234"},
        {"N3", dec("5", 0), "  5"},
        {"N3", dec("999", 0), "999"},
        {"N3", dec("1000", 0), "###"},
        {"N4", dec("1234", 0), "1,234"},
        {"n-14", dec("-12345678901234", 0), "-12,345,678,901,234"},
        {"n-14", dec("1000", 0), "              1,000"},
        {"N_-14", dec("-12345678901234", 0), "-12345678901234"},
        {"N$-13.2B", dec("0", 2), ""},
        {"N$-13.2B", dec("0.004", 3), ""},
        {"N$-13.2B", dec("0.005", 3), "              $0.01"},
        {"N$-13.2B", dec("-0.005", 3), "             -$0.01"},
        {"N9.2", dec("1.005", 3), "        1.01"},
        {"N9.2", dec("1.0049", 4), "        1.00"},
        {"N9.2", dec("-2.675", 3), "       -2.68"},
        {"N9.2", dec("9999999.995", 3), "############"},
        {"N2.2", dec("0.5", 2), ".50"},
        {"N2.2", dec("1", 0), "###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " " << c.value.toString().toStdString());
        const Picture p = Picture::of(c.spec);
        const QString shown = p.formatNumber(c.value);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // Numbers are padded on the left to the full width; the exception is a zero under a B
        // picture, which gives an empty string.
        EXPECT_TRUE(shown.isEmpty() || shown.size() == p.width());
        EXPECT_EQ(p.format(c.value), shown);
    }
}

TEST(Picture, ReadsTypedNumbers)
{
    struct Case
    {
        const char* spec;
        const char* typed;
        std::optional<qint64> scaled;
    };
    // Typed numbers are stricter than shown ones: 1.234 under two places is refused, not rounded,
    // so nothing typed is silently changed. A minus may stand in front, behind or as parentheses,
    // but only one of these at a time. Blank input means zero. Digits are limited as in the
    // picture: 100000000000 has 12 whole digits where N$-13.2 takes 11, yet the leading zeros of
    // 007 do not count.
    const Case cases[] = {
        {"N$-13.2", "350.50", 35050},
        {"N$-13.2", " $1,234.5 ", 123450},
        {"N$-13.2", "-1234.5", -123450},
        {"N$-13.2", "-$1,234.50", -123450},
        {"N$-13.2", "1234.5-", -123450},
        {"N$-13.2", "(12.00)", -1200},
        {"N$-13.2", "+3", 300},
        {"N$-13.2", "", 0},
        {"N$-13.2", "   ", 0},
        {"N$-13.2", "99999999999.99", 9999999999999},
        {"N$-13.2", "100000000000", std::nullopt},
        {"N$-13.2", "1.234", std::nullopt},
        {"N$-13.2", "12a", std::nullopt},
        {"N$-13.2", "abc", std::nullopt},
        {"N$-13.2", "--5", std::nullopt},
        {"N$-13.2", "-5-", std::nullopt},
        {"N$-13.2", "(-5)", std::nullopt},
        {"N$-13.2", "1.2.3", std::nullopt},
        {"N$-13.2", "-", std::nullopt},
        {"N_3B", "999", 999},
        {"N_3B", "1000", std::nullopt},
        {"N_3B", "007", 7},
        {"N_3B", "1.5", std::nullopt},
        {"N2.2", "0.99", 99},
        {"N2.2", "1.00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " '" << c.typed << "'");
        const Picture p = Picture::of(c.spec);
        const std::optional<Decimal> d = p.parseNumber(QString::fromLatin1(c.typed));
        ASSERT_EQ(d.has_value(), c.scaled.has_value());
        if (d) {
            EXPECT_EQ(d->scaled(), *c.scaled);
            // The places come from the picture, not from the typing: "+3" gives 300 with 2 places.
            EXPECT_EQ(d->places(), p.places());
        }
    }
}

TEST(Picture, NumbersReadBackAsShown)
{
    // None of these blanks a zero, and each one has a minus, so that negative values can be shown.
    const char* specs[] = {"N$-13.2", "N$-10.2", "n-14", "N_-9.3", "n-07", "N-4"};
    const qint64 values[] = {0, 1, -1, 7, 999, 1000, -1234, 123456, 9999999, -8765432};
    for (const char* spec : specs) {
        const Picture p = Picture::of(spec);
        for (const qint64 v : values) {
            const Decimal value(v, p.places());
            const QString shown = p.formatNumber(value);
            SCOPED_TRACE(testing::Message() << spec << " " << shown.toStdString());
            // The value did not fit, as 123456 does not in N-4, and the fill holds nothing to read
            // back.
            if (shown.startsWith(u'#'))
                continue;
            EXPECT_EQ(p.parseNumber(shown), value);
        }
    }
}

TEST(Picture, FormatsDates)
{
    const qint32 dec21 = day(2026, 12, 21);
    // A day and a month of one digit each, to tell the zero-filled forms from the plain ones; the
    // other date has two digits in both.
    const qint32 jan5 = day(2026, 1, 5);
    struct Case
    {
        const char* spec;
        qint32 day;
        const char* shown;
    };
    // A zero before the style number asks for two-digit days and months: D1 gives 1/5/26 and D01
    // gives 01/05/26, and D010 is style 10 with zeros. Styles 11 and 12 have no separators and
    // fill with zeros anyway, or their digits could not be told apart. Day numbers of 0 and below
    // show blank, though DayDate turns 0 into a real date.
    const Case cases[] = {
        {"D1", jan5, "1/5/26"},
        {"D01", jan5, "01/05/26"},
        {"D2", jan5, "1/5/2026"},
        {"D02", dec21, "12/21/2026"},
        {"D02", jan5, "01/05/2026"},
        {"D3", jan5, "Jan 5,2026"},
        {"D03", jan5, "Jan 05,2026"},
        {"D4", dec21, "December 21, 2026"},
        {"D4", jan5, "January 5, 2026"},
        {"D5", jan5, "5/1/26"},
        {"d06", dec21, "21/12/2026"},
        {"D06", jan5, "05/01/2026"},
        {"D7", jan5, "5 Jan 26"},
        {"D8", dec21, "21 Dec 2026"},
        {"D09", jan5, "26/01/05"},
        {"D010", jan5, "2026/01/05"},
        {"D11", jan5, "260105"},
        {"D12", jan5, "20260105"},
        {"D13", jan5, "1/26"},
        {"D014", jan5, "01/2026"},
        {"D15", dec21, "26/12"},
        {"D16", dec21, "2026/12"},
        {"D2", day(1801, 1, 1), "1/1/1801"},
        {"D02", 0, ""},
        {"D02", -5, ""},
        {"D4", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        const Picture p = Picture::of(c.spec);
        EXPECT_EQ(p.formatDate(c.day), QString::fromLatin1(c.shown));
        // Dates are not padded, so the width is only an upper bound here, where a shown number
        // fills it exactly.
        EXPECT_LE(p.formatDate(c.day).size(), p.width());
        EXPECT_EQ(p.format(Decimal(c.day, 0)), p.formatDate(c.day));
    }
    // Styles 17 and 18 follow the system's settings, so the expected text is asked of QLocale and
    // the test holds on a machine with any locale.
    const QDate date = DayDate::toDate(dec21);
    EXPECT_EQ(Picture::of("D17").formatDate(dec21),
              QLocale::system().toString(date, QLocale::ShortFormat));
    EXPECT_EQ(Picture::of("D18").formatDate(dec21),
              QLocale::system().toString(date, QLocale::LongFormat));
}

TEST(Picture, ReadsTypedDates)
{
    struct Case
    {
        const char* spec;
        const char* typed;
        std::optional<qint32> day;
    };
    // Two-digit years fall within 1950 to 2049, so 49 is 2049 and 50 is 1950. Separators are
    // loose, and a month name may be shortened while it stays unique: "Decem" will do, but "Ju"
    // could be June or July. The order of the parts is strict, so 12/21/2026 fails under d06,
    // which puts the day first. The year 2000 had a 29 February and 1900 had none. Styles without
    // separators need their exact count of digits.
    const Case cases[] = {
        {"D02", "12/21/2026", day(2026, 12, 21)},
        {"D02", "12/21/26", day(2026, 12, 21)},
        {"D02", " 1/5/26 ", day(2026, 1, 5)},
        {"D02", "1-5-2026", day(2026, 1, 5)},
        {"D02", "1/1/49", day(2049, 1, 1)},
        {"D02", "1/1/50", day(1950, 1, 1)},
        {"D02", "1/1/00", day(2000, 1, 1)},
        {"D02", "02/29/2024", day(2024, 2, 29)},
        {"D02", "02/29/2000", day(2000, 2, 29)},
        {"D02", "02/29/2025", std::nullopt},
        {"D02", "02/29/1900", std::nullopt},
        {"D02", "02/30/2026", std::nullopt},
        {"D02", "13/01/2026", std::nullopt},
        {"D02", "00/10/2026", std::nullopt},
        {"D02", "12/21", std::nullopt},
        {"D02", "12/21/2026/1", std::nullopt},
        {"D02", "ab/cd/2026", std::nullopt},
        {"D02", "123/1/2026", std::nullopt},
        {"D02", "", DayDate::NoDate},
        {"D02", "  ", DayDate::NoDate},
        {"d06", "21/12/2026", day(2026, 12, 21)},
        {"d06", "12/21/2026", std::nullopt},
        {"D4", "December 21, 2026", day(2026, 12, 21)},
        {"D4", "dec 21 2026", day(2026, 12, 21)},
        {"D4", "Decem 21, 2026", day(2026, 12, 21)},
        {"D4", "Ju 21, 2026", std::nullopt},
        {"D4", "Smarch 21, 2026", std::nullopt},
        {"D3", "Feb 29,2025", std::nullopt},
        {"D8", "21 Dec 2026", day(2026, 12, 21)},
        {"D10", "2026/12/21", day(2026, 12, 21)},
        {"D11", "261221", day(2026, 12, 21)},
        {"D12", "20261221", day(2026, 12, 21)},
        {"D12", "2026122", std::nullopt},
        {"D14", "12/2026", day(2026, 12, 1)},
        {"D16", "2026/12", day(2026, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " '" << c.typed << "'");
        // Blank input gives NoDate, a value, while a refused date gives an empty optional; the
        // comparison keeps the two apart.
        EXPECT_EQ(Picture::of(c.spec).parseDate(QString::fromLatin1(c.typed)), c.day);
    }
}

TEST(Picture, DatesReadBackAsShown)
{
    // Two-digit years read back only within 1950-2049; the month-only styles
    // read back as the first of the month.
    for (int style = 1; style <= 18; ++style) {
        for (const bool zeroFill : {false, true}) {
            // Builds codes such as @D2 and @D02, so each style is tried plain and zero-filled.
            const QString spec = QStringLiteral("@D%1%2").arg(zeroFill ? "0" : "").arg(style);
            const Picture p = Picture::of(spec);
            // The range is the hundred years that two-digit years can name; a step of 97 days
            // takes 377 dates from it for each picture.
            for (qint32 d = day(1950, 1, 1); d <= day(2049, 12, 31); d += 97) {
                const QString shown = p.formatDate(d);
                SCOPED_TRACE(testing::Message()
                             << spec.toStdString() << " " << shown.toStdString());
                QDate expected = DayDate::toDate(d);
                // Styles 13 to 16 show no day, so it cannot come back and the first of the month
                // is expected.
                if (style >= 13 && style <= 16)
                    expected = QDate(expected.year(), expected.month(), 1);
                ASSERT_EQ(p.parseDate(shown), DayDate::fromDate(expected));
            }
        }
    }
}

TEST(Picture, FormatsTimes)
{
    struct Case
    {
        const char* spec;
        qint32 clock;
        const char* shown;
    };
    // On the 12-hour clock midnight is 12:00AM and noon 12:00PM. T1 fills the hour with a zero by
    // itself, while T3 does so only when written T03. Clock value 0 means no time and shows blank,
    // as do negative values and 8640001, one past the last hundredth of the day; midnight itself
    // is 1.
    const Case cases[] = {
        {"T3", clock(0, 0), "12:00AM"},
        {"T3", clock(12, 0), "12:00PM"},
        {"T3", clock(0, 30), "12:30AM"},
        {"T3", clock(11, 59), "11:59AM"},
        {"T3", clock(17, 7), "5:07PM"},
        {"T03", clock(17, 7), "05:07PM"},
        {"T1", clock(17, 7), "17:07"},
        {"T1", clock(5, 7), "05:07"},
        {"T2", clock(5, 7), "0507"},
        {"T4", clock(17, 7, 9), "17:07:09"},
        {"T5", clock(17, 7, 9), "170709"},
        {"T6", clock(17, 7, 9), "5:07:09PM"},
        {"T1", 0, ""},
        {"T3", -1, ""},
        {"T4", 8640001, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " " << c.clock);
        const Picture p = Picture::of(c.spec);
        EXPECT_EQ(p.formatTime(c.clock), QString::fromLatin1(c.shown));
        EXPECT_LE(p.formatTime(c.clock).size(), p.width());
        // The general format has to pick the time form from the picture's kind, as the decimal
        // holds only a bare number.
        EXPECT_EQ(p.format(Decimal(c.clock, 0)), p.formatTime(c.clock));
    }
    // The system forms, less any time zone the long one adds.
    const QTime time(17, 7, 9);
    // The zone may stand before or after the time, depending on the locale, so the shown text may
    // match either end.
    const QString longForm = QLocale::system().toString(time, QLocale::LongFormat);
    const QString shownLong = Picture::of("T8").formatTime(clock(17, 7, 9));
    // Needed for the next check to mean anything, since a string starts and ends with the empty
    // string.
    EXPECT_FALSE(shownLong.isEmpty());
    EXPECT_TRUE(longForm.startsWith(shownLong) || longForm.endsWith(shownLong))
        << longForm.toStdString();
    EXPECT_EQ(Picture::of("T7").formatTime(clock(17, 7, 9)),
              QLocale::system().toString(time, QLocale::ShortFormat));
}

TEST(Picture, ReadsTypedTimes)
{
    struct Case
    {
        const char* spec;
        const char* typed;
        std::optional<qint32> clock;
    };
    // With AM or PM the hour must be 1 to 12, so 13:00PM and 0:30AM are refused; without it the
    // 24-hour clock applies, even under T3. Blank input gives 0, no time, while 0:00 gives 1,
    // midnight. A lone 7 is a full hour. Without separators the last two digits of 507 are the
    // minutes, which leaves 5 for the hour. The half second in 17:07:09.5 adds 50 hundredths.
    const Case cases[] = {
        {"T3", "5:07PM", clock(17, 7)},
        {"T3", " 5:07 pm ", clock(17, 7)},
        {"T3", "5:07p", clock(17, 7)},
        {"T3", "12:00AM", clock(0, 0)},
        {"T3", "12:00PM", clock(12, 0)},
        {"T3", "12:30am", clock(0, 30)},
        {"T3", "17:07", clock(17, 7)},
        {"T3", "13:00PM", std::nullopt},
        {"T3", "0:30AM", std::nullopt},
        {"T3", "5:07XM", std::nullopt},
        {"T1", "25:00", std::nullopt},
        {"T1", "12:60", std::nullopt},
        {"T1", "abc", std::nullopt},
        {"T1", "123:00", std::nullopt},
        {"T1", "1:2:3:4:5", std::nullopt},
        {"T1", "", 0},
        {"T1", "0:00", 1},
        {"T1", "7", clock(7, 0)},
        {"T4", "17:07:09", clock(17, 7, 9)},
        {"T4", "17:07:60", std::nullopt},
        {"T4", "17:07:09.5", clock(17, 7, 9) + 50},
        {"T2", "1707", clock(17, 7)},
        {"T2", "507", clock(5, 7)},
        {"T5", "170709", clock(17, 7, 9)},
        {"T5", "1707091", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " '" << c.typed << "'");
        EXPECT_EQ(Picture::of(c.spec).parseTime(QString::fromLatin1(c.typed)), c.clock);
    }
}

TEST(Picture, TimesReadBackAsShown)
{
    // Styles 7 and 8 follow the system's locale, so this also requires that the reader understands
    // whatever form the machine uses.
    for (int style = 1; style <= 8; ++style) {
        const Picture p = Picture::of(QStringLiteral("@T%1").arg(style));
        // 13 shares no factor with 60, so the 111 times tried meet each minute of the hour as well
        // as both halves of the day.
        for (int minute = 0; minute < 24 * 60; minute += 13) {
            // Whole minutes, so that the forms without seconds lose nothing.
            const qint32 c = clock(minute / 60, minute % 60);
            const QString shown = p.formatTime(c);
            SCOPED_TRACE(testing::Message() << style << " " << shown.toStdString());
            ASSERT_EQ(p.parseTime(shown), c);
        }
    }
}

TEST(Picture, TextIsCutNeverWrapped)
{
    const Picture p = Picture::of("@s5");
    EXPECT_EQ(p.formatText("abcdefgh"), "abcde");
    EXPECT_EQ(p.formatText("ab"), "ab");
    // A number under a text picture is first written out, as 12345.67, and then cut to five
    // characters like other text.
    EXPECT_EQ(p.format(Decimal(1234567, 2)), "12345");
}

TEST(Picture, OtherKindsReadThroughParseNumber)
{
    // A date or time comes back as a decimal with no places holding the day number or clock value,
    // so a caller can read a field without asking for the picture's kind.
    EXPECT_EQ(Picture::of("D02").parseNumber("12/21/2026"), Decimal(day(2026, 12, 21), 0));
    EXPECT_EQ(Picture::of("T1").parseNumber("17:07"), Decimal(clock(17, 7), 0));
    // A date that does not exist is refused on this path too, and does not turn into zero.
    EXPECT_FALSE(Picture::of("D02").parseNumber("02/30/2026"));
}

} // namespace
