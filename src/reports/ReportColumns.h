#pragma once

#include "platform/reporting/ReportBand.h"
#include "platform/reporting/WmfWriter.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// The columns of a listing report's detail line, laid out left to right
// across its band: each as wide as its title and as the widest value its
// picture shows in the report's font, or in a smaller font when the band has
// no room for them at the size asked for. Room left over is shared out, so
// that the columns still span the band.
class ReportColumns
{
public:
    struct Column
    {
        QString title;
        int characters = 0; // a text picture's width in characters
        // Or the widest text a number or date shows; every character of it
        // also keeps its place in the page's text copy.
        QString widest;
        // Adds the column's controls to a band, in the room given.
        std::function<void(ReportBand&, QRect, const WmfWriter::Font&)> add;
    };

    // The columns across `width` from `left` of a band on a page
    // `pageWidth` wide, in `font` or a smaller size of it.
    ReportColumns(QList<Column> columns, const WmfWriter::Font& font, int left, int width,
                  int pageWidth);

    const WmfWriter::Font& font() const { return m_font; }
    qsizetype size() const { return m_columns.size(); }
    // Where column `i` begins and how wide its text may run.
    int x(qsizetype i) const { return m_x[i]; }
    int width(qsizetype i) const { return m_width[i]; }
    // Halfway between column `i - 1` and column `i`: where a rule between
    // them goes (the band's edges for 0 and size()).
    int boundary(qsizetype i) const;

    // The detail controls of every column at `y`, `height` tall.
    void addValues(ReportBand& band, int y, int height) const;
    // The column titles at `y`.
    void addTitles(ReportBand& band, int y, int height) const;

    // The room a check box column needs before its label, on the page and in
    // the page's text copy alike.
    static int checkBoxLabelOffset(const WmfWriter::Font& font, int pageWidth);

private:
    int needed(const WmfWriter::Font& font, QList<int>* widths) const;
    int gap(const WmfWriter::Font& font) const;
    // The width of one place of the page's text copy.
    int cell() const;

    QList<Column> m_columns;
    WmfWriter::Font m_font;
    int m_left;
    int m_bandWidth;
    int m_pageWidth;
    QList<int> m_x;
    QList<int> m_width;
};
