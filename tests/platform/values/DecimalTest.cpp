/*
 * Covers a decimal number held as a 64-bit integer and a count of places, so that 12.34 is 1234
 * with 2 places. The cases go through parsing, the digit limit of packed fields, change of places,
 * arithmetic, comparison and text. Many sit at the edge of the 64-bit range, where scaling by ten
 * would overflow.
 */
#include "platform/values/Decimal.h"

#include "PrintValues.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Decimal, ParsesIntoTheRequestedPlaces)
{
    struct Case
    {
        const char* text;
        int places;
        std::optional<qint64> scaled;
    };
    // Text with more places than asked for is refused, not cut, unlike withPlaces. The limit
    // applies to the scaled value: 92233720368547758.08 with 2 places is one above the largest
    // 64-bit integer.
    const Case cases[] = {
        {"12.34", 2, 1234},
        {"-0.25", 2, -25},
        {"+7", 0, 7},
        {"  12 ", 2, 1200},
        {"12.", 2, 1200},
        {".5", 2, 50},
        {"-0", 2, 0},
        {"9223372036854775807", 0, std::numeric_limits<qint64>::max()},
        {"1.234", 2, std::nullopt},
        {"1.5", 0, std::nullopt},
        {"9223372036854775808", 0, std::nullopt},
        {"92233720368547758.08", 2, std::nullopt},
        {"", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {".", 2, std::nullopt},
        {"abc", 0, std::nullopt},
        {"1 2", 0, std::nullopt},
        {"1,000", 0, std::nullopt},
        {"--1", 0, std::nullopt},
        {"1.2.3", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(c.text), c.places);
        // An assertion, so that a mismatch ends the test before c.scaled is dereferenced empty.
        ASSERT_EQ(d.has_value(), c.scaled.has_value());
        if (d) {
            EXPECT_EQ(d->scaled(), *c.scaled);
            EXPECT_EQ(d->places(), c.places);
        }
    }
}

TEST(Decimal, DigitLimitFollowsPackedSize)
{
    struct Case
    {
        qint64 scaled;
        int places;
        int bytes;
        bool fits;
    };
    // Packed bytes hold two digits each less one half for the sign: 4 bytes take 7 digits, 5 take
    // 9. Places do not matter, only the digits of the scaled value.
    const Case cases[] = {
        {9999999, 0, 4, true},    {10000000, 0, 4, false},   {-9999999, 0, 4, true},
        {-10000000, 0, 4, false}, {9999999, 2, 4, true},     {10000000, 2, 4, false},
        {0, 0, 1, true},          {9, 0, 1, true},           {10, 0, 1, false},
        {999999999, 0, 5, true},  {1000000000, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaled << "/" << c.places << " in " << c.bytes);
        const Decimal d(c.scaled, c.places);
        EXPECT_EQ(d.fitsBytes(c.bytes), c.fits);
        EXPECT_EQ(d.fitsBytes(c.bytes), d.digitCount() <= Decimal::digitsForBytes(c.bytes));
    }
    EXPECT_EQ(Decimal(0, 2).digitCount(), 1);
    // The magnitude of the smallest value does not fit in a qint64, so its digits cannot be
    // counted by negating it first.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min(), 0).digitCount(), 19);
}

TEST(Decimal, WithPlacesCutsTowardZero)
{
    EXPECT_EQ(Decimal(1239, 3).withPlaces(2).scaled(), 123);
    EXPECT_EQ(Decimal(-1239, 3).withPlaces(2).scaled(), -123);
    // -0.999 becomes 0, not -1: the cut drops digits and does not round down.
    EXPECT_EQ(Decimal(-999, 3).withPlaces(0).scaled(), 0);
    const Decimal widened = Decimal(15, 1).withPlaces(3);
    EXPECT_EQ(widened.scaled(), 1500);
    EXPECT_EQ(widened.places(), 3);
}

TEST(Decimal, ArithmeticIsExactAndAlignsPlaces)
{
    const Decimal a = *Decimal::parse("0.1", 2);
    const Decimal b = *Decimal::parse("0.2", 2);
    EXPECT_EQ(a + b, *Decimal::parse("0.3", 2));
    EXPECT_EQ((a + b).scaled(), 30);

    // The result takes the larger number of places: 1.5 is widened to 1.50, and 150 + 25 gives
    // 175.
    const Decimal sum = Decimal(15, 1) + Decimal(25, 2);
    EXPECT_EQ(sum.scaled(), 175);
    EXPECT_EQ(sum.places(), 2);

    const Decimal diff = Decimal(1, 0) - Decimal(1, 2);
    EXPECT_EQ(diff.scaled(), 99);
    EXPECT_EQ(diff.places(), 2);

    Decimal total(0, 2);
    for (int i = 0; i < 1000; ++i)
        total += Decimal(1, 2);
    EXPECT_EQ(total, Decimal(10, 0));
}

TEST(Decimal, ComparesExactlyAcrossPlaces)
{
    EXPECT_EQ(Decimal(10, 1), Decimal(1, 0));
    EXPECT_NE(Decimal(11, 1), Decimal(1, 0));
    EXPECT_LT(Decimal(199, 2), Decimal(2, 0));
    EXPECT_GT(Decimal(-1, 2), Decimal(-1, 0));
    // Aligning these to one place would leave the 64-bit range.
    const qint64 max = std::numeric_limits<qint64>::max();
    // 922337203685477581 against 922337203685477580.7. Multiplying the left side by ten would pass
    // the 64-bit maximum by 3, so the comparison has to work another way.
    EXPECT_GT(Decimal(max / 10 + 1, 0), Decimal(max, 1));
    EXPECT_LT(Decimal(-(max / 10 + 1), 0), Decimal(-max, 1));
    EXPECT_GT(Decimal(max, 0), Decimal(max, 18));
}

TEST(Decimal, TextHasExactlyItsPlaces)
{
    struct Case
    {
        qint64 scaled;
        int places;
        const char* text;
    };
    // For -0.05 the whole part is 0 and carries no sign, so the minus must be written on its own
    // account.
    const Case cases[] = {
        {-123450, 2, "-1234.50"},
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {0, 0, "0"},
        {0, 3, "0.000"},
        {7, 0, "7"},
        {std::numeric_limits<qint64>::min(), 0, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        const Decimal d(c.scaled, c.places);
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.text));
        // Reading back the smallest value needs a parser that accepts a negative magnitude one
        // larger than the positive limit.
        EXPECT_EQ(*Decimal::parse(d.toString(), c.places), d) << c.text;
    }
    EXPECT_DOUBLE_EQ(Decimal(-123450, 2).toDouble(), -1234.5);
}

} // namespace
