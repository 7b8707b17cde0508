#include "ui/XPThemeSpin.h"

#include <QMouseEvent>
#include <QWidget>

XPThemeSpin::~XPThemeSpin()
{
    XPThemeSpin::Kill();
}

void XPThemeSpin::Init(QWidget* control, int number)
{
    if (NOLIB || !control)
        return;
    HWND = control;
    HTHEMESPIN = open(QStringLiteral("Spin"));
    if (!HTHEMESPIN)
        return;
    UPBTNSTATE = NORMAL;
    DOWNBTNSTATE = NORMAL;
    InitControl(control, number, QStringLiteral("Edit"));
}

QRect XPThemeSpin::upRect() const
{
    if (!HWND)
        return {};
    const QRect e = HWND->rect().adjusted(1, 1, -1, -1);
    const int h = e.height() / 2;
    const int width = HWND->height() > 28 ? h + 1 : 13;
    return QRect(e.right() - width + 1, e.top(), width, h);
}

QRect XPThemeSpin::downRect() const
{
    const QRect up = upRect();
    if (!HWND)
        return {};
    return QRect(up.left(), up.bottom() + 1, up.width(), HWND->rect().bottom() - 1 - up.bottom());
}

int XPThemeSpin::drawnUpState() const
{
    if (!ISENABLED)
        return DISABLED;
    return m_pressed == SPNP_UP ? PRESSED : UPBTNSTATE;
}

int XPThemeSpin::drawnDownState() const
{
    if (!ISENABLED)
        return DISABLED;
    return m_pressed == SPNP_DOWN ? PRESSED : DOWNBTNSTATE;
}

void XPThemeSpin::Draw(QPainter& painter)
{
    XPThemeControl::Draw(painter);
    ThemeLibrary* lib = library();
    if (!ISVISIBLE || !lib || !HTHEMESPIN || !HWND)
        return;
    const QRect up = upRect(), down = downRect();
    lib->DrawThemeParentBackground(HWND, painter, up.united(down));
    lib->DrawThemeBackground(HTHEMESPIN, painter, SPNP_UP, drawnUpState(), up);
    lib->DrawThemeBackground(HTHEMESPIN, painter, SPNP_DOWN, drawnDownState(), down);
}

void XPThemeSpin::hoverAt(const QPoint& at)
{
    const int up = upRect().contains(at) ? HOT : NORMAL;
    const int down = up == NORMAL && downRect().contains(at) ? HOT : NORMAL;
    if (up != UPBTNSTATE || down != DOWNBTNSTATE) {
        UPBTNSTATE = up;
        DOWNBTNSTATE = down;
        Invalidate();
    }
}

bool XPThemeSpin::TrackHover()
{
    if (isPointerOver()) {
        hoverAt(pointer());
        return true;
    }
    if (UPBTNSTATE != NORMAL || DOWNBTNSTATE != NORMAL || m_pressed) {
        UPBTNSTATE = NORMAL;
        DOWNBTNSTATE = NORMAL;
        m_pressed = 0;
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
        m_pressed = upRect().contains(at) ? SPNP_UP : downRect().contains(at) ? SPNP_DOWN : 0;
        Invalidate();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = 0;
        Invalidate();
        break;
    default:
        break;
    }
    return XPThemeControl::HandleMessage(event);
}

void XPThemeSpin::ReopenTheme()
{
    XPThemeControl::ReopenTheme();
    close(HTHEMESPIN);
    HTHEMESPIN = open(QStringLiteral("Spin"));
}

void XPThemeSpin::Kill()
{
    XPThemeControl::Kill();
    close(HTHEMESPIN);
}
