#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/Program.h"

// The splash window: the picture "Login001.bmp" without a caption, closing
// itself after three seconds, on a left click, a left double click, a right
// click, or when it loses the focus.
class LoginflashWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static constexpr int ShowMs = 3000;

    LoginflashWindow(Program& program, ProgramThread& thread);

protected:
    int Init() override;
    bool TakeEvent(QObject* target, QEvent* event) override;

private:
    void postClose();

    bool m_wasActive = false;
};

// Shows the splash window and returns when it has closed.
QCoro::Task<> Loginflash(Program& program, ProgramThread& thread);
