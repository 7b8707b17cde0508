#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>
#include <QWidget>

// The splash window: the picture "Login001.bmp" without a caption, closing
// itself after three seconds, on a left click, a left double click, a right
// click, or when it loses the focus.
class LoginflashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ShowMs = 3000;

    LoginflashWindow();

signals:
    void finished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void postClose();

    bool m_wasActive = false;
    bool m_finished = false;
};

// Shows the splash window and returns when it has closed.
QCoro::Task<> Loginflash(Program& program, ProgramThread& thread);
