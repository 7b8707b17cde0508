/*
 * Draws one page into a cached pixmap at first paint and copies that pixmap on later paints; a new
 * path or a changed pixel size makes it draw again.
 */
#include "reports/PageThumbnail.h"

#include "platform/reporting/WmfPlayer.h"
#include "reports/PageView.h"

#include <QMouseEvent>
#include <QPainter>

PageThumbnail::PageThumbnail(int cell, QWidget* parent) : QWidget(parent), m_cell(cell)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageThumbnail::setPage(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_picture = QPixmap();
    update();
}

void PageThumbnail::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The cache is compared in device pixels: a 100 by 140 cell at ratio 2 needs a 200 by 280
    // picture.
    const QSize pixels = size() * ratio;
    if (m_picture.isNull() || m_picture.size() != pixels) {
        m_picture = QPixmap(pixels);
        m_picture.setDevicePixelRatio(ratio);
        QPainter onPicture(&m_picture);
        PageView::drawPage(onPicture, rect(), WmfPlayer::fromFile(m_path));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void PageThumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the cell before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_cell);
}
