/*
 * Opens the rights file for a window, reads the user's row to decide one right, and keeps a flag
 * so that close() matches open().
 */
#include "registers/common/RightsCheck.h"

#include "data/ThreadDictionary.h"
#include "registers/common/UserRights.h"

QCoro::Task<std::optional<bool>> RightsCheck::open(ProgramThread& thread, qint32 userId,
                                                   const RightSpec& right)
{
    if (!right.any())
        co_return true;
    RelationManager& levels = ThreadDictionary::of(thread).relations(FileId::SystemLevels);
    const Status opened = co_await levels.openAsync();
    // Set before the result is tested, because the early return below must still leave close() its
    // work.
    m_open = true;
    if (!opened)
        co_return std::nullopt;
    QCoro::Task<Record> read = UserRights::row(thread, userId);
    const Record levelsRow = co_await std::move(read);
    co_return right.grantedBy(levelsRow);
}

void RightsCheck::close(ProgramThread& thread)
{
    if (m_open)
        ThreadDictionary::of(thread).relations(FileId::SystemLevels).close();
    m_open = false;
}
