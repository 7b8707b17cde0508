/*
 * Divides the status bar's width among six framed labels, anew at each resize and each change of
 * the set widths.
 */
#include "shell/StatusZones.h"

#include <QLabel>
#include <numeric>

StatusZones::StatusZones(QWidget* parent) : QWidget(parent)
{
    // Ignored lets the layout make the bar narrower or wider than its hint, so it never forces the
    // frame's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (int i = 0; i < Count; ++i) {
        m_zones[i] = new QLabel(this);
        m_zones[i]->setObjectName(QStringLiteral("zone%1").arg(i + 1));
        m_zones[i]->setFrameShape(QFrame::Panel);
        m_zones[i]->setFrameShadow(QFrame::Sunken);
    }
}

void StatusZones::setWidths(const std::array<int, Count>& widths, int flexibleWidth)
{
    m_widths = widths;
    m_flexible = flexibleWidth;
    layOut();
}

QSize StatusZones::sizeHint() const
{
    const int wanted = std::accumulate(m_widths.begin(), m_widths.end(), m_flexible);
    // Six zones have five gaps, 10 pixels in all.
    return {wanted + Gap * (Count - 1), m_zones[0]->sizeHint().height()};
}

QSize StatusZones::minimumSizeHint() const
{
    return {0, m_zones[0]->sizeHint().height()};
}

void StatusZones::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// With five zones set to 100, a flexible least of 100 and a bar of 310 pixels, room is 300 and
// scale 0.5: the set zones get 50 each and zone 4 the remaining 50.
void StatusZones::layOut()
{
    const int room = std::max(0, width() - Gap * (Count - 1));
    const int fixed = std::accumulate(m_widths.begin(), m_widths.end(), 0);
    // Shrinks every zone alike when the set widths and zone 4's least do not fit.
    const double scale = fixed + m_flexible > room && fixed + m_flexible > 0
                             ? double(room) / double(fixed + m_flexible)
                             : 1.0;
    std::array<int, Count> widths{};
    int used = 0;
    for (int i = 0; i < Count; ++i) {
        // Cutting to whole pixels can only leave some over, never overrun the room; the flexible
        // zone picks them up.
        widths[i] = m_widths[i] > 0 ? int(m_widths[i] * scale) : 0;
        used += widths[i];
    }
    // Needs the other widths summed first. A zone set to 0 gets the entire rest, so just one may
    // be 0.
    for (int i = 0; i < Count; ++i)
        if (m_widths[i] == 0)
            widths[i] = std::max(0, room - used);
    int x = 0;
    for (int i = 0; i < Count; ++i) {
        m_zones[i]->setGeometry(x, 0, widths[i], height());
        x += widths[i] + Gap;
    }
}
