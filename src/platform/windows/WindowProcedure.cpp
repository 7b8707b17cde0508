#include "platform/windows/WindowProcedure.h"

#include "platform/windows/IconMap.h"
#include "platform/windows/Wallpaper.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QTimer>

namespace {
std::function<void(QWidget*)>& host()
{
    static std::function<void(QWidget*)> show = [](QWidget* window) { window->show(); };
    return show;
}
} // namespace

WindowProcedure::WindowProcedure(ProgramThread& thread, QString name, QString wallpaper)
    : m_thread(thread), m_name(std::move(name)), m_wallpaper(std::move(wallpaper))
{
}

WindowProcedure::~WindowProcedure()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->hide();
        m_window->deleteLater();
    }
}

void WindowProcedure::setWindowHost(std::function<void(QWidget*)> show)
{
    host() = show ? std::move(show) : [](QWidget* window) { window->show(); };
}

int WindowProcedure::Init()
{
    m_thread.errors().pushProcedure(m_name);
    m_registered = true;
    Request = RecordRequest(m_thread.ThreadRequest);
    OriginalRequest = Request;
    m_thread.ThreadRequest = 0;
    m_thread.ThreadResponse = 0;
    return 0;
}

void WindowProcedure::Kill()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
    if (m_registered) {
        m_thread.errors().popProcedure();
        m_registered = false;
    }
}

QCoro::Task<quint8> WindowProcedure::Run()
{
    if (Init() == 0) {
        m_running = true;
        emit opened();
        if (!m_ending)
            co_await qCoro(this, &WindowProcedure::ended);
        m_running = false;
    }
    Kill();
    m_thread.ThreadResponse = quint8(Response);
    co_return quint8(Response);
}

void WindowProcedure::post(RequestResult response)
{
    Response = response;
    if (m_ending)
        return;
    m_ending = true;
    if (!m_running)
        return; // Init has not finished: Run ends without waiting
    QTimer::singleShot(0, this, [this] { emit ended(); });
}

QCoro::Task<quint8> WindowProcedure::call(quint8 request, ProgramThread::Procedure procedure)
{
    ++m_waiting;
    if (m_window)
        m_window->setEnabled(false);
    const quint8 result = co_await m_thread.call(request, std::move(procedure));
    if (--m_waiting == 0 && m_window) {
        m_window->setEnabled(true);
        m_window->activateWindow();
    }
    co_return result;
}

bool WindowProcedure::TakeEvent(QObject*, QEvent*)
{
    return false;
}

void WindowProcedure::closeRequested()
{
    post(RequestResult::Cancelled);
}

void WindowProcedure::setWindow(QWidget* window)
{
    m_window = window;
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
}

void WindowProcedure::openWindow()
{
    host()(m_window);
    Wallpaper::apply(m_window, m_wallpaper);
    IconMap::applyWindowIcon(m_window);
    watch(m_window);
}

void WindowProcedure::focusFirstField()
{
    if (FirstField)
        FirstField->setFocus(Qt::OtherFocusReason);
}

void WindowProcedure::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool WindowProcedure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        if (m_ending)
            return false;
        event->ignore();
        if (!isWaiting())
            closeRequested();
        return true;
    }
    if (isWaiting() || m_ending)
        return false;
    return TakeEvent(watched, event);
}
