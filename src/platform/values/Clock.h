#pragma once

#include <QtGlobal>

// Where "today" and "now" come from, so that the frame's weekday, date and
// time can be tested on any day.
class Clock
{
public:
    virtual ~Clock() = default;
    // Today's day number (day 0 is Sunday 28 December 1800).
    virtual qint32 today() const = 0;
    // The time now as a clock value (hundredths of a second after midnight plus one).
    virtual qint32 now() const = 0;
};
