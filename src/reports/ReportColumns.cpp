#include "reports/ReportColumns.h"

#include "platform/reporting/ReportControl.h"
#include "platform/reporting/ReportFontMetrics.h"
#include "reports/MetafileToText.h"

#include <cmath>

ReportColumns::ReportColumns(QList<Column> columns, const WmfWriter::Font& font, int left,
                             int width, int pageWidth)
    : m_columns(std::move(columns)), m_font(font), m_left(left), m_bandWidth(width),
      m_pageWidth(pageWidth)
{
    QList<int> widths;
    int total = needed(m_font, &widths);
    // Widths grow with the font's height: scale it down to the band, then
    // step down while rounding still leaves the columns too wide.
    if (total > width && total > 0) {
        m_font.height = std::max(1, int(std::floor(double(m_font.height) * width / total)));
        total = needed(m_font, &widths);
        while (total > width && m_font.height > 1) {
            --m_font.height;
            total = needed(m_font, &widths);
        }
    }
    const qsizetype n = m_columns.size();
    const int spare = std::max(0, width - total);
    int x = left;
    for (qsizetype i = 0; i < n; ++i) {
        const int extra = int(spare * (i + 1) / n) - int(spare * i / n);
        m_x.append(x);
        m_width.append(widths[i] + extra);
        x += widths[i] + extra + gap(m_font);
    }
}

int ReportColumns::needed(const WmfWriter::Font& font, QList<int>* widths) const
{
    ReportFontMetrics metrics;
    widths->clear();
    int total = 0;
    for (const Column& c : m_columns) {
        const double value = c.widest.isEmpty() ? metrics.pictureWidth(font, c.characters)
                                                : metrics.width(font, c.widest);
        // A little over the measure, so that rounding on a device never
        // cuts the last character.
        int w = int(std::ceil(std::max(value, metrics.width(font, c.title)) * 1.02)) + 2;
        // Numbers, dates and titles keep every character in the text copy
        // too, where each takes a place of the grid.
        if (!c.widest.isEmpty())
            w = std::max(w, int(c.widest.size()) * cell());
        w = std::max(w, int(c.title.size()) * cell());
        widths->append(w);
        total += w;
    }
    if (!m_columns.isEmpty())
        total += gap(font) * int(m_columns.size() - 1);
    return total;
}

// Half a letter's height between columns, and at least a place of the text
// copy's grid, so that two columns there keep a blank between them.
int ReportColumns::gap(const WmfWriter::Font& font) const
{
    return std::max(font.height / 2, cell() + 1);
}

int ReportColumns::cell() const
{
    return (m_pageWidth + MetafileTextColumns - 1) / MetafileTextColumns;
}

int ReportColumns::boundary(qsizetype i) const
{
    if (i <= 0)
        return m_left;
    if (i >= size())
        return m_left + m_bandWidth;
    return (m_x[i - 1] + m_width[i - 1] + m_x[i]) / 2;
}

void ReportColumns::addValues(ReportBand& band, int y, int height) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (m_columns[i].add)
            m_columns[i].add(band, QRect(m_x[i], y, m_width[i], height), m_font);
}

void ReportColumns::addTitles(ReportBand& band, int y, int height) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (!m_columns[i].title.isEmpty())
            band.add(ReportControl::label({m_x[i], y, m_width[i], height}, m_columns[i].title)
                         .withFont(m_font));
}

int ReportColumns::checkBoxLabelOffset(const WmfWriter::Font& font, int pageWidth)
{
    ReportFontMetrics metrics;
    // "[X] " on paper; four places of the text copy's grid, so that the
    // label never overwrites the mark there.
    const int onPaper = int(std::ceil(metrics.width(font, QStringLiteral("[X] "))));
    const int inText = (4 * pageWidth + MetafileTextColumns - 1) / MetafileTextColumns;
    return std::max(onPaper, inText);
}
