/*
 * Reads the row through the thread's shared SystemLevels buffer and returns that buffer's content,
 * cleared on each path where no row was read.
 */
#include "registers/common/UserRights.h"

#include "data/ThreadDictionary.h"

QCoro::Task<Record> UserRights::row(ProgramThread& thread, qint32 userId)
{
    FileManager& levels = ThreadDictionary::of(thread).file(FileId::SystemLevels);
    levels.buffer().clear();
    if (!levels.buffer().setNumber(dbo_usr_lvl::UserID, userId)) {
        levels.buffer().clear();
        co_return levels.buffer();
    }
    const Status read = co_await levels.fetchAsync(dbo_usr_lvl::KeyUserID);
    if (!read) {
        // Of the failures only a lock is reported; the others just clear the row.
        if (read.code() == ErrorCode::FileIsLocked)
            thread.errors().showReadError(levels.fileName(), read.errorText());
        levels.buffer().clear();
    }
    co_return levels.buffer();
}
