#include "platform/windows/WindowProcedure.h"

#include "platform/files/FileManager.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/Wallpaper.h"
#include "platform/windows/WindowStyles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
const char* const OwnerProperty = "windowProcedure";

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
    releaseWindow();
}

void WindowProcedure::releaseWindow()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    m_window->setProperty(OwnerProperty, QVariant());
    // The window goes later: its lists read nothing more of files that close now.
    for (BrowseModel* list : m_window->findChildren<BrowseModel*>())
        list->dropHeld();
    // A window hosted in a workspace goes together with the frame around it.
    QWidget* outer = m_window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        outer = sub;
    outer->hide();
    outer->deleteLater();
    m_window = nullptr;
}

WindowProcedure* WindowProcedure::of(const QWidget* window)
{
    if (!window)
        return nullptr;
    return qobject_cast<WindowProcedure*>(window->property(OwnerProperty).value<QObject*>());
}

WindowProcedure* WindowProcedure::ownerOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (WindowProcedure* owner = of(w))
            return owner;
    return nullptr;
}

QWidget* WindowProcedure::hostFrame() const
{
    if (!m_window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        return sub;
    return m_window;
}

void WindowProcedure::setWindowHost(std::function<void(QWidget*)> show)
{
    host() = show ? std::move(show) : [](QWidget* window) { window->show(); };
}

void WindowProcedure::enter()
{
    m_thread.errors().pushProcedure(m_name);
    m_registered = true;
    m_request = RecordRequest(m_thread.ThreadRequest);
    m_originalRequest = m_request;
    m_thread.ThreadRequest = 0;
    m_thread.ThreadResponse = 0;
}

QCoro::Task<bool> WindowProcedure::InitFiles()
{
    co_return true;
}

int WindowProcedure::Init()
{
    return 0;
}

QCoro::Task<> WindowProcedure::closing()
{
    co_return;
}

void WindowProcedure::Kill()
{
    releaseWindow();
    if (m_registered) {
        m_thread.errors().popProcedure();
        m_registered = false;
    }
}

QCoro::Task<quint8> WindowProcedure::Run()
{
    enter();
    // Awaited on its own: GCC 12 mishandles a co_await inside a && condition.
    const bool filesOpened = co_await InitFiles();
    if (filesOpened && Init() == 0) {
        m_running = true;
        emit opened();
        if (!m_ending)
            co_await qCoro(this, &WindowProcedure::ended);
        m_running = false;
    }
    QCoro::Task<> closed = closing();
    if (!closed.isReady()) {
        holdInput();
        co_await std::move(closed);
        releaseInput();
    }
    Kill();
    m_thread.ThreadResponse = quint8(m_response);
    co_return quint8(m_response);
}

void WindowProcedure::post(RequestResult response)
{
    m_response = response;
    if (m_ending)
        return;
    m_ending = true;
    if (!m_running)
        return; // Init has not finished: Run ends without waiting
    QTimer::singleShot(0, this, [this] { emit ended(); });
}

QCoro::Task<quint8> WindowProcedure::call(quint8 request, ProgramThread::Procedure procedure)
{
    holdInput();
    const quint8 result = co_await m_thread.call(request, std::move(procedure));
    releaseInput();
    co_return result;
}

void WindowProcedure::holdInput()
{
    if (++m_waiting == 1 && m_window) {
        QWidget* focus = QApplication::focusWidget();
        m_focusHeld = focus && m_window->isAncestorOf(focus) ? focus : nullptr;
        m_window->setEnabled(false);
    }
}

void WindowProcedure::releaseInput()
{
    if (--m_waiting == 0 && m_window) {
        m_window->setEnabled(true);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
            sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        m_window->activateWindow();
        if (m_focusHeld && m_focusHeld->isEnabled())
            m_focusHeld->setFocus();
        m_focusHeld = nullptr;
    }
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
    m_window->setProperty(OwnerProperty, QVariant::fromValue<QObject*>(this));
}

void WindowProcedure::openWindow()
{
    openWindow(host());
}

void WindowProcedure::openWindow(const std::function<void(QWidget*)>& place)
{
    place(m_window);
    Wallpaper::apply(m_window, m_wallpaper);
    IconMap::applyWindowIcon(m_window);
    WindowStyles::attach(m_window);
    watch(m_window);
}

void WindowProcedure::centre()
{
    QWidget* outer = hostFrame();
    if (!outer)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) {
        const QSize room = sub->mdiArea()->viewport()->size();
        sub->move(std::max(0, (room.width() - sub->width()) / 2),
                  std::max(0, (room.height() - sub->height()) / 2));
        return;
    }
    if (const QScreen* screen = outer->screen()) {
        QRect placed = outer->frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        outer->move(placed.topLeft());
    }
}

void WindowProcedure::focusFirstField()
{
    if (m_firstField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> WindowProcedure::giveUpReservedRow(FileManager& file)
{
    if (!file.isPrimed())
        co_return;
    if (Status s = co_await file.cancelPrimedAsync(); !s)
        reservedRowKept(file, s);
}

QCoro::Task<WindowProcedure::RowReadAgain> WindowProcedure::readRowAgain(FileManager& file,
                                                                         qint64 position)
{
    QCoro::Task<Status> read = file.fetchPositionAsync(position);
    const Status fetched = co_await holding(std::move(read));
    if (isEnding())
        co_return RowReadAgain::NotRead;
    if (fetched)
        co_return RowReadAgain::Read;
    if (fetched.code() != ErrorCode::FileIsLocked)
        co_return RowReadAgain::Gone;
    thread().errors().showReadError(file.fileName(), fetched.errorText());
    co_return RowReadAgain::NotRead;
}

void WindowProcedure::reservedRowKept(FileManager& file, const Status& why)
{
    m_thread.errors().show(
        Message{QStringLiteral("Record Delete Error"),
                QStringLiteral("The new record reserved in %1 could not be removed: %2")
                    .arg(file.fileName(), file.argsFor(why).errorText),
                MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
}

void WindowProcedure::changeToView()
{
    if (m_request == RecordRequest::Change)
        m_request = RecordRequest::View;
}

void WindowProcedure::takeRequest(RecordRequest request)
{
    if (m_request == RecordRequest::None)
        m_request = request;
}

bool WindowProcedure::pressButton(QObject* target, QKeyEvent* key)
{
    // Enter on a focused button presses that button, not the window's default
    // action (a button without autoDefault would pass the key on to it).
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(target);
    if (!enter || !button || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (button->isEnabled())
        button->click();
    return true;
}

void WindowProcedure::watch(QWidget* widget)
{
    // A drop list makes its list when first asked for it; made now, the list
    // is watched with the window's other controls.
    for (QComboBox* box : widget->findChildren<QComboBox*>())
        box->view();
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
    // An open drop list takes its own keys: Esc closes the list, Enter picks
    // the item, and neither is the window's. Before a key press the toolkit
    // asks whether the key is a shortcut; the list's own answer to that
    // closes the list on Esc and leaves the key to the shortcuts, and with
    // the list gone Esc is then Cancel's or Close's. Claimed here, Esc
    // comes to the list as a key press and closes it alone.
    const auto claimsEsc = [event] {
        return event->type() == QEvent::ShortcutOverride &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    };
    if (auto* widget = qobject_cast<QWidget*>(watched);
        widget && widget->window()->windowType() == Qt::Popup) {
        if (!claimsEsc())
            return false;
        event->accept();
        return true;
    }
    // The same when the key is handed to the window's focus control first.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && pressButton(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return TakeEvent(watched, event);
}
