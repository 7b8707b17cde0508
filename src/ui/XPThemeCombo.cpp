/*
 * Puts a themed drop button over a combo box and keeps its state in step with the pointer and the
 * list. Init opens the button theme, then hands the control to the base class for the frame. Mouse
 * events set the hot state and open or close the list, while TrackHover, polled by the base
 * class's timer, takes the hot state away again. Draw shows what these left behind, so a change of
 * state needs Invalidate to be seen.
 */
#include "ui/XPThemeCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

void XPThemeCombo::Init(QWidget* control, int number)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    // When the button theme cannot be opened, InitControl is not called, so the control gets
    // neither event filter nor overlay.
    if (!combo || !openButtonTheme(control, QStringLiteral("Combobox")))
        return;
    InitControl(control, number, QStringLiteral("Edit"));
    m_editable = combo->isEditable();
    if (m_editable) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        m_buttonWidth =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                .width();
    } else {
        m_buttonWidth = combo->height();
    }
    m_buttonWidth = qBound(MinButtonWidth, m_buttonWidth, MaxButtonWidth);
    m_buttonState = ButtonState::Normal;
}

QRect XPThemeCombo::buttonRect() const
{
    if (!control())
        return {};
    const QRect r = control()->rect();
    // The button stays one pixel inside the control's top, right and bottom edges. For a 100 by 24
    // control and a width of 22 it spans x 78 to 98 and y 1 to 22.
    return QRect(QPoint(r.right() - m_buttonWidth + 1, 1), QPoint(r.right() - 1, r.bottom() - 1));
}

XPThemeCombo::ButtonState XPThemeCombo::drawnButtonState() const
{
    if (!isControlEnabled())
        return ButtonState::Disabled;
    if (m_listDown)
        return ButtonState::Pressed;
    return m_buttonState;
}

bool XPThemeCombo::isListDown() const
{
    auto* combo = qobject_cast<QComboBox*>(control());
    return combo && combo->view() && combo->view()->isVisible();
}

void XPThemeCombo::Draw(QPainter& painter)
{
    XPThemeControl::Draw(painter);
    ThemeLibrary* lib = buttonLibrary();
    if (!lib)
        return;
    // Asked afresh, since the list can also close without a press passing through HandleMessage.
    m_listDown = isListDown();
    const QRect b = buttonRect();
    lib->drawParentBackground(control(), painter, b);
    lib->drawPart(buttonTheme(), painter, DropButtonPart, int(drawnButtonState()), b);
}

bool XPThemeCombo::TrackHover()
{
    RefreshState();
    const bool over = isPointerOver();
    if (!over) {
        const ButtonState before = m_buttonState;
        if (isControlEnabled())
            m_buttonState = ButtonState::Left;
        else if (isControlVisible())
            m_buttonState = ButtonState::Disabled;
        if (m_buttonState != before)
            Invalidate();
    }
    return over;
}

bool XPThemeCombo::HandleMessage(QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(control());
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onButton = buttonRect().contains(mouse->position().toPoint());
        if (combo && mouse->button() == Qt::LeftButton && (!m_editable || onButton)) {
            // A click opens the list and the next click closes it again.
            combo->setFocus(Qt::MouseFocusReason);
            m_listDown = !isListDown();
            Invalidate();
            // Returning true keeps the press from the combo box, which would otherwise open the
            // list again.
            if (!m_listDown) {
                combo->hidePopup();
                return true;
            }
            // The control's own press opens the list: it also keeps the
            // release of this same click, which the open list receives, from
            // closing the list again at once.
            break;
        }
        break;
    }
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (isControlEnabled() && m_buttonState != ButtonState::Hot) {
            m_buttonState = ButtonState::Hot;
            Invalidate();
        }
        break;
    case QEvent::FocusOut:
        Invalidate();
        break;
    default:
        break;
    }
    // The base class starts the hover poll on Enter and MouseMove; without it Hot would outlast
    // the pointer.
    return XPThemeControl::HandleMessage(event);
}
