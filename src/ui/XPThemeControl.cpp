/*
 * Draws a themed frame over an ordinary control without replacing it. InitControl opens the frame
 * theme, installs an event filter and lays an overlay on the control; the overlay's paint event
 * calls Draw, which rereads the control's state before drawing. Filtered events go to
 * HandleMessage, which keeps the overlay in place, reopens themes and starts a timer that polls
 * TrackHover until the pointer has left. Kill undoes all this and also runs from the destructor,
 * so it has to bear being called twice.
 */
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
        // The overlay shares the control's origin and size, so rectangles in control coordinates
        // can be drawn on it unchanged.
        setGeometry(control->rect());
        raise();
        // A child made after its parent is already on screen stays hidden until it is shown
        // explicitly.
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

// Without an active manager the flag stays false here, and then openButtonTheme and InitControl
// refuse and library() returns null.
XPThemeControl::XPThemeControl(XPThemeManager* manager)
    : m_manager(manager), m_hasLibrary(manager && manager->IsActive())
{
}

XPThemeControl::~XPThemeControl()
{
    // Kill is virtual: the derived objects have run theirs by now.
    XPThemeControl::Kill();
}

ThemeLibrary* XPThemeControl::library() const
{
    // A manager released before the window (at the process end) draws nothing.
    if (!m_hasLibrary || !m_manager || XPThemeManager::instance() != m_manager)
        return nullptr;
    return m_manager->library();
}

ThemeLibrary::Theme XPThemeControl::open(const QString& themeClass)
{
    ThemeLibrary* lib = library();
    // The theme is opened for m_control, so callers set that first; with no library or control the
    // result is 0, which the drawing code takes as nothing to draw.
    return lib && m_control ? lib->openTheme(m_control, themeClass) : 0;
}

void XPThemeControl::close(ThemeLibrary::Theme& theme)
{
    if (theme && library())
        library()->closeTheme(theme);
    // Cleared even when the library is gone, so a second close of the same handle does nothing.
    theme = 0;
}

bool XPThemeControl::openButtonTheme(QWidget* control, const QString& themeClass)
{
    if (!m_hasLibrary || !control)
        return false;
    m_control = control; // the theme is opened for this control
    m_buttonThemeClass = themeClass;
    m_buttonTheme = open(themeClass);
    return m_buttonTheme != 0;
}

ThemeLibrary* XPThemeControl::buttonLibrary() const
{
    return m_controlVisible && m_buttonTheme && m_control ? library() : nullptr;
}

bool XPThemeControl::InitControl(QWidget* control, int number, const QString& themeClass)
{
    const QString name = themeClass.trimmed();
    if (!m_hasLibrary || name.isEmpty() || !control)
        return false;
    m_controlNumber = number;
    m_control = control;
    m_window = control->window();
    m_controlVisible = control->isVisible();
    m_controlEnabled = control->isEnabled();
    m_frameThemeClass = name;
    m_frameTheme = open(m_frameThemeClass);
    if (!m_frameTheme)
        return false; // no visual style: registered, but inert
    m_frameState = FrameState::Normal;
    control->setProperty(ControlProperty, QVariant::fromValue<QObject*>(this));
    control->installEventFilter(this);
    // The pointer's moves reach the control without a button held.
    m_hadTracking = control->hasMouseTracking();
    control->setMouseTracking(true);
    // Set before the overlay is made because eventFilter ignores events until then, and Kill uses
    // it to know that there is something to restore.
    m_themed = true;
    m_overlay = new Overlay(*this, control);
    return true;
}

void XPThemeControl::RefreshState()
{
    // A control that has moved to another window keeps its last known state.
    if (!m_control || m_control->window() != m_window)
        return;
    m_controlVisible = m_control->isVisible();
    m_controlEnabled = m_control->isEnabled();
    bool readOnly = false;
    if (auto* e = qobject_cast<QLineEdit*>(m_control))
        readOnly = e->isReadOnly();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(m_control))
        readOnly = s->isReadOnly();
    else if (auto* c = qobject_cast<QComboBox*>(m_control))
        readOnly = c->isEditable() && c->lineEdit() && c->lineEdit()->isReadOnly();
    // Disabled wins over read-only when both hold.
    m_frameState = !m_controlEnabled ? FrameState::Disabled
                   : readOnly        ? FrameState::ReadOnly
                                     : FrameState::Normal;
}

