/*
 * Paints the frames of entries and the drop and spin buttons in colours picked by state. A caller
 * gets the library from load, or null when an environment variable switches it off, turns a
 * control's class name into a handle and passes that handle to each drawing call. Handle 0 stands
 * for a class without a theme and draws nothing. No state is kept between calls, so closing a
 * handle has nothing to release.
 */
#include "ui/QtThemeLibrary.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
// The theme's states, as the parts take them.
constexpr int Normal = 1, Hot = 2, Pressed = 3, Disabled = 4, ReadOnly = 6;
} // namespace

std::unique_ptr<ThemeLibrary> ThemeLibrary::load()
{
    // An unset variable reads as an empty string and leaves the styles on; trimming and lowering
    // make " OFF " count as "off".
    const QByteArray setting = qgetenv("VELMORA_VISUAL_STYLES").trimmed().toLower();
    if (setting == "0" || setting == "off" || setting == "no")
        return nullptr;
    return std::make_unique<QtThemeLibrary>();
}

ThemeLibrary::Theme QtThemeLibrary::openTheme(QWidget* control, const QString& className)
{
    if (!control)
        return 0;
    if (className.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0)
        return Edit;
    if (className.compare(QLatin1String("Combobox"), Qt::CaseInsensitive) == 0)
        return Combobox;
    if (className.compare(QLatin1String("Spin"), Qt::CaseInsensitive) == 0)
        return Spin;
    return 0;
}

void QtThemeLibrary::closeTheme(Theme) {}

void QtThemeLibrary::drawParentBackground(QWidget* control, QPainter& painter, const QRect& rect)
{
    if (control)
        painter.fillRect(rect, control->palette().base());
}

void QtThemeLibrary::drawButton(QPainter& painter, const QRect& rect, int state, bool up, bool down)
{
    // These colours serve Normal and every state without a case below, such as ReadOnly.
    QColor top(0xE3, 0xEB, 0xFE), bottom(0xB4, 0xC8, 0xF5), edge(0xA6, 0xB9, 0xEE);
    QColor arrow(0x4D, 0x61, 0x85);
    switch (state) {
    case Hot:
        top = QColor(0xF4, 0xF8, 0xFF);
        bottom = QColor(0xC9, 0xDA, 0xFF);
        edge = QColor(0x8E, 0xA9, 0xEE);
        break;
    case Pressed:
        top = QColor(0x9C, 0xB4, 0xEC);
        bottom = QColor(0xC4, 0xD4, 0xF6);
        edge = QColor(0x7C, 0x96, 0xD8);
        break;
    case Disabled:
        top = bottom = QColor(0xF0, 0xF0, 0xEA);
        edge = QColor(0xD8, 0xD8, 0xD0);
        arrow = QColor(0xC9, 0xC7, 0xBA);
        break;
    default:
        break;
    }
    // A one-pixel outline falls one pixel beyond the right and bottom of its rectangle, so both
    // are drawn in.
    const QRect r = rect.adjusted(0, 0, -1, -1);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 2, 2);
    // The arrow: a small triangle in the middle of the button.
    const QPointF c = QRectF(r).center();
    // A quarter of the shorter side, at least 2: for a 17 by 21 button, r is 16 by 20 and w is 4,
    // giving an arrow 8 wide and 4 high.
    const qreal w = qMax<qreal>(2.0, qMin(r.width(), r.height()) / 4.0);
    QPainterPath path;
    if (up && !down) {
        path.moveTo(c.x() - w, c.y() + w / 2);
        path.lineTo(c.x() + w, c.y() + w / 2);
        path.lineTo(c.x(), c.y() - w / 2);
    } else {
        path.moveTo(c.x() - w, c.y() - w / 2);
        path.lineTo(c.x() + w, c.y() - w / 2);
        path.lineTo(c.x(), c.y() + w / 2);
    }
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrow);
    painter.drawPath(path);
}

void QtThemeLibrary::drawPart(Theme theme, QPainter& painter, int part, int state,
                              const QRect& rect)
{
    painter.save();
    // Smoothing would blur the straight one-pixel frame of an entry; the buttons need it for their
    // round corners and arrows.
    painter.setRenderHint(QPainter::Antialiasing, theme != Edit);
    switch (theme) {
    case Edit: {
        // The entry's frame: one pixel in the colour of its state.
        QColor edge(0x7F, 0x9D, 0xB9);
        if (state == Disabled)
            edge = QColor(0xC9, 0xC7, 0xBA);
        else if (state == ReadOnly)
            edge = QColor(0xA5, 0xAC, 0xB2);
        else if (state == Hot)
            edge = QColor(0x3C, 0x7F, 0xB1);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        break;
    }
    case Combobox:
        drawButton(painter, rect, state == 0 ? Normal : state, false, true);
        break;
    case Spin:
        // Part 1 points up; any other part points down.
        drawButton(painter, rect, state == 0 ? Normal : state, part == 1, part == 2);
        break;
    default:
        break;
    }
    painter.restore();
}
