#pragma once

#include "data/Layouts.h"
#include "platform/threads/ProgramThread.h"

// The rights pattern's first step: the user's SystemLevels row, fetched once
// by dbo_usr_lvl:KeyUserID when a window opens. A user without a row has no
// right. SystemLevels must be open on the thread.
class UserRights
{
public:
    // Whether `flag` (a field of SystemLevels, such as dbo_usr_lvl::ControlCodes)
    // is non-zero in the row of `userId`.
    static bool granted(ProgramThread& thread, qint32 userId, dbo_usr_lvl::Field flag);
    // The row of `userId`, cleared (every flag 0) when the user has none;
    // for rules over several flags (computers and servers for the server class).
    static const Record& row(ProgramThread& thread, qint32 userId);
};
