/*
 * Draws a spin box's up and down buttons over the base class's frame and keeps their hot and
 * pressed states. Mouse events and the hover tick update the states and call Invalidate; Draw then
 * reads them through drawnUpState and drawnDownState. Drawing and hit testing share upRect and
 * downRect, so the picture and the reacting area agree.
 */
#include "ui/XPThemeSpin.h"

#include <QMouseEvent>
#include <QWidget>

void XPThemeSpin::Init(QWidget* control, int number)
{
    // Returning here skips InitControl, so a control without a button theme gets no frame either.
    if (!openButtonTheme(control, QStringLiteral("Spin")))
        return;
    m_upState = ButtonState::Normal;
    m_downState = ButtonState::Normal;
    InitControl(control, number, QStringLiteral("Edit"));
}

QRect XPThemeSpin::upRect() const
{
    if (!control())
        return {};
    // One pixel on each side is left to the frame. A control of 100 by 22 gives an area of 98 by
    // 20 and an up button at x 86, y 1, 13 wide and 10 high; one 40 high gives a column 20 wide.
    const QRect e = control()->rect().adjusted(1, 1, -1, -1);
    const int h = e.height() / 2;
    const int width = control()->height() > TallHeight ? h + 1 : ButtonWidth;
    return QRect(e.right() - width + 1, e.top(), width, h);
}

QRect XPThemeSpin::downRect() const
{
    const QRect up = upRect();
    if (!control())
        return {};
    // The lower half takes the odd pixel: in a control 23 high the up button has 10 rows and the
    // down button 11.
    return QRect(up.left(), up.bottom() + 1, up.width(),
                 control()->rect().bottom() - 1 - up.bottom());
}

XPThemeSpin::ButtonState XPThemeSpin::drawnUpState() const
{
    if (!isControlEnabled())
        return ButtonState::Disabled;
    return m_pressed == Button::Up ? ButtonState::Pressed : m_upState;
}

XPThemeSpin::ButtonState XPThemeSpin::drawnDownState() const
{
    if (!isControlEnabled())
        return ButtonState::Disabled;
    return m_pressed == Button::Down ? ButtonState::Pressed : m_downState;
}

void XPThemeSpin::Draw(QPainter& painter)
{
    XPThemeControl::Draw(painter);
    ThemeLibrary* lib = buttonLibrary();
    if (!lib)
        return;
    const QRect up = upRect(), down = downRect();
    lib->drawParentBackground(control(), painter, up.united(down));
    lib->drawPart(buttonTheme(), painter, int(Button::Up), int(drawnUpState()), up);
    lib->drawPart(buttonTheme(), painter, int(Button::Down), int(drawnDownState()), down);
}

void XPThemeSpin::hoverAt(const QPoint& at)
{
    const ButtonState up = upRect().contains(at) ? ButtonState::Hot : ButtonState::Normal;
    const ButtonState down = up == ButtonState::Normal && downRect().contains(at)
                                 ? ButtonState::Hot
                                 : ButtonState::Normal;
    // The hover timer comes here on each tick over the control, so an unchanged state must not
    // cause a redraw.
    if (up != m_upState || down != m_downState) {
        m_upState = up;
        m_downState = down;
        Invalidate();
    }
}

bool XPThemeSpin::TrackHover()
{
    if (isPointerOver()) {
        hoverAt(pointer());
        return true;
    }
    // Leaving the control also drops a held button: it stays unpressed when the pointer returns,
    // until the next press.
    if (m_upState != ButtonState::Normal || m_downState != ButtonState::Normal ||
        m_pressed != Button::None) {
        m_upState = ButtonState::Normal;
        m_downState = ButtonState::Normal;
        m_pressed = Button::None;
        Invalidate();
    }
    return false;
}

bool XPThemeSpin::HandleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        hoverAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_pressed = upRect().contains(at)     ? Button::Up
                    : downRect().contains(at) ? Button::Down
                                              : Button::None;
        Invalidate();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = Button::None;
        Invalidate();
        break;
    default:
        break;
    }
    // The base class sees the event in every case and decides whether it is consumed.
    return XPThemeControl::HandleMessage(event);
}
