#include "reports/ReportPreviewerPages.h"

#include "MetafileFixtures.h"
#include "reports/MetafileToText.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

QStringList numbered(int n)
{
    QStringList pages;
    for (int i = 1; i <= n; ++i)
        pages << QString::number(i);
    return pages;
}

QStringList split(const char* pages)
{
    return QString::fromLatin1(pages).split(u',', Qt::SkipEmptyParts);
}

int pdfPageCount(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray pdf = f.readAll();
    int count = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        count += pdf.mid(at, 12) != "/Type /Pages";
    return count;
}

} // namespace

TEST(ReportPreviewerPages, CopiesCollateAndFaceUp)
{
    const struct
    {
        int pages, copies, collate, faceUp;
        const char* sheets;
    } cases[] = {
        {3, 2, 1, 0, "1,1,2,2,3,3"}, {3, 2, 0, 0, "1,2,3,1,2,3"},
        {3, 2, 1, 1, "3,3,2,2,1,1"}, {3, 2, 0, 1, "3,2,1,3,2,1"},
        {3, 1, 0, 1, "3,2,1"},       {1, 3, 0, 1, "1,1,1"},
        {1, 1, 0, 1, "1"},           {0, 4, 1, 1, ""},
    };
    for (const auto& c : cases) {
        ReportPreviewerPages p;
        p.ImageQueue = numbered(c.pages);
        p.PrintCopies = c.copies;
        p.PrintCollate = quint8(c.collate);
        p.EjectPageUpDown = quint8(c.faceUp);
        p.SelectPages();
        p.ExpandCopies();
        p.ReversePages(p.TempImageQueue);
        EXPECT_EQ(p.TempImageQueue, split(c.sheets))
            << c.pages << " pages, " << c.copies << " copies, collate " << c.collate << ", face up "
            << c.faceUp;
    }
}

TEST(ReportPreviewerPages, TwoHundredPagesTwiceFaceUpComeOutReversed)
{
    ReportPreviewerPages p;
    p.ImageQueue = numbered(200);
    p.PrintCopies = 2;
    p.EjectPageUpDown = 1;
    p.SelectPages();
    p.ExpandCopies();
    const QStringList forward = p.TempImageQueue;
    p.ReversePages(p.TempImageQueue);
    ASSERT_EQ(p.TempImageQueue.size(), 400);
    for (int k = 0; k < 400; ++k)
        ASSERT_EQ(p.TempImageQueue[k], forward[399 - k]);
}

TEST(ReportPreviewerPages, SelectionsByOption)
{
    const struct
    {
        quint8 option;
        qint32 from, to;
        const char* kept;
    } cases[] = {
        {ReportPreviewerPages::AllPages, 1, 1, "1,2,3,4,5,6"},
        {ReportPreviewerPages::MarkedPages, 1, 1, "2,5"},
        {ReportPreviewerPages::UnmarkedPages, 1, 1, "1,3,4,6"},
        {ReportPreviewerPages::PageRange, 2, 4, "2,3,4"},
        {ReportPreviewerPages::PageRange, 6, 6, "6"},
        {ReportPreviewerPages::PageRange, 0, 100, "1,2,3,4,5,6"},
        {ReportPreviewerPages::PageRange, 5, 3, ""},
        {ReportPreviewerPages::PageRange, 7, 9, ""},
        {9, 3, 4, "3,4"}, // any other value acts as a range
    };
    for (const auto& c : cases) {
        ReportPreviewerPages p;
        p.ImageQueue = numbered(6);
        p.MarkQueue = {0, 1, 0, 0, 1, 0};
        p.PageMarked = 2;
        p.PrintingOption = c.option;
        p.PageFrom = c.from;
        p.PageTo = c.to;
        p.SelectPages();
        EXPECT_EQ(p.TempImageQueue, split(c.kept))
            << "option " << int(c.option) << " from " << c.from << " to " << c.to;
    }
}

