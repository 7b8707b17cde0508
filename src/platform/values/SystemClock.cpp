/*
 * Reads the desktop's clock through Qt and converts it with DayDate's numbering.
 */
#include "platform/values/SystemClock.h"

#include "platform/values/DayDate.h"

qint32 SystemClock::today() const
{
    return DayDate::fromDate(QDate::currentDate());
}

qint32 SystemClock::now() const
{
    return DayDate::fromTime(QTime::currentTime());
}
