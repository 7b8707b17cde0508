#pragma once

#include "platform/values/Decimal.h"

#include <QString>
#include <optional>

// A display picture: how a value is shown in an entry, a list column or a
// report control, and how what a user types is read back.
//
//   @Nxx numbers:  [$][-]['0' zero fill]['_' no grouping]<digits>[.<places>][B]
//                  "N$-13.2": currency, leading minus, 13 digit positions of
//                  which 2 are decimals, thousands grouped with ','.
//                  "n03": 3 digits, zero filled. "N_3B": up to 3 digits, no
//                  grouping, blank when zero. Letters are case-insensitive and
//                  the leading '@' is optional. A negative value always shows
//                  its '-'; '-' in the picture only reserves room for it.
//   @Sn  text of n characters.
//   @Dn  dates (day numbers): D1 mm/dd/yy, D2 mm/dd/yyyy, D3 mmm dd,yyyy,
//        D4 mmmmmmmmm dd, yyyy, D5 dd/mm/yy, D6 dd/mm/yyyy, D7 dd mmm yy,
//        D8 dd mmm yyyy, D9 yy/mm/dd, D10 yyyy/mm/dd, D11 yymmdd, D12
//        yyyymmdd, D13 mm/yy, D14 mm/yyyy, D15 yy/mm, D16 yyyy/mm, D17 the
//        system's short date, D18 the system's long date. A '0' before the
//        number ("D02") zero-fills month and day; without it they have no
//        leading zero. Day 0 and earlier days show blank. Typed two-digit
//        years 00-49 read as 20xx, 50-99 as 19xx.
//   @Tn  times (hundredths after midnight plus one): T1 hh:mm, T2 hhmm,
//        T3 hh:mmXM, T4 hh:mm:ss, T5 hhmmss, T6 hh:mm:ssXM, T7 the system's
//        short time, T8 the system's long time (both without a time zone,
//        which a clock value does not have). Time 0 shows blank. The
//        24-hour forms are zero-filled ("05:07"); the 12-hour forms show the
//        hour without a leading zero ("5:07PM", "12:00AM" at midnight)
//        unless the picture has the '0' flag ("T03").
class Picture
{
public:
    enum class Kind { Number, Text, Date, Time };

    // Nothing for a picture text that is not one of the kinds above.
    static std::optional<Picture> parse(const QString& spec);
    // For pictures known to be valid (the program's own constants).
    static Picture of(const QString& spec);

    Kind kind() const { return m_kind; }
    QString spec() const { return m_spec; }
    // Characters the shown value takes at most (number: digits, grouping,
    // point, sign and currency; text: its width).
    int width() const;
    int places() const { return m_places; }

    // Numbers: right-aligned in width(); a value with more digits than the
    // picture holds, or a sign it has no room for, shows as width() '#'
    // characters, never cut. With B a zero shows as an empty string. Extra
    // places are rounded half away from zero.
    QString formatNumber(const Decimal& value) const;
    QString formatDate(qint32 dayNumber) const;
    QString formatTime(qint32 clockValue) const;
    QString formatText(const QString& text) const;
    // Any kind: a number picture formats `value`, a date or time picture its
    // integer part, a text picture the plain text of the value.
    QString format(const Decimal& value) const;

    // Reads what a user typed into an entry with this picture. Grouping,
    // currency and blanks are ignored; nothing when the text is not a value
    // of the picture (letters in a number, a date that does not exist, more
    // digits or places than the picture holds). Empty text reads as zero.
    // Numbers may be negative by a leading or trailing '-' or parentheses.
    std::optional<Decimal> parseNumber(const QString& typed) const;
    std::optional<qint32> parseDate(const QString& typed) const;
    std::optional<qint32> parseTime(const QString& typed) const;

private:
    Picture() = default;

    QString m_spec;
    Kind m_kind = Kind::Text;
    int m_size = 0; // digits for numbers, characters for text, style for dates/times
    int m_places = 0;
    bool m_currency = false;
    bool m_leadingMinus = false;
    bool m_zeroFill = false;
    bool m_grouping = true;
    bool m_blankWhenZero = false;
    int m_width = 0;
};
