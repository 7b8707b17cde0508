/*
 * Plays metafiles into an image and judges the result by its pixels. Most pages come from
 * WmfWriter, so player and writer are checked against each other; damaged ones are made by
 * overwriting or cutting the bytes of a good page. HandPage builds a metafile record by record
 * where the test needs deletions in the middle of a page. Each image is filled with white first,
 * so whatever is dark or coloured was drawn by the player.
 */
#include "platform/reporting/WmfPlayer.h"

#include "platform/reporting/WmfWriter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 1000 by 1000 unit page: a filled box in the top left quarter, a rule
// along the bottom quarter and a line of text in the right half.
QByteArray page()
{
    // 1000 units each way at 1000 units to the inch, so coordinates read as thousandths of the
    // page's side.
    WmfWriter w({1000, 1000}, 1000);
    w.setPen(Qt::black, 0);
    w.setBrush(Qt::black);
    w.rectangle({100, 100, 300, 300});
    w.setPen(Qt::black, 20);
    w.line(0, 800, 1000, 800);
    w.setFont({"DejaVu Sans", 120, 700, false, false});
    w.textOut(550, 150, "WWWWW");
    return w.finish();
}

QImage render(const QByteArray& bytes, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    WmfPlayer(bytes).play(painter, QRectF(0, 0, side, side));
    return image;
}

