/*
 * Checks the page list behind the report preview: its marks, current page and print settings, and
 * what it sends to a printer or a file. Most tests set an option, let SelectPages fill
 * tempImageQueue and, for printing, let ExpandCopies repeat the pages in it, after which
 * ReversePages turns the order for a face-up printer. The tests of order and selection use bare
 * numbers as page names, since no file is opened there. Those that print or save work on small
 * metafiles in a temporary folder and read the result back.
 */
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

// Empty parts are skipped so that "" stands for no pages and not for one page with an empty name.
QStringList split(const char* pages)
{
    return QString::fromLatin1(pages).split(u',', Qt::SkipEmptyParts);
}

// Counts the page objects by their "/Type /Page" entries. The page tree's own entry, "/Type
// /Pages", begins the same way, so the twelfth character decides, and such a match adds 0.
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

// Marks the pages numbered in `pages` (counted from 1).
void mark(ReportPreviewerPages& p, std::initializer_list<int> pages)
{
    // toggleMark acts on the current page, so a page listed twice ends up unmarked, and the last
    // page listed stays current.
    for (int page : pages) {
        p.setCurrentPage(page);
        p.toggleMark();
    }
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
    // The copies are made before the order is turned. With 3 pages, 2 copies, collate 0 and face
    // up, the queue is 1,2,3,1,2,3 and comes out as 3,2,1,3,2,1. Collate 1 repeats each page in
    // its place instead, giving 1,1,2,2,3,3 before the turn. ReversePages is called in every case
    // and has to leave the list alone when face up is off.
    for (const auto& c : cases) {
        ReportPreviewerPages p(numbered(c.pages), {}, false);
        p.setCopies(c.copies, c.collate == 1);
        p.setFaceUp(c.faceUp == 1);
        p.SelectPages();
        p.ExpandCopies();
        QStringList sheets = p.tempImageQueue();
        p.ReversePages(sheets);
        EXPECT_EQ(sheets, split(c.sheets))
            << c.pages << " pages, " << c.copies << " copies, collate " << c.collate << ", face up "
            << c.faceUp;
    }
}

TEST(ReportPreviewerPages, TwoHundredPagesTwiceFaceUpComeOutReversed)
{
    ReportPreviewerPages p(numbered(200), {}, false);
    p.setCopies(2, false);
    p.setFaceUp(true);
    p.SelectPages();
    p.ExpandCopies();
    // ReversePages changes the list it is given, so the forward order is kept for the comparison.
    const QStringList forward = p.tempImageQueue();
    QStringList sheets = forward;
    p.ReversePages(sheets);
    ASSERT_EQ(sheets.size(), 400);
    for (int k = 0; k < 400; ++k)
        ASSERT_EQ(sheets[k], forward[399 - k]);
}

TEST(ReportPreviewerPages, SelectionsByOption)
{
    // From and to matter for ranges alone: the first three rows pass 1 and 1 and still get their
    // full selection. A range is limited to the pages there are, so 0 to 100 keeps all six, while
    // 5 to 3 and 7 to 9 keep none.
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
        ReportPreviewerPages p(numbered(6), {}, false);
        mark(p, {2, 5});
        p.setPrintingOption(c.option, c.from, c.to);
        p.SelectPages();
        EXPECT_EQ(p.tempImageQueue(), split(c.kept))
            << "option " << int(c.option) << " from " << c.from << " to " << c.to;
    }
}

// What the print and save windows set cannot leave the previewer's rules.
TEST(ReportPreviewerPages, SettingsKeepTheirRules)
{
    ReportPreviewerPages p(numbered(4), QStringLiteral("Title"), true);
    EXPECT_EQ(p.markQueue(), (QList<quint8>{0, 0, 0, 0}));
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(p.saveLandscape(), 1);
    EXPECT_EQ(p.reportTitle(), "Title");

    const struct
    {
        qint32 asked, current;
    } pages[] = {{3, 3}, {0, 1}, {-5, 1}, {4, 4}, {9, 4}};
    for (const auto& c : pages) {
        p.setCurrentPage(c.asked);
        EXPECT_EQ(p.currentPage(), c.current) << "page " << c.asked;
    }

    // Page 2 is marked and then unmarked, which leaves page 3, at index 2, as the one mark.
    mark(p, {2, 3, 2});
    EXPECT_EQ(p.markQueue(), (QList<quint8>{0, 0, 1, 0}));
    EXPECT_EQ(p.pageMarked(), 1);

    // Copies are held between 1 and 100, as the current page above is held between 1 and the page
    // count.
    const struct
    {
        qint32 asked, copies;
    } copies[] = {{5, 5}, {0, 1}, {-2, 1}, {100, 100}, {101, 100}};
    for (const auto& c : copies) {
        p.setCopies(c.asked, true);
        EXPECT_EQ(p.printCopies(), c.copies) << "copies " << c.asked;
    }

    // Without pages the current page is still 1, so toggleMark cannot take it as proof that there
    // is a page to mark.
    ReportPreviewerPages none;
    none.setCurrentPage(3);
    none.toggleMark(); // no page to mark
    EXPECT_EQ(none.currentPage(), 1);
    EXPECT_EQ(none.pageMarked(), 0);
}

