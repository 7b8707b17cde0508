#pragma once

#include "platform/values/Clock.h"
#include "platform/values/DayDate.h"

#include <QDate>
#include <QTime>

// A clock that stands still, so that a report's date and time stamps are
// known to its test.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate day = QDate(2024, 3, 5), QTime time = QTime(14, 30, 12))
        : m_day(DayDate::fromDate(day)), m_time(DayDate::fromTime(time))
    {
    }
    qint32 today() const override { return m_day; }
    qint32 now() const override { return m_time; }

private:
    qint32 m_day;
    qint32 m_time;
};
