/*
 * Measures text with one QFontMetricsF per combination of face, height, weight and slant, built on
 * first use and then kept. Both width methods go through metrics(), so pictures and values are
 * measured alike.
 */
#include "platform/reporting/ReportFontMetrics.h"

#include "platform/fonts/PinnedFonts.h"

#include <QFont>
#include <algorithm>

double ReportFontMetrics::width(const WmfWriter::Font& font, const QString& text)
{
    return metrics(font).horizontalAdvance(text);
}

double ReportFontMetrics::pictureWidth(const WmfWriter::Font& font, int characters)
{
    static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return width(font, capitals) / capitals.size() * std::max(0, characters);
}

const QFontMetricsF& ReportFontMetrics::metrics(const WmfWriter::Font& font)
{
    // The slash keeps the two numbers apart: height 12 and weight 400 give "12/400".
    const QString key = font.face + QString::number(font.height) + u'/' +
                        QString::number(font.weight) + (font.italic ? u'i' : u'-');
    auto& found = m_metrics[key];
    if (!found) {
        QFont f(PinnedFonts::family(font.face));
        f.setPixelSize(std::max(1, font.height));
        // Weights drop to a multiple of ten within 100 to 900: 455 becomes 450, 0 becomes 100.
        f.setWeight(QFont::Weight(std::clamp(font.weight / 10 * 10, 100, 900)));
        f.setItalic(font.italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        found = std::make_shared<QFontMetricsF>(f);
    }
    return *found;
}
