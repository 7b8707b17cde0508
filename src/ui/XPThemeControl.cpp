#include "ui/XPThemeControl.h"

#include "ui/XPThemeManager.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWidget>

// Lies over the control, takes no input, and draws the object's frame and
// buttons each time the control has drawn itself.
class XPThemeControl::Overlay : public QWidget
{
public:
    Overlay(XPThemeControl& owner, QWidget* control) : QWidget(control), m_owner(owner)
    {
        setObjectName(QStringLiteral("XPThemeOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_owner.Draw(painter);
    }

private:
    XPThemeControl& m_owner;
};

XPThemeControl::XPThemeControl(XPThemeManager* manager) : m_manager(manager)
{
    NOLIB = !manager || !manager->IsActive();
}

XPThemeControl::~XPThemeControl()
{
    // Kill is virtual: the derived objects have run theirs by now.
    XPThemeControl::Kill();
}

ThemeLibrary* XPThemeControl::library() const
{
    // A manager released before the window (at the process end) draws nothing.
    if (NOLIB || !m_manager || XPThemeManager::instance() != m_manager)
        return nullptr;
    return m_manager->library();
}

ThemeLibrary::Theme XPThemeControl::open(const QString& themeClass)
{
    ThemeLibrary* lib = library();
    return lib && HWND ? lib->OpenThemeData(HWND, themeClass) : 0;
}

void XPThemeControl::close(ThemeLibrary::Theme& theme)
{
    if (theme && library())
        library()->CloseThemeData(theme);
    theme = 0;
}

bool XPThemeControl::InitControl(QWidget* control, int number, const QString& themeClass)
{
    const QString name = themeClass.trimmed();
    if (NOLIB || name.isEmpty() || !control)
        return false;
    NCONTROL = number;
    HWND = control;
    HPARENTWND = control->window();
    ISVISIBLE = control->isVisible();
    ISENABLED = control->isEnabled();
    BTHEMENAME = name;
    HTHEME = open(BTHEMENAME);
    if (!HTHEME)
        return false; // no visual style: registered, but inert
    STATE = ETS_NORMAL;
    control->setProperty(ControlProperty, QVariant::fromValue<QObject*>(this));
    control->installEventFilter(this);
    // The pointer's moves reach the control without a button held.
    m_hadTracking = control->hasMouseTracking();
    control->setMouseTracking(true);
    OLDWNDPROCADDR = true;
    m_overlay = new Overlay(*this, control);
    return true;
}

void XPThemeControl::RefreshState()
{
    if (!HWND || HWND->window() != HPARENTWND)
        return;
    ISVISIBLE = HWND->isVisible();
    ISENABLED = HWND->isEnabled();
    bool readOnly = false;
    if (auto* e = qobject_cast<QLineEdit*>(HWND))
        readOnly = e->isReadOnly();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(HWND))
        readOnly = s->isReadOnly();
    else if (auto* c = qobject_cast<QComboBox*>(HWND))
        readOnly = c->isEditable() && c->lineEdit() && c->lineEdit()->isReadOnly();
    STATE = !ISENABLED ? ETS_DISABLED : readOnly ? ETS_READONLY : ETS_NORMAL;
}

void XPThemeControl::Draw(QPainter& painter)
{
    RefreshState();
    ThemeLibrary* lib = library();
    if (!ISVISIBLE || !lib || !HTHEME || !HWND)
        return;
    lib->DrawThemeBackground(HTHEME, painter, 1, STATE, HWND->rect());
}

void XPThemeControl::Invalidate()
{
    if (m_overlay)
        m_overlay->update();
}

bool XPThemeControl::isHoverTimerRunning() const
{
    return HTIMER && HTIMER->isActive();
}

void XPThemeControl::startHover()
{
    if (!HTIMER) {
        HTIMER = new QTimer(this);
        HTIMER->setInterval(HoverMs);
        connect(HTIMER, &QTimer::timeout, this, [this] {
            // The poll runs only while the pointer is over the control.
            if (!TrackHover() && HTIMER)
                HTIMER->stop();
        });
    }
    if (!HTIMER->isActive())
        HTIMER->start();
}

QPoint XPThemeControl::pointer() const
{
    if (!HWND || !m_manager || !m_manager->cursorPos)
        return QPoint(-1, -1);
    return HWND->mapFromGlobal(m_manager->cursorPos());
}

bool XPThemeControl::isPointerOver() const
{
    if (!HWND || !m_manager || !m_manager->cursorPos)
        return false;
    const QPoint global = m_manager->cursorPos();
    if (!HWND->rect().contains(HWND->mapFromGlobal(global)))
        return false;
    QWidget* under = m_manager->widgetAt ? m_manager->widgetAt(global) : nullptr;
    return under && (under == HWND || HWND->isAncestorOf(under));
}

bool XPThemeControl::HandleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        startHover();
        break;
    case QEvent::EnabledChange:
        ISENABLED = HWND && HWND->isEnabled();
        Invalidate();
        break;
    case QEvent::Resize:
        if (m_overlay && HWND) {
            m_overlay->setGeometry(HWND->rect());
            m_overlay->raise();
        }
        break;
    case QEvent::ChildAdded:
        if (m_overlay)
            m_overlay->raise();
        break;
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        ReopenTheme();
        Invalidate();
        break;
    default:
        break;
    }
    return false;
}

bool XPThemeControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HWND && OLDWNDPROCADDR)
        return HandleMessage(event);
    return false;
}

void XPThemeControl::ReopenTheme()
{
    close(HTHEME);
    HTHEME = open(BTHEMENAME);
}

void XPThemeControl::Kill()
{
    if (HTIMER) {
        HTIMER->stop();
        delete HTIMER.data();
    }
    if (OLDWNDPROCADDR) {
        if (HWND) {
            HWND->removeEventFilter(this);
            HWND->setProperty(ControlProperty, QVariant());
            HWND->setMouseTracking(m_hadTracking);
        }
        OLDWNDPROCADDR = false;
    }
    delete m_overlay.data();
    close(HTHEME);
}
