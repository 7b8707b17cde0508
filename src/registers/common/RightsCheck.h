#pragma once

#include "registers/common/RegisterDescription.h"

#include <QCoro/QCoroTask>
#include <optional>

// The rights pattern of a register window: SystemLevels opened with the
// window's files, the user's row read once, and the file closed again with
// the window's files. A window without a right to check opens nothing.
class RightsCheck
{
public:
    // Whether `right` is granted to `userId`: true for a window that checks
    // none, nullopt when SystemLevels could not be opened (the window must
    // not open). The open is counted even when it fails; close() undoes it.
    QCoro::Task<std::optional<bool>> open(ProgramThread& thread, qint32 userId,
                                          const RightSpec& right);
    void close(ProgramThread& thread);

private:
    bool m_open = false;
};
