/*
 * Checks that PatchPageNumbers writes "Page n of m" over the placeholder in page files, in place
 * and without changing their length. The number is the file's place in the list, counted from 1,
 * and the count is the length of the list. Results are read back either as text through
 * MetafileToText or byte by byte, the latter to show that the rest of the file stays as it was.
 */
#include "reports/PatchPageNumbers.h"

#include "MetafileFixtures.h"
#include "reports/MetafileToText.h"

#include <gtest/gtest.h>

using namespace fixtures;

TEST(PatchPageNumbers, NumberTextIsCentredInNineteen)
{
    // "Page 3 of 12" has 12 characters, so 7 blanks remain: 3 go before it and the odd one makes 4
    // after it. Numbers keep their first five digits, as 123456 becomes 12345, since two of five
    // digits fill the 19 places exactly.
    const struct
    {
        qint64 page, pages;
        const char* text;
    } cases[] = {
        {3, 12, "   Page 3 of 12    "},     {1, 1, "    Page 1 of 1    "},
        {12, 12, "   Page 12 of 12   "},    {99999, 99999, "Page 99999 of 99999"},
        {123456, 7, "  Page 12345 of 7  "}, {100000, 100000, "Page 10000 of 10000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageNumberText(c.page, c.pages), QString::fromLatin1(c.text))
            << c.page << " of " << c.pages;
        EXPECT_EQ(PageNumberText(c.page, c.pages).size(), 19);
    }
}

TEST(PatchPageNumbers, WritesEachPagesPlaceAndTheCount)
{
    QTemporaryDir dir;
    QStringList pages;
    for (int i = 0; i < 3; ++i)
        pages << save(dir, QStringLiteral("p%1.wmf").arg(i),
                      gridPage({{1, 1, "Header"}, {90, 140, PageNumberPlaceholder}}));
    const QString missing = dir.filePath("gone.wmf");
    // The list becomes p0, gone, p1, p2. The missing file still takes number 2 and counts in the
    // total, so the others are 1, 3 and 4 of 4.
    pages.insert(1, missing);

    PatchPageNumbers(pages);

    for (int i : {0, 2, 3}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        MetafileToText(out, 220, pages[i]);
        EXPECT_TRUE(out.data().contains(PageNumberText(i + 1, 4).trimmed().toLatin1())) << i;
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(PatchPageNumbers, OnlyTheFirstPlaceholderAndNothingElseChanges)
{
    QTemporaryDir dir;
    const QByteArray plain = gridPage({{1, 1, "no number here"}});
    const QByteArray twice =
        gridPage({{1, 1, PageNumberPlaceholder}, {1, 9, PageNumberPlaceholder}});
    const QStringList pages = {save(dir, "plain.wmf", plain), save(dir, "twice.wmf", twice)};

    PatchPageNumbers(pages);

    QFile p(pages[0]), t(pages[1]);
    p.open(QIODevice::ReadOnly);
    t.open(QIODevice::ReadOnly);
    EXPECT_EQ(p.readAll(), plain);
    QByteArray expected = twice;
    // This page is number 2 although the first one has no placeholder to fill.
    expected.replace(expected.indexOf(PageNumberPlaceholder.toLatin1()), 19,
                     PageNumberText(2, 2).toLatin1());
    EXPECT_EQ(t.readAll(), expected);
}

// Every place the placeholder can take in a file is found, also where it
// straddles two reads, and the file keeps its length.
TEST(PatchPageNumbers, FindsThePlaceholderAtAnyOffset)
{
    QTemporaryDir dir;
    const QByteArray placeholder = PageNumberPlaceholder.toLatin1();
    // The last offset, 1299, ends the placeholder at 1318 of 1400 bytes, so filler follows it in
    // every round. The next test covers a placeholder that ends the file.
    for (int offset = 0; offset < 1300; ++offset) {
        QByteArray bytes(1400, 'x');
        bytes.replace(offset, placeholder.size(), placeholder);
        const QString path = save(dir, "raw.bin", bytes);
        PatchPageNumbers({path});
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray after = f.readAll();
        ASSERT_EQ(after.size(), bytes.size());
        ASSERT_EQ(after.mid(offset, 19), PageNumberText(1, 1).toLatin1()) << "offset " << offset;
    }
}

TEST(PatchPageNumbers, PlaceholderInTheLastShortWindowIsFound)
{
    QTemporaryDir dir;
    QByteArray bytes(300, 'x');
    // 281 + 19 = 300, so the placeholder's last byte is the last of the file.
    bytes.replace(281, 19, PageNumberPlaceholder.toLatin1());
    const QString path = save(dir, "short.bin", bytes);
    PatchPageNumbers({path});
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll().right(19), PageNumberText(1, 1).toLatin1());
}
