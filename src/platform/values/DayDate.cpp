#include "platform/values/DayDate.h"

namespace DayDate {

namespace {

// The last clock value of a day: 23:59:59.99.
constexpr qint32 LastClock = 24 * 60 * 60 * 100;

} // namespace

QDate baseDate()
{
    return QDate(1800, 12, 28);
}

qint32 fromDate(const QDate& date)
{
    if (!date.isValid())
        return NoDate;
    return qint32(baseDate().daysTo(date));
}

QDate toDate(qint32 dayNumber)
{
    return baseDate().addDays(dayNumber);
}

int weekday(qint32 dayNumber)
{
    // C++ remainders keep the sign of the dividend; days before the base
    // still have to land on 0..6.
    return ((dayNumber % 7) + 7) % 7;
}

qint32 fromTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime toTime(qint32 clockValue)
{
    if (clockValue <= 0 || clockValue > LastClock)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay((clockValue - 1) * 10);
}

} // namespace DayDate
