/*
 * Converts day numbers and clock values to Qt dates and times and back, checking fixed points
 * first and then a sweep over a wide range.
 */
#include "platform/values/DayDate.h"

#include <gtest/gtest.h>

namespace {

TEST(DayDate, DayNumbersStartOnASunday)
{
    EXPECT_EQ(DayDate::toDate(0), QDate(1800, 12, 28));
    EXPECT_EQ(DayDate::toDate(0).dayOfWeek(), Qt::Sunday);
    EXPECT_EQ(DayDate::toDate(4), QDate(1801, 1, 1));
    EXPECT_EQ(DayDate::fromDate(QDate(1801, 1, 1)), 4);
    EXPECT_EQ(DayDate::fromDate(QDate()), DayDate::NoDate);

    struct Case
    {
        qint32 day;
        int weekday;
    };
    // The weekday must stay within 0 to 6 below zero too, where a plain C++ remainder would be
    // negative: -1 is a Saturday, 6.
    const Case cases[] = {{0, 0}, {4, 4}, {6, 6}, {7, 0}, {-1, 6}, {-7, 0}, {-8, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(DayDate::weekday(c.day), c.weekday) << c.day;
}

TEST(DayDate, DatesRoundTripAndAgreeOnWeekday)
{
    // A step of 37 is no multiple of 7, so the sweep meets each weekday.
    for (qint32 day = -40000; day <= 120000; day += 37) {
        const QDate date = DayDate::toDate(day);
        ASSERT_TRUE(date.isValid()) << day;
        ASSERT_EQ(DayDate::fromDate(date), day);
        // Qt numbers Sunday 7, and the remainder turns it into 0.
        ASSERT_EQ(DayDate::weekday(day), date.dayOfWeek() % 7) << day;
    }
}

TEST(DayDate, ClockValuesAreHundredthsPlusOne)
{
    EXPECT_EQ(DayDate::fromTime(QTime(0, 0)), 1);
    EXPECT_EQ(DayDate::fromTime(QTime(0, 0, 1)), 101);
    // 8639999 hundredths since midnight, plus one; 0 is left free to mean no time.
    EXPECT_EQ(DayDate::fromTime(QTime(23, 59, 59, 990)), 8640000);
    EXPECT_EQ(DayDate::fromTime(QTime()), 0);

    EXPECT_EQ(DayDate::toTime(1), QTime(0, 0));
    EXPECT_EQ(DayDate::toTime(8640000), QTime(23, 59, 59, 990));
    EXPECT_FALSE(DayDate::toTime(0).isValid());
    EXPECT_FALSE(DayDate::toTime(-5).isValid());
    EXPECT_FALSE(DayDate::toTime(8640001).isValid());

    for (qint32 clock = 1; clock <= 8640000; clock += 4327)
        ASSERT_EQ(DayDate::fromTime(DayDate::toTime(clock)), clock);
}

} // namespace
