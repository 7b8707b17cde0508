#pragma once

#include "platform/storage/Status.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Writes one page as a Windows metafile: the 22-byte placeable header, the
// standard 18-byte header and GDI records in logical units, with the page's
// box starting at 0,0. Text goes out as ExtTextOut records with the reference
// point at the top left of the text, so that a reader that ignores alignment
// still finds the text where it stands on the page.
class WmfWriter
{
public:
    struct Font
    {
        QString face = QStringLiteral("Arial");
        int height = 139; // character height in logical units
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool operator==(const Font&) const = default;
    };

    // `box` is the page in logical units; `unitsPerInch` says how many of
    // them make an inch (the placeable header's inch field).
    WmfWriter(QSize box, int unitsPerInch);

    QSize box() const { return m_box; }
    int unitsPerInch() const { return m_unitsPerInch; }

    void setFont(const Font& font);
    void setTextColor(const QColor& color);
    // width 0 is the thinnest line the device draws; no pen draws nothing.
    void setPen(const QColor& color, int width);
    void setNoPen();
    void setBrush(const QColor& color);
    void setNoBrush();

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void rectangle(const QRect& rect);
    // Characters are written in the Windows code page 1252, or marked as
    // UTF-8 where it lacks one (PageText); the clipping
    // rectangle, when given, cuts the text to it on the page.
    void textOut(int x, int y, const QString& text, const std::optional<QRect>& clip = {});

    // The complete file: headers, records, the deletion of every object and
    // the end record. The writer is spent afterwards.
    QByteArray finish();
    // The file at `path`, replaced; a failure carries the file system's text.
    Status writeTo(const QString& path);

private:
    enum class Kind { Font, Pen, Brush };
    struct Object
    {
        Kind kind;
        QByteArray key;
    };

    void beginRecord(quint16 function);
    void endRecord();
    void put16(qint32 value);
    void put32(quint32 value);
    void putColor(const QColor& color);
    int objectFor(Kind kind, const QByteArray& key, const QByteArray& record);
    void select(int index, int& current);

    QSize m_box;
    int m_unitsPerInch;
    QByteArray m_records;
    qsizetype m_recordStart = 0;
    quint32 m_maxRecordWords = 0;
    QList<Object> m_objects;
    QHash<QByteArray, int> m_objectIndex;
    int m_font = -1;
    Font m_lastFont;
    int m_pen = -1;
    int m_brush = -1;
    QColor m_textColor = Qt::black;
    bool m_finished = false;
};
