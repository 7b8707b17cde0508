#pragma once

#include <QDate>
#include <QTime>

// Dates are day numbers: day 0 is Sunday 28 December 1800, so a day number
// modulo 7 is the weekday counted from Sunday. Times are clock values:
// hundredths of a second after midnight plus one (1 is midnight, 0 no time).
namespace DayDate {

constexpr qint32 NoDate = 0;

QDate baseDate(); // 28 December 1800
qint32 fromDate(const QDate& date);
// Every day number maps to a date; 0 is the base date itself (pictures show
// day 0 as blank, as "no date").
QDate toDate(qint32 dayNumber);
// 0 Sunday ... 6 Saturday.
int weekday(qint32 dayNumber);

qint32 fromTime(const QTime& time);
// An invalid QTime for 0 (no time) and values outside one day.
QTime toTime(qint32 clockValue);

} // namespace DayDate
