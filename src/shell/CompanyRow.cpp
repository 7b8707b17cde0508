/*
 * Opens the relation, puts the id in the record buffer and fetches by that key; true means only
 * that the open succeeded, even when no row was found.
 */
#include "shell/CompanyRow.h"

#include "data/ThreadDictionary.h"

QCoro::Task<bool> openCompanyRow(ProgramThread& thread)
{
    RelationManager& config = ThreadDictionary::of(thread).relations(FileId::Config);
    const Status opened = co_await config.openAsync();
    if (!opened.isOk())
        co_return false;
    FileManager& file = config.fileManager();
    file.buffer().setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits the id
    const Status read = co_await file.fetchAsync(Con::KeySystemConfigID);
    read.ignore(); // no row: the buffer as it was
    co_return true;
}
