/*
 * Paints a share of work done and its percentage. setShare stores both and asks for a repaint only
 * when the picture would differ, and paintEvent draws from what is stored, with filledWidth as the
 * measure for the fill and for the split of the text colours.
 */
#include "shell/ConversionBar.h"

#include "platform/fonts/PinnedFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

ConversionBar::ConversionBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordProcessed"));
}

void ConversionBar::setShare(qint64 processed, qint64 total)
{
    // A total of zero or less counts as 0%, and more processed than the total stays at 100%.
    const double share = total > 0 ? std::clamp(double(processed) / double(total), 0.0, 1.0) : 0.0;
    // Rounded down, so 199 of 200 reads 99% and 100% waits for the last record.
    const QString text = QString::number(int(std::floor(share * 100))) + QLatin1Char('%');
    // Taken before m_share changes, because filledWidth reads it.
    const int before = filledWidth();
    m_share = share;
    if (text == m_text && before == filledWidth())
        return;
    m_text = text;
    update();
}

int ConversionBar::filledWidth() const
{
    return int(m_share * (width() - 1));
}

QFont ConversionBar::textFont() const
{
    QFont f = font();
    f.setBold(true);
    // Stops at 2 points even if that is still too tall; a font sized in pixels reports -1 and
    // starts from 8.
    for (int points = std::max(8, f.pointSize()); points > 1; --points) {
        if (points < 8)
            f.setFamily(PinnedFonts::family(QStringLiteral("Small Fonts")));
        f.setPointSize(points);
        if (QFontMetrics(f).height() <= height() - 2)
            break;
    }
    return f;
}

void ConversionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(outer);
    const int filled = filledWidth();
    if (filled > 1)
        p.fillRect(QRect(1, 1, filled - 1, height() - 2), QColor(0, 0, 128));
    p.setFont(textFont());
    p.setPen(Qt::white);
    // Drawn twice: white over the filled part, dark over the rest, so that
    // it reads on both.
    p.save();
    p.setClipRect(QRect(filled, 0, width() - filled, height()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, m_text);
    p.restore();
    p.setClipRect(QRect(0, 0, filled, height()));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
