#pragma once

#include "registers/common/RegisterDescription.h"

#include <QUrl>
#include <functional>

// What the staff register starts outside itself: the computer select list
// and view form of the equipment registers, the staff listing report, and
// the desktop's handler of mailto: addresses. The program passes the real
// ones; an empty one leaves its button without action (tests pass their own).
struct StaffCalls
{
    // SelectComputers: called with ThreadRequest 4; on completed the chosen
    // computer is in the Computers record buffer.
    RegisterProcedure selectComputers{};
    // ViewingComputer(header text, description, code id), called directly
    // with ThreadRequest 0 on the staff form's thread; it shows the computer
    // in the thread's Computers record buffer.
    std::function<QCoro::Task<>(ProgramThread&, const Globals&, QString, QString, qint32)>
        viewingComputer{};
    // PrintStaff, started on a thread of its own.
    std::function<void()> printStaff{};
    // Opens a mailto: URL; QDesktopServices::openUrl when empty.
    std::function<bool(const QUrl&)> openUrl{};
};
