#include "shell/Loginflash.h"

#include "shell/NextTurn.h"
#include "shell/ShellIcon.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

LoginflashWindow::LoginflashWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    ensureShellResources();
    setObjectName(QStringLiteral("Loginflash"));
    // Never shown as a caption; it names the window in the desktop's task list.
    setWindowTitle(QStringLiteral("IT Quorvin"));
    setWindowIcon(shellIcon(QStringLiteral("IT-Quorvin.ico")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/Login001.bmp")));
    layout->addWidget(picture);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &LoginflashWindow::postClose);
    timer->start(ShowMs);
}

void LoginflashWindow::postClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void LoginflashWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        postClose();
}

void LoginflashWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        postClose();
}

void LoginflashWindow::changeEvent(QEvent* event)
{
    // Only a focus the window had can be lost: a desktop that never gives it
    // the focus leaves the closing to the timer.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            postClose();
    }
    QWidget::changeEvent(event);
}

void LoginflashWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}

QCoro::Task<> Loginflash(Program&, ProgramThread& thread)
{
    thread.ThreadRequest = 0;
    thread.ThreadResponse = 0;
    thread.errors().pushProcedure(QStringLiteral("Loginflash"));
    auto* window = new LoginflashWindow;
    window->show();
    window->activateWindow();
    co_await qCoro(window, &LoginflashWindow::finished);
    window->deleteLater();
    co_await nextTurn();
    thread.ThreadResponse = 1;
    thread.errors().popProcedure();
}
