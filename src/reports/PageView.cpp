/*
 * Keeps the parsed page in a player and replays it at the widget's current size on each paint, so
 * zooming is just resizing the widget. drawPage() is static so that thumbnails share the same
 * drawing.
 */
#include "reports/PageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(const QString& path)
{
    m_path = path;
    m_player = WmfPlayer::fromFile(path);
    update();
}

void PageView::drawPage(QPainter& painter, const QRect& target, const WmfPlayer& player)
{
    painter.fillRect(target, Qt::white);
    if (player.isValid()) {
        // The saved state keeps the page's own pens and transforms from reaching the frame drawn
        // below.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        player.play(painter, QRectF(target));
        painter.restore();
    } else {
        painter.setPen(Qt::darkRed);
        painter.drawText(target.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         Unreadable);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle, so a target 100 wide is framed at
    // 0 to 99.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    drawPage(painter, rect(), m_player);
}

void PageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
