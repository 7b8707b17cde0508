#pragma once

#include <QByteArray>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Draws a Windows metafile page (with its placeable header) on any painter:
// a widget, an image, a printer or a PDF, scaled to the rectangle asked for.
// Records it does not know are passed over; a damaged file draws what comes
// before the damage and never reads past its data.
class WmfPlayer
{
public:
    WmfPlayer() = default;
    explicit WmfPlayer(QByteArray bytes);
    static WmfPlayer fromFile(const QString& path);

    // A placeable header with a box of some size and a standard header.
    bool isValid() const { return m_valid; }
    QRect boundingBox() const { return m_box; }
    int unitsPerInch() const { return m_inch; }
    // The page's natural size, in inches.
    QSizeF sizeInInches() const;

    // Draws the page into `target`, given in the painter's current coordinates.
    void play(QPainter& painter, const QRectF& target) const;

private:
    QByteArray m_bytes;
    QRect m_box;
    int m_inch = 0;
    qsizetype m_firstRecord = 0;
    qsizetype m_end = 0;
    bool m_valid = false;
};
