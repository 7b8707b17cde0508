#include "registers/common/UserRights.h"

#include "data/ThreadDictionary.h"

bool UserRights::granted(ProgramThread& thread, qint32 userId, dbo_usr_lvl::Field flag)
{
    FileManager& levels = ThreadDictionary::of(thread).file(FileId::SystemLevels);
    levels.buffer().clear();
    levels.buffer().setNumber(dbo_usr_lvl::UserID, userId).ignore(); // a qint32 fits the LONG
    if (!levels.fetch(dbo_usr_lvl::KeyUserID)) {
        levels.buffer().clear();
        return false;
    }
    return levels.buffer().number(flag) != 0;
}