// Counts pixels with a grey value under 128, which leaves out the light edges of smoothed text.
// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
int darkIn(const QImage& image, QRect area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

TEST(WmfPlayer, DrawsThePageAtAnySize)
{
    for (int side : {100, 400, 1000}) {
        const QImage image = render(page(), side);
        // Areas are given in page units and scaled to pixels. At side 100 the scale is 0.1, so the
        // area at y 795, 10 high, becomes the single row 79. The rule, 20 units wide about y 800,
        // covers rows from 79 to 81 there. The minimum of 1 keeps an area from shrinking to
        // nothing.
        const double s = side / 1000.0;
        auto area = [s](int x, int y, int w, int h) {
            return QRect(int(x * s), int(y * s), std::max(1, int(w * s)), std::max(1, int(h * s)));
        };
        // The area lies well inside the box, so every pixel must be dark: 80 by 80, or 6400, at
        // side 400. The rule and the text are only asked to leave some mark.
        EXPECT_EQ(darkIn(image, area(150, 150, 200, 200)),
                  area(150, 150, 200, 200).width() * area(150, 150, 200, 200).height())
            << side;
        EXPECT_GT(darkIn(image, area(0, 795, 1000, 10)), 0) << side;
        EXPECT_GT(darkIn(image, area(550, 150, 400, 120)), 0) << side;
        // Nothing where the page has nothing.
        EXPECT_EQ(darkIn(image, area(50, 450, 900, 300)), 0) << side;
        EXPECT_EQ(darkIn(image, area(550, 400, 400, 300)), 0) << side;
    }
}

TEST(WmfPlayer, KnowsItsNaturalSize)
{
    WmfWriter w({11000, 8500}, 1000);
    const WmfPlayer player(w.finish());
    ASSERT_TRUE(player.isValid());
    EXPECT_DOUBLE_EQ(player.sizeInInches().width(), 11.0);
    EXPECT_DOUBLE_EQ(player.sizeInInches().height(), 8.5);
}

TEST(WmfPlayer, DamagedFilesDrawWhatComesBeforeTheDamage)
{
    const QByteArray good = page();
    // The box comes first among the drawing records; a record size of 0
    // put at the rule stops the walk there.
    QByteArray zeroSize = good;
    // The two bytes are the function number 0x0214, low byte first. A record begins with its four
    // byte size, so stepping back 4 gives the offset of the size to overwrite.
    const qsizetype rule = zeroSize.indexOf(QByteArray("\x14\x02", 2)) - 4; // MoveTo
    // Records start at byte 40, after headers of 22 and 18 bytes. The rule must lie beyond the
    // first record, and a failed search, which gives -5, is caught here too.
    ASSERT_GT(rule, 40);
    zeroSize.replace(rule, 4, QByteArray(4, '\0'));
    // At side 200 a page unit is 0.2 pixels: the box covers 20 to 80 and the rule would lie about
    // row 160.
    const QImage stopped = render(zeroSize, 200);
    EXPECT_GT(darkIn(stopped, QRect(30, 30, 40, 40)), 0);
    EXPECT_EQ(darkIn(stopped, QRect(0, 155, 200, 10)), 0);

    QByteArray truncated = good.left(good.size() / 2);
    QByteArray hugeRecord = good;
    // The first record now claims 0x7FFFFFFF words. Twice that, its length in bytes, no longer
    // fits a signed 32 bit number, so the bound has to be checked without overflowing.
    hugeRecord.replace(40, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QByteArray zeroBox = good;
    // Bytes 10 to 13 hold the right and bottom of the page's box. With left and top also 0 the box
    // is empty and gives no scale to draw by.
    zeroBox.replace(10, 4, QByteArray(4, '\0'));
    QByteArray wrongKey = good;
    wrongKey[0] = 'X';

    for (const QByteArray& bad :
         {truncated, hugeRecord, zeroBox, wrongKey, QByteArray(), good.left(30)})
        render(bad, 100); // must return without reading past the data
    EXPECT_FALSE(WmfPlayer(zeroBox).isValid());
    EXPECT_FALSE(WmfPlayer(wrongKey).isValid());
    // 30 bytes keep the first header whole but end inside the second, which runs from byte 22 to
    // 40.
    EXPECT_FALSE(WmfPlayer(good.left(30)).isValid());
    EXPECT_FALSE(WmfPlayer::fromFile("/nonexistent/page.wmf").isValid());
}

namespace {

// A metafile of hand-written records on a 100 by 100 unit box, for object
// tables our writer never leaves (it deletes nothing before the page ends).
struct HandPage
{
    QByteArray records;

    // The size counts 16 bit words and includes itself: two for the size, one for the function,
    // then the parameters. A record with two parameters therefore says 5.
    void record(quint16 function, std::initializer_list<quint16> words)
    {
        put32(quint32(3 + words.size()));
        put16(function);
        for (quint16 w : words)
            put16(w);
    }
    // The colour is split over two words, red in the low byte and green in the high byte of the
    // first, blue in the second. Yellow becomes 0xFFFF and 0. The width of 10 leaves room to
    // sample the middle of a line.
    void pen(QRgb color)
    {
        record(0x02FA,
               {0, 10, 0, quint16(qRed(color) | qGreen(color) << 8), quint16(qBlue(color))});
    }
    // Coordinates are stored with y before x, so this goes from (0, y) to (100, y).
    void line(int y)
    {
        record(0x0214, {quint16(y), 0});
        record(0x0213, {quint16(y), 100});
    }
    // Appends the closing record to the records themselves, so it is called once, after the last
    // drawing.
    QByteArray bytes()
    {
        record(0x0000, {});
        QByteArray b;
        auto p16 = [&b](quint32 v) {
            b.append(char(v & 0xFF));
            b.append(char((v >> 8) & 0xFF));
        };
        for (quint32 v : {0xCDD7u, 0x9AC6u, 0u, 0u, 0u, 100u, 100u, 1000u, 0u, 0u, 0u})
            p16(v);
        // The length in words covers the second header, 9 words, and the records, but not the 22
        // bytes before it.
        const quint32 words = quint32(9 + records.size() / 2);
        for (quint32 v : {1u, 9u, 0x0300u, words & 0xFFFF, words >> 16, 8u, 0u, 0u, 0u})
            p16(v);
        return b + records;
    }

private:
    void put16(quint16 v)
    {
        records.append(char(v & 0xFF));
        records.append(char(v >> 8));
    }
    void put32(quint32 v)
    {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    }
};

} // namespace

TEST(WmfPlayer, NewObjectsTakeTheLowestFreedSlot)
{
    HandPage h;
    h.pen(qRgb(255, 0, 0)); // slot 0
    h.pen(qRgb(0, 0, 255)); // slot 1
    h.pen(qRgb(0, 255, 0)); // slot 2
    // The higher slot is freed first. A table that reused slots in the order they were freed would
    // put yellow into 2, and one that only appended would put it into 3; either would show in the
    // colours below.
    h.record(0x01F0, {2});
    h.record(0x01F0, {0});
    h.pen(qRgb(255, 255, 0)); // into slot 0
    h.pen(qRgb(0, 255, 255)); // into slot 2
    const struct
    {
        quint16 slot;
        int y;
        QRgb color;
    } lines[] = {{0, 20, qRgb(255, 255, 0)}, {2, 50, qRgb(0, 255, 255)}, {1, 80, qRgb(0, 0, 255)}};
    for (const auto& l : lines) {
        h.record(0x012D, {l.slot});
        h.line(l.y);
    }
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const WmfPlayer player(h.bytes());
    ASSERT_TRUE(player.isValid());
    player.play(painter, QRectF(0, 0, 100, 100));
    // The painter has to be finished with the image before its pixels are read.
    painter.end();
    for (const auto& l : lines)
        EXPECT_EQ(image.pixel(50, l.y), l.color) << "slot " << l.slot;
}
