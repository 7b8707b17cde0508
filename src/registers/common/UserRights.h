#pragma once

#include "data/Layouts.h"
#include "platform/threads/ProgramThread.h"

#include <QCoro/QCoroTask>

// The rights pattern's first step: the user's SystemLevels row, fetched once
// by dbo_usr_lvl:KeyUserID when a window opens. A user without a row has no
// right. SystemLevels must be open on the thread.
class UserRights
{
public:
    // The row of `userId`, cleared (every flag 0) when the user has none.
    // The read waits as a window's reads do for another station's commit; a
    // lock still there after the wait is said once and the row is given
    // cleared: a right that could not be read is not granted.
    static QCoro::Task<Record> row(ProgramThread& thread, qint32 userId);
};
