/*
 * Checks the rows of text that MetafileToText writes for one page metafile, using pages drawn
 * through WmfWriter and pages put together byte by byte. A page given as bytes is saved to a
 * temporary folder of its own, converted into a memory buffer and split at CR LF into rows. The
 * tests compare these rows with the expected ones, where at() supplies the blanks before a text.
 * Damaged and missing pages take the same path, so for them too the conversion has to report
 * success and give the rows it could read.
 */
#include "reports/MetafileToText.h"

#include "MetafileFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// The default width of 220 lies above the grid's 200 columns, so it cuts nothing unless a test
// asks for less. Empty output splits into one empty string, which takeLast removes, so a page
// without text gives an empty list.
QStringList textOf(const QString& path, int lineWidth = 220)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(MetafileToText(out, lineWidth, path));
    QStringList lines = QString::fromUtf8(out.data()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()); // every line ends with CR LF
    return lines;
}

QStringList textOf(const QByteArray& page, int lineWidth = 220)
{
    QTemporaryDir dir;
    // The folder is removed when dir goes out of scope, by which time the rows have been read.
    return textOf(save(dir, QStringLiteral("page.wmf"), page), lineWidth);
}

// Columns count from 1: column 5 puts four blanks before the text, column 1 none.
QString at(int column, const QString& text)
{
    return QString(column - 1, u' ') + text;
}

} // namespace

struct GridCase
{
    const char* name;
    QByteArray page;
    QStringList lines;
};

TEST(MetafileToText, PlacesTextOnTheGrid)
{
    // With a 400 by 300 box, x 3 scales to 1.5 and lands in column 2, and x 5 scales to 2.5 and
    // lands in column 3. The "$4.50" at column 8 would end at 12, past its rectangle's columns 1
    // to 10, so it starts at 6 and leaves 11 for the Z.
    const GridCase cases[] = {
        {"origin goes to row 1 column 1", gridPage({{0, 0, "Top"}}), {"Top"}},
        {"x and y 1 are row and column 1 too", gridPage({{1, 1, "One"}}), {"One"}},
        {"two records on a row keep their columns",
         gridPage({{1, 5, "AAAA"}, {10, 5, "BB"}}),
         {"AAAA     BB"}},
        {"a later record overwrites only where it overlaps",
         gridPage({{1, 5, "ABCDEF"}, {3, 5, "xy"}}),
         {"ABxyEF"}},
        {"trailing blanks of a text do not overwrite",
         gridPage({{1, 5, "ABCDEF"}, {3, 5, "xy  "}}),
         {"ABxyEF"}},
        {"leading blanks do", gridPage({{1, 5, "ABCDEF"}, {2, 5, "  "}, {2, 5, " z"}}), {"A zDEF"}},
        {"blank rows between are dropped",
         gridPage({{1, 10, "first"}, {5, 60, "second"}, {1, 149, "third"}}),
         {"first", at(5, "second"), "third"}},
        {"rows come out top to bottom whatever the record order",
         gridPage({{1, 90, "lower"}, {1, 20, "upper"}}),
         {"upper", "lower"}},
        {"text past column 200 is cut there",
         gridPage({{195, 3, "abcdefghij"}}),
         {at(195, "abcdef")}},
        {"the clipping rectangle is stepped over",
         gridPage({{4, 2, "clip", true}}),
         {at(4, "clip")}},
        {"clipped text keeps to its rectangle's columns",
         gridPage({{1, 5, "ABCDEFGHIJ", true, 4}, {5, 5, "next", true, 10}}),
         {"ABCDnext"}},
        {"clipped text that would run past its end moves back within it",
         gridPage({{8, 5, "$4.50", true, 10, 1}, {11, 5, "Z", true, 5}}),
         {at(6, "$4.50Z")}},
        {"scaling rounds half up",
         gridPage({{2, 2, "a"}, {3, 4, "b"}, {5, 6, "c"}}, {400, 300}),
         {"a", at(2, "b"), at(3, "c")}},
        {"the bottom right corner is the last cell", gridPage({{200, 150, "Z"}}), {at(200, "Z")}},
        {"characters beyond the code page keep one place each",
         gridPage(
             {{1, 5, QStringLiteral("\u03a9-omega")}, {9, 5, QStringLiteral("\u4e2d\u6587x")}}),
         {QStringLiteral("\u03a9-omega \u4e2d\u6587x")}},
        {"euro, dash and curly quotes survive the page",
         gridPage({{1, 1, QStringLiteral("\u20ac5 \u2013 \u2018a\u2019 \u201cb\u201d")}}),
         {QStringLiteral("\u20ac5 \u2013 \u2018a\u2019 \u201cb\u201d")}},
    };
    for (const GridCase& c : cases)
        EXPECT_EQ(textOf(c.page), c.lines) << c.name;
}

