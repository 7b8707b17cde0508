#include "registers/common/UserRights.h"

#include "data/ThreadDictionary.h"

const Record& UserRights::row(ProgramThread& thread, qint32 userId)
{
    FileManager& levels = ThreadDictionary::of(thread).file(FileId::SystemLevels);
    levels.buffer().clear();
    if (!levels.buffer().setNumber(dbo_usr_lvl::UserID, userId) ||
        !levels.fetch(dbo_usr_lvl::KeyUserID))
        levels.buffer().clear();
    return levels.buffer();
}

bool UserRights::granted(ProgramThread& thread, qint32 userId, dbo_usr_lvl::Field flag)
{
    return row(thread, userId).number(flag) != 0;
}
