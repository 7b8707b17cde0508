#pragma once

#include "platform/reporting/WmfWriter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <memory>

// Widths of text on a report page, in the page's logical units, as the
// pages draw it: the face in its pinned family at the font's height, without
// hinting, so that a layout measured here holds on every device.
class ReportFontMetrics
{
public:
    double width(const WmfWriter::Font& font, const QString& text);
    // The width `characters` capitals of average width take: what a text
    // picture of that many characters needs to show a value that fills it.
    double pictureWidth(const WmfWriter::Font& font, int characters);

private:
    const QFontMetricsF& metrics(const WmfWriter::Font& font);

    QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};