TEST(ReportPreviewerPages, PrintCurrentPageIgnoresCopies)
{
    QTemporaryDir dir;
    ReportPreviewerPages p;
    for (int i = 1; i <= 3; ++i)
        p.ImageQueue << save(dir, QStringLiteral("p%1.wmf").arg(i), gridPage({{1, 1, "page"}}));
    p.PrintCopies = 3;
    p.PrintCollate = 1;
    p.CurrentPage = 2;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("current.pdf"));
    const PrintStatus status = p.PrintCurrentPage(printer);
    EXPECT_TRUE(status.printed());
    EXPECT_EQ(status.sheets, 1);
    EXPECT_EQ(pdfPageCount(dir.filePath("current.pdf")), 1);
}

TEST(ReportPreviewerPages, ASelectionThatKeepsNothingSendsNothing)
{
    QTemporaryDir dir;
    ReportPreviewerPages p;
    p.ImageQueue = {save(dir, "p1.wmf", gridPage({{1, 1, "page"}}))};
    p.PrintingOption = ReportPreviewerPages::PageRange;
    p.PageFrom = 2;
    p.PageTo = 1;
    p.SelectPages();
    p.ExpandCopies();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_EQ(p.PrintPages(printer).code, PrintStatus::Code::NothingToPrint);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
}

TEST(ReportPreviewerPages, MarkedPagesFollowEachOtherInTheText)
{
    QTemporaryDir dir;
    ReportPreviewerPages p;
    for (int i = 1; i <= 4; ++i)
        p.ImageQueue << save(dir, QStringLiteral("p%1.wmf").arg(i),
                             gridPage({{1, 1, QStringLiteral("page %1 top").arg(i)},
                                       {1, 100, QStringLiteral("page %1 bottom").arg(i)}}));
    p.MarkQueue = {0, 1, 0, 1};
    p.PrintingOption = ReportPreviewerPages::MarkedPages;
    p.TempFileName = dir.filePath("Save.rtf");
    p.SelectPages();
    ASSERT_TRUE(p.WritePagesAsText());
    QFile f(p.TempFileName);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), "page 2 top\r\npage 2 bottom\r\npage 4 top\r\npage 4 bottom\r\n");

    // A second save replaces the file.
    p.TempImageQueue = {p.ImageQueue[0]};
    ASSERT_TRUE(p.WritePagesAsText());
    f.seek(0);
    EXPECT_EQ(f.readAll(), "page 1 top\r\npage 1 bottom\r\n");
}

TEST(ReportPreviewerPages, SaveCurrentPageCopiesOrWritesTextByName)
{
    QTemporaryDir dir;
    const QByteArray page = gridPage({{3, 3, "the page"}});
    const struct
    {
        const char* name;
        bool copy;
    } cases[] = {
        {"page1.wmf", true}, {"page1.txt", false}, {"page1.Wmf.txt", true},
        {"PAGE1.WMF", true}, {"page1.wm", false},  {"wmf.txt", false},
    };
    for (const auto& c : cases) {
        ReportPreviewerPages p;
        p.ImageQueue = {save(dir, "source.wmf", gridPage({{1, 1, "other"}})),
                        save(dir, "current.wmf", page)};
        p.CurrentPage = 2;
        const QString target = dir.filePath(c.name);
        save(dir, c.name, "old contents that are longer than the page text");
        ASSERT_TRUE(p.SaveCurrentPage(target)) << c.name;
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), c.copy ? page : QByteArray("  the page\r\n")) << c.name;
        EXPECT_EQ(p.TempFileName, target);
    }
}

TEST(ReportPreviewerPages, AFailedSaveIsReported)
{
    QTemporaryDir dir;
    ReportPreviewerPages p;
    p.ImageQueue = {save(dir, "p.wmf", gridPage({{1, 1, "x"}}))};
    p.TempImageQueue = p.ImageQueue;
    p.TempFileName = dir.filePath("no/such/folder/Save.rtf");
    EXPECT_FALSE(p.WritePagesAsText());
    EXPECT_FALSE(p.SaveCurrentPage(dir.filePath("no/such/folder/page.wmf")));
}
