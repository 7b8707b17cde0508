#pragma once

#include "platform/reporting/ReportControl.h"

#include <QList>

// A band prints whole: the page breaks before a band that does not fit.
struct ReportBand
{
    int height = 0; // thousandths of an inch
    QList<ReportControl> controls;
    std::optional<WmfWriter::Font> font; // the layout's font otherwise

    ReportBand& add(ReportControl control)
    {
        controls.append(std::move(control));
        return *this;
    }
    bool isEmpty() const { return height == 0 && controls.isEmpty(); }
};
