/*
 * Fetches the buffer's row again by its position when the wanted blob was not read with it.
 */
#include "registers/common/WholeRow.h"

#include "platform/files/ErrorReporter.h"
#include "platform/files/FileManager.h"

QCoro::Task<> ReadWholeRow(FileManager& file, ErrorReporter& errors, int blob)
{
    // Without a positive position there is no stored row to fetch.
    const Record& row = file.buffer();
    if (row.blobKnown(blob) || row.position() <= 0)
        co_return;
    QCoro::Task<Status> read = file.fetchPositionAsync(row.position());
    const Status whole = co_await std::move(read);
    if (whole.code() == ErrorCode::FileIsLocked)
        errors.showReadError(file.fileName(), whole.errorText());
}
