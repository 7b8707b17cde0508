#pragma once

#include "platform/reporting/ReportBand.h"
#include "platform/reporting/ReportGroup.h"

#include <QList>
#include <QSize>
#include <QString>

// A banded report page in thousandths of an inch. The page header starts at
// headerTop, detail and group bands fill the body from bodyTop down to
// footerTop, where the page footer prints.
struct ReportLayout
{
    QString title;
    QSize page{8500, 11000};
    bool landscape = false;
    int left = 250; // where the bands start across the page
    int width = 8000;
    int headerTop = 250;
    int bodyTop = 250;
    int footerTop = 10500;
    WmfWriter::Font font;

    ReportBand pageHeader;
    ReportBand pageFooter;
    QList<ReportGroup> groups; // outermost first
    QList<ReportBand> details;
    ReportBand reportFooter; // after the last group footer

    // A letter page upright, the bands 8 inches wide, the footer at 10.5".
    static ReportLayout portrait()
    {
        ReportLayout l;
        return l;
    }
    // A letter page on its side, the bands 9.229 inches wide centred, the
    // footer at 6.844".
    static ReportLayout landscapePage()
    {
        ReportLayout l;
        l.page = QSize(11000, 8500);
        l.landscape = true;
        l.width = 9229;
        l.left = (11000 - 9229) / 2;
        l.footerTop = 6844;
        return l;
    }

    static int points(double pt) { return int(pt * 1000 / 72 + 0.5); }
};
