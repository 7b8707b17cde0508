#pragma once

#include "platform/reporting/WmfWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>

// Small page metafiles made for a test, and the text MetafileToText gives.
namespace fixtures {

struct Text
{
    int x;
    int y;
    QString text;
    bool clipped = false;
    int clipWidth = 50;
    int clipX = -1; // the text's own x when negative
};

// A page whose box is 200 by 150 units, so that a unit is one grid cell.
inline QByteArray gridPage(std::initializer_list<Text> texts, QSize box = {200, 150})
{
    WmfWriter w(box, 1000);
    w.setFont({});
    for (const Text& t : texts)
        w.textOut(t.x, t.y, t.text,
                  t.clipped ? std::optional<QRect>(
                                  QRect(t.clipX < 0 ? t.x : t.clipX, t.y, t.clipWidth, 5))
                            : std::nullopt);
    return w.finish();
}

inline QString save(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Header words and records of a metafile written by hand, for files our
// writer would never make.
inline void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray& b, quint32 v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
inline QByteArray header(int left, int top, int right, int bottom, quint32 totalWords)
{
    QByteArray b;
    put32(b, 0x9AC6CDD7);
    put16(b, 0);
    put16(b, left);
    put16(b, top);
    put16(b, right);
    put16(b, bottom);
    put16(b, 1000);
    put32(b, 0);
    put16(b, 0);
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x0300);
    put32(b, totalWords);
    put16(b, 0);
    put32(b, 0);
    put16(b, 0);
    return b;
}
inline QByteArray textRecord(int x, int y, const QByteArray& chars)
{
    QByteArray r;
    const int words = 7 + int(chars.size() + 1) / 2;
    put32(r, quint32(words));
    put16(r, 0x0A32);
    put16(r, y);
    put16(r, x);
    put16(r, int(chars.size()));
    put16(r, 0);
    r.append(chars);
    if (chars.size() % 2)
        r.append('\0');
    return r;
}
inline QByteArray endRecord()
{
    QByteArray r;
    put32(r, 3);
    put16(r, 0);
    return r;
}
// Header, records and the end record, with the sizes filled in.
inline QByteArray handMade(QSize box, const QList<QByteArray>& records)
{
    QByteArray body;
    for (const QByteArray& r : records)
        body += r;
    body += endRecord();
    return header(0, 0, box.width(), box.height(), quint32((18 + body.size()) / 2)) + body;
}

} // namespace fixtures
