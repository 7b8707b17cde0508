#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

struct Program;
class ProgramThread;

// The procedures the frame and the company form start or call that live in
// other parts of the program. One left empty is not there yet: its menu item
// or button then does nothing.
struct FrameLinks
{
    using Procedure = std::function<QCoro::Task<>(Program&, ProgramThread&)>;
    using BrowserProcedure = std::function<QCoro::Task<>(Program&, ProgramThread&, QString)>;

    Procedure SidePanel;
    Procedure About;
    Procedure Printers;
    // The web-browser window on the address given.
    BrowserProcedure feBrowser_MainExample;
    // Sends a notification code to a program thread's window (the side panel's height).
    std::function<void(int threadNumber, int code)> notify;
};
