#pragma once

#include "platform/values/Clock.h"

// The desktop's local date and time.
class SystemClock : public Clock
{
public:
    qint32 today() const override;
    qint32 now() const override;
};
