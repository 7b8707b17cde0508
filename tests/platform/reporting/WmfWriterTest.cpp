/*
 * Reads the bytes WmfWriter produces for one sample page and checks them field by field, without
 * the player. u16() and u32() fetch little-endian values, and records() walks the chain of records
 * that follows the two headers. The offsets in the tests count from the start of the file, or from
 * the start of a record where one is added to them.
 */
#include "platform/reporting/WmfWriter.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// The casts to quint8 matter where char is signed: a byte such as 0xC6 would otherwise extend its
// sign and set all the upper bits. The caller has to make sure that at + 1 lies within the data.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
quint32 u32(const QByteArray& b, qsizetype at)
{
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}

struct Record
{
    qsizetype offset;
    quint32 words;
    quint16 function;
};

QList<Record> records(const QByteArray& b)
{
    QList<Record> out;
    // Starts at 22 plus the second header's own length, 9 words, which gives byte 40. Sizes are in
    // words, so each step is twice the size. A size of 0 would never advance, and the loop leaves
    // on it after keeping the record.
    for (qsizetype at = 22 + 2 * u16(b, 24); at + 6 <= b.size();) {
        out.append({at, u32(b, at), u16(b, at + 4)});
        if (out.last().words == 0)
            break;
        at += 2 * qsizetype(out.last().words);
    }
    return out;
}

QByteArray samplePage()
{
    WmfWriter w({8500, 11000}, 1000);
    w.setFont({"Arial", 139, 700, false, false});
    w.textOut(250, 300, QStringLiteral("Caf\u00e9 \u20ac1"));
    w.textOut(400, 600, QStringLiteral("odd"), QRect(400, 600, 1000, 200));
    w.setPen(Qt::black, 10);
    w.setNoBrush();
    w.rectangle({250, 250, 8000, 400});
    w.line(250, 700, 8250, 700);
    w.setFont({"Arial", 139, 400, false, false});
    w.setFont({"Arial", 139, 700, false, false}); // selected again, not created again
    return w.finish();
}

} // namespace

TEST(WmfWriter, HeadersDescribeTheFile)
{
    const QByteArray b = samplePage();
    EXPECT_EQ(u32(b, 0), 0x9AC6CDD7u);
    EXPECT_EQ(u16(b, 6), 0);
    EXPECT_EQ(u16(b, 8), 0);
    EXPECT_EQ(u16(b, 10), 8500);
    EXPECT_EQ(u16(b, 12), 11000);
    EXPECT_EQ(u16(b, 14), 1000);
    // The checksum is the exclusive or of the ten words before it, bytes 0 to 19, and is stored at
    // byte 20.
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= u16(b, i);
    EXPECT_EQ(u16(b, 20), checksum);

    EXPECT_EQ(u16(b, 22), 1);
    EXPECT_EQ(u16(b, 24), 9);
    EXPECT_EQ(u16(b, 26), 0x0300);
    // The stored length leaves out the first 22 bytes, so they are added back before comparing.
    EXPECT_EQ(22 + 2 * qsizetype(u32(b, 28)), b.size());
    EXPECT_EQ(u16(b, 32), 4); // two fonts, a pen and a brush
}

TEST(WmfWriter, RecordsChainToTheEndRecord)
{
    const QByteArray b = samplePage();
    const QList<Record> all = records(b);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().function, 0x0000);
    EXPECT_EQ(all.last().words, 3u);
    EXPECT_EQ(all.last().offset + 6, b.size());
    quint32 largest = 0;
    int creates = 0, deletes = 0;
    for (const Record& r : all) {
        largest = std::max(largest, r.words);
        creates += r.function == 0x02FB || r.function == 0x02FA || r.function == 0x02FC;
        deletes += r.function == 0x01F0;
    }
    // The header must name the size of the largest record, which is known only once all of them
    // are written.
    EXPECT_EQ(u32(b, 34), largest);
    EXPECT_EQ(creates, 4);
    EXPECT_EQ(deletes, creates);
}

TEST(WmfWriter, TextRecordsCarryPointCountOptionsAndCharacters)
{
    const QByteArray b = samplePage();
    QList<Record> texts;
    for (const Record& r : records(b))
        if (r.function == 0x0A32)
            texts.append(r);
    ASSERT_EQ(texts.size(), 2);

    const qsizetype plain = texts[0].offset;
    EXPECT_EQ(u16(b, plain + 6), 300); // y first
    EXPECT_EQ(u16(b, plain + 8), 250);
    EXPECT_EQ(u16(b, plain + 10), 7);
    EXPECT_EQ(u16(b, plain + 12), 0);
    EXPECT_EQ(b.mid(plain + 14, 7), QByteArray("Caf\xe9 \x80"
                                               "1")); // code page 1252
    // Three words of size and function, four for y, x, count and options, and the seven characters
    // padded to four words make 11.
    EXPECT_EQ(texts[0].words, 11u);

    const qsizetype clipped = texts[1].offset;
    EXPECT_EQ(u16(b, clipped + 10), 3);
    EXPECT_NE(u16(b, clipped + 12) & 0xFF, 0);
    EXPECT_EQ(u16(b, clipped + 14), 400);
    EXPECT_EQ(u16(b, clipped + 16), 600);
    // Right and bottom are the edges just past the rectangle, 400 + 1000 and 600 + 200. QRect's
    // right() would give 1399.
    EXPECT_EQ(u16(b, clipped + 18), 1400);
    EXPECT_EQ(u16(b, clipped + 20), 800);
    EXPECT_EQ(b.mid(clipped + 22, 3), QByteArray("odd"));
    // The clipping rectangle adds four words to the seven before it, and "odd" takes three bytes
    // and one of padding: 3 + 4 + 4 + 2 = 13.
    EXPECT_EQ(texts[1].words, 13u); // padded to a whole word
}