TEST(ReportPreviewerPages, PrintCurrentPageIgnoresCopies)
{
    QTemporaryDir dir;
    QStringList pages;
    for (int i = 1; i <= 3; ++i)
        pages << save(dir, QStringLiteral("p%1.wmf").arg(i), gridPage({{1, 1, "page"}}));
    ReportPreviewerPages p(pages, {}, false);
    // These settings would make three sheets of page 2. The print of the current page is expected
    // to give one, both in its status and in the PDF.
    p.setCopies(3, true);
    p.setCurrentPage(2);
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
    ReportPreviewerPages p({save(dir, "p1.wmf", gridPage({{1, 1, "page"}}))}, {}, false);
    // A range from 2 to 1 is empty, so the queue stays empty through ExpandCopies. The absent PDF
    // shows that no print job was begun for it.
    p.setPrintingOption(ReportPreviewerPages::PageRange, 2, 1);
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
    QStringList pages;
    for (int i = 1; i <= 4; ++i)
        pages << save(dir, QStringLiteral("p%1.wmf").arg(i),
                      gridPage({{1, 1, QStringLiteral("page %1 top").arg(i)},
                                {1, 100, QStringLiteral("page %1 bottom").arg(i)}}));
    ReportPreviewerPages p(pages, {}, false);
    mark(p, {2, 4});
    p.setPrintingOption(ReportPreviewerPages::MarkedPages);
    p.setTempFileName(dir.filePath("Save.rtf"));
    p.SelectPages();
    ASSERT_TRUE(p.WritePagesAsText());
    QFile f(p.tempFileName());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), "page 2 top\r\npage 2 bottom\r\npage 4 top\r\npage 4 bottom\r\n");

    // A second save replaces the file.
    p.setPrintingOption(ReportPreviewerPages::PageRange, 1, 1);
    // Page 1 was not among the marked pages 2 and 4, so its text appears only if the selection is
    // made anew.
    p.SelectPages();
    ASSERT_TRUE(p.WritePagesAsText());
    // An open QFile cannot be opened again. Closing it first also makes the second read start at
    // the beginning.
    f.close();
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), "page 1 top\r\npage 1 bottom\r\n");
}

TEST(ReportPreviewerPages, SaveCurrentPageCopiesOrWritesTextByName)
{
    QTemporaryDir dir;
    const QByteArray page = gridPage({{3, 3, "the page"}});
    // A name with ".wmf" anywhere in it, in upper or lower case, gets a copy of the metafile, so
    // "page1.Wmf.txt" does too. Other names get text: "page1.wm" is cut short and "wmf.txt" has no
    // dot before the letters.
    const struct
    {
        const char* name;
        bool copy;
    } cases[] = {
        {"page1.wmf", true}, {"page1.txt", false}, {"page1.Wmf.txt", true},
        {"PAGE1.WMF", true}, {"page1.wm", false},  {"wmf.txt", false},
    };
    for (const auto& c : cases) {
        ReportPreviewerPages p(
            {save(dir, "source.wmf", gridPage({{1, 1, "other"}})), save(dir, "current.wmf", page)},
            {}, false);
        p.setCurrentPage(2);
        const QString target = dir.filePath(c.name);
        // The target exists beforehand and is longer than the 12 bytes of the expected text, so
        // old contents left at the end would show. For a copy it matters as well, since
        // QFile::copy does not overwrite a file.
        save(dir, c.name, "old contents that are longer than the page text");
        ASSERT_TRUE(p.SaveCurrentPage(target)) << c.name;
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), c.copy ? page : QByteArray("  the page\r\n")) << c.name;
        EXPECT_EQ(p.tempFileName(), target);
    }
}

TEST(ReportPreviewerPages, AFailedCopyLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString target = save(dir, "kept.wmf", "the user's own file");
    const QString gone = dir.filePath("gone.wmf"); // a page removed under the preview
    ReportPreviewerPages p({gone}, {}, false);
    // The target's name holds ".wmf", so this save is a copy, as is the direct call to CopyPage
    // below.
    EXPECT_FALSE(p.SaveCurrentPage(target));
    EXPECT_FALSE(ReportPreviewerPages::CopyPage(gone, target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the user's own file");
    // Nothing is left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.wmf"});
}

TEST(ReportPreviewerPages, AFailedSaveIsReported)
{
    QTemporaryDir dir;
    ReportPreviewerPages p({save(dir, "p.wmf", gridPage({{1, 1, "x"}}))}, {}, false);
    // The queue holds a page, so the failure comes from the folder that does not exist and not
    // from an empty selection. The ".rtf" name takes the text path and the ".wmf" name the copy
    // path.
    p.SelectPages();
    p.setTempFileName(dir.filePath("no/such/folder/Save.rtf"));
    EXPECT_FALSE(p.WritePagesAsText());
    EXPECT_FALSE(p.SaveCurrentPage(dir.filePath("no/such/folder/page.wmf")));
}