TEST(MetafileToText, LineWidthCutsRows)
{
    EXPECT_EQ(textOf(gridPage({{1, 1, "abcdefgh"}}), 5), QStringList{"abcde"});
}

TEST(MetafileToText, TextJustBeforeTheEndRecordIsPlaced)
{
    // After the start of the text come its four characters and the six bytes of the end record, 10
    // bytes in all.
    const QByteArray page = handMade({200, 150}, {textRecord(7, 7, "last")});
    ASSERT_LT(page.size() - page.indexOf("last"), 22);
    EXPECT_EQ(textOf(page), QStringList{at(7, "last")});
}

struct BadCase
{
    const char* name;
    QByteArray page;
    QStringList lines;
};

TEST(MetafileToText, DamagedPagesGiveWhatTheyCan)
{
    QByteArray zeroSize = handMade(
        {200, 150}, {textRecord(1, 1, "before"), QByteArray(6, '\0'), textRecord(1, 9, "after")});
    QByteArray truncated =
        handMade({200, 150}, {textRecord(1, 1, "whole"), textRecord(1, 9, "cut off here")});
    // The 10 bytes are the end record's six and the four of "here". The text left is "cut off ",
    // whose trailing blank does not reach the row.
    truncated.chop(10);
    QByteArray sizeBeyondFile = handMade({200, 150}, {textRecord(1, 1, "kept")});
    // Bytes 28 to 31 hold the metafile's size in words, low byte first, so it becomes 0x7FFFFFFF.
    sizeBeyondFile[28] = char(0xFF);
    sizeBeyondFile[29] = char(0xFF);
    sizeBeyondFile[30] = char(0xFF);
    sizeBeyondFile[31] = char(0x7F);
    QByteArray offBox =
        handMade({200, 150}, {textRecord(1, 1, "in"), textRecord(1, 151, "below"),
                              textRecord(201, 2, "right"), textRecord(60000, 60000, "far")});
    QByteArray boxNotAtOrigin = header(100, 100, 300, 250, 0);
    {
        // The header carries the size of the body, so the body has to be built first. The text at
        // x 150 is expected in column 150, its own x, and not in 50, its distance from the box's
        // left edge.
        QByteArray body =
            textRecord(50, 50, "outside") + textRecord(150, 110, "inside") + endRecord();
        boxNotAtOrigin = header(100, 100, 300, 250, quint32((18 + body.size()) / 2)) + body;
    }

    const BadCase cases[] = {
        {"zero width box", handMade({0, 150}, {textRecord(1, 1, "x")}), {}},
        {"zero height box", handMade({200, 0}, {textRecord(1, 1, "x")}), {}},
        {"box upside down", header(0, 150, 200, 0, 20) + textRecord(1, 1, "x"), {}},
        {"record size 0 ends the walk", zeroSize, {"before"}},
        {"truncated record gives what it holds", truncated, {"whole", "cut off"}},
        {"metafile size beyond the file", sizeBeyondFile, {"kept"}},
        {"text outside the box is left out", offBox, {"in"}},
        {"box not at the origin", boxNotAtOrigin, {at(150, "inside")}},
        {"header only", header(0, 0, 200, 150, 9), {}},
        {"shorter than a header", QByteArray("\xD7\xCD\xC6\x9A", 4), {}},
        {"empty file", QByteArray(), {}},
    };
    for (const BadCase& c : cases)
        EXPECT_EQ(textOf(c.page), c.lines) << c.name;
}

TEST(MetafileToText, UnopenablePageAddsNothing)
{
    QTemporaryDir dir;
    EXPECT_EQ(textOf(dir.filePath("missing.wmf")), QStringList{});
    EXPECT_EQ(textOf(dir.path()), QStringList{}); // a folder
}

TEST(MetafileToText, TextOfCodePage1252ComesOutInUtf8)
{
    // The literal is split after \x80 because a hex escape takes in all the hex digits that
    // follow, and the 5 would become part of it.
    const QByteArray page = handMade({200, 150}, {textRecord(3, 2,
                                                             "\x80"
                                                             "5 \x96 \x93q\x94 caf\xe9")});
    EXPECT_EQ(textOf(page),
              (QStringList{at(3, QStringLiteral("\u20ac5 \u2013 \u201cq\u201d caf\u00e9"))}));
}
