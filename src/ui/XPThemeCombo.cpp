#include "ui/XPThemeCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

XPThemeCombo::~XPThemeCombo()
{
    XPThemeCombo::Kill();
}

void XPThemeCombo::Init(QWidget* control, int number)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (NOLIB || !combo)
        return;
    HWND = control; // the theme is opened for this control
    HTHEME2 = open(QStringLiteral("Combobox"));
    if (!HTHEME2)
        return;
    InitControl(control, number, QStringLiteral("Edit"));
    ISCOMBO = combo->isEditable();
    if (ISCOMBO) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        BTNWIDTH =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                .width();
    } else {
        BTNWIDTH = combo->height();
    }
    BTNWIDTH = qBound(12, BTNWIDTH, 22);
    BTNSTATE = CBXS_NORMAL;
}

QRect XPThemeCombo::buttonRect() const
{
    if (!HWND)
        return {};
    const QRect r = HWND->rect();
    return QRect(QPoint(r.right() - BTNWIDTH + 1, 1), QPoint(r.right() - 1, r.bottom() - 1));
}

int XPThemeCombo::drawnButtonState() const
{
    if (!ISENABLED)
        return CBXS_DISABLED;
    if (DROPSTATE)
        return CBXS_PRESSED;
    return BTNSTATE;
}

void XPThemeCombo::Draw(QPainter& painter)
{
    XPThemeControl::Draw(painter);
    ThemeLibrary* lib = library();
    if (!ISVISIBLE || !lib || !HTHEME2 || !HWND)
        return;
    auto* combo = qobject_cast<QComboBox*>(HWND);
    DROPSTATE = combo && combo->view() && combo->view()->isVisible() ? 1 : 0;
    const QRect b = buttonRect();
    lib->DrawThemeParentBackground(HWND, painter, b);
    lib->DrawThemeBackground(HTHEME2, painter, 1, drawnButtonState(), b);
}

bool XPThemeCombo::TrackHover()
{
    RefreshState();
    const bool over = isPointerOver();
    if (!over) {
        const int before = BTNSTATE;
        if (ISENABLED)
            BTNSTATE = 0;
        else if (ISVISIBLE)
            BTNSTATE = CBXS_DISABLED;
        if (BTNSTATE != before)
            Invalidate();
    }
    return over;
}

bool XPThemeCombo::HandleMessage(QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(HWND);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onButton = buttonRect().contains(mouse->position().toPoint());
        if (combo && mouse->button() == Qt::LeftButton && (!ISCOMBO || onButton)) {
            // A click opens the list and the next click closes it again.
            combo->setFocus(Qt::MouseFocusReason);
            DROPSTATE = combo->view() && combo->view()->isVisible() ? 1 : 0;
            if (DROPSTATE == 0)
                combo->showPopup();
            else
                combo->hidePopup();
            DROPSTATE = DROPSTATE ? 0 : 1;
            Invalidate();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (ISENABLED && BTNSTATE != CBXS_HOT) {
            BTNSTATE = CBXS_HOT;
            Invalidate();
        }
        break;
    case QEvent::FocusOut:
        Invalidate();
        break;
    default:
        break;
    }
    return XPThemeControl::HandleMessage(event);
}

void XPThemeCombo::ReopenTheme()
{
    XPThemeControl::ReopenTheme();
    close(HTHEME2);
    HTHEME2 = open(QStringLiteral("Combobox"));
}

void XPThemeCombo::Kill()
{
    XPThemeControl::Kill();
    close(HTHEME2);
}
