/*
 * Shows a frameless picture for a limited time and ends on whichever comes first: the timer, a
 * click or a loss of focus. Init builds the window and starts the timer, TakeEvent watches the
 * input, and both ways meet in postClose, which posts the Completed result.
 */
#include "shell/Loginflash.h"

#include "platform/windows/DecorateWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

LoginflashWindow::LoginflashWindow(Program& program, ProgramThread& thread)
    : WindowProcedure(thread, QStringLiteral("Loginflash"), program.globals.Wallpaper)
{
}

int LoginflashWindow::Init()
{
    WindowProcedure::Init();
    auto* body = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    body->setObjectName(name());
    auto* layout = new QVBoxLayout(body);
    // No margins, so the picture fills the window to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(body);
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/Login001.bmp")));
    layout->addWidget(picture);
    setWindow(body);
    openWindow();
    // Never shown as a caption; it names the window in the desktop's task list.
    DecorateWindow(body, QStringLiteral("IT Quorvin"), {}, nullptr);
    // A coarse timer may stray by 5 percent, 150 ms of these 3000. With this as its context the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(ShowMs, Qt::PreciseTimer, this, &LoginflashWindow::postClose);
    body->activateWindow();
    return 0;
}

void LoginflashWindow::postClose()
{
    post(RequestResult::Completed);
}

bool LoginflashWindow::TakeEvent(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            postClose();
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            postClose();
        break;
    case QEvent::ActivationChange:
        // Only a focus the window had can be lost: a desktop that never gives
        // it the focus leaves the closing to the timer.
        if (target == window()) {
            if (window()->isActiveWindow())
                m_wasActive = true;
            else if (m_wasActive)
                postClose();
        }
        break;
    default:
        break;
    }
    return false;
}

QCoro::Task<> Loginflash(Program& program, ProgramThread& thread)
{
    // The window lives in the coroutine's frame, so it stays alive until Run has finished.
    LoginflashWindow splash(program, thread);
    co_await splash.Run();
}