void XPThemeControl::Draw(QPainter& painter)
{
    RefreshState();
    ThemeLibrary* lib = library();
    if (!m_controlVisible || !lib || !m_frameTheme || !m_control)
        return;
    lib->drawPart(m_frameTheme, painter, FramePart, int(m_frameState), m_control->rect());
}

void XPThemeControl::Invalidate()
{
    if (m_overlay)
        m_overlay->update();
}

bool XPThemeControl::isHoverTimerRunning() const
{
    return m_hoverTimer && m_hoverTimer->isActive();
}

void XPThemeControl::startHover()
{
    if (!m_hoverTimer) {
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setInterval(HoverMs);
        connect(m_hoverTimer, &QTimer::timeout, this, [this] {
            // The poll runs only while the pointer is over the control.
            if (!TrackHover() && m_hoverTimer)
                m_hoverTimer->stop();
        });
    }
    // Starting a running timer would restart its interval, and a steady stream of mouse moves
    // could then put the poll off again and again.
    if (!m_hoverTimer->isActive())
        m_hoverTimer->start();
}

QPoint XPThemeControl::pointer() const
{
    if (!m_control || !m_manager)
        return QPoint(-1, -1);
    return m_control->mapFromGlobal(m_manager->pointerPosition());
}

bool XPThemeControl::isPointerOver() const
{
    if (!m_control || !m_manager)
        return false;
    const QPoint global = m_manager->pointerPosition();
    if (!m_control->rect().contains(m_control->mapFromGlobal(global)))
        return false;
    // Being inside the rectangle is not enough, as another widget may cover the control there.
    // Children count as the control, such as the entry of an editable combo box.
    QWidget* under = m_manager->widgetUnder(global);
    return under && (under == m_control || m_control->isAncestorOf(under));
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
        m_controlEnabled = m_control && m_control->isEnabled();
        Invalidate();
        break;
    case QEvent::Resize:
        if (m_overlay && m_control) {
            // No layout manages the overlay, so it has to follow the control's size by hand.
            m_overlay->setGeometry(m_control->rect());
            m_overlay->raise();
        }
        break;
    case QEvent::ChildAdded:
        // The overlay's own creation sends this event too, before m_overlay is assigned.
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
    // False lets the control handle the event as usual; an override that returns true stops it at
    // the filter.
    return false;
}

bool XPThemeControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && m_themed)
        return HandleMessage(event);
    return false;
}

// Old handles are closed before new ones are opened. If a class no longer opens, its handle stays
// 0 and that part is not drawn until a later style or theme change opens it. The button class name
// is empty for objects without a button.
void XPThemeControl::ReopenTheme()
{
    close(m_frameTheme);
    m_frameTheme = open(m_frameThemeClass);
    if (!m_buttonThemeClass.isEmpty()) {
        close(m_buttonTheme);
        m_buttonTheme = open(m_buttonThemeClass);
    }
}

void XPThemeControl::Kill()
{
    if (m_hoverTimer) {
        m_hoverTimer->stop();
        delete m_hoverTimer.data();
    }
    // Clearing m_themed below keeps a second call from restoring the control's mouse tracking
    // again.
    if (m_themed) {
        if (m_control) {
            m_control->removeEventFilter(this);
            m_control->setProperty(ControlProperty, QVariant());
            m_control->setMouseTracking(m_hadTracking);
        }
        m_themed = false;
    }
    // The overlay holds a reference to this object and paints with its themes, so it goes before
    // the handles are closed.
    delete m_overlay.data();
    close(m_frameTheme);
    close(m_buttonTheme);
}
