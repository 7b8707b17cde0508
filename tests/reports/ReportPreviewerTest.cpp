#include "reports/ReportPreviewer.h"

#include "MetafileFixtures.h"
#include "data/DataFixture.h"
#include "platform/reporting/PrinterChoice.h"
#include "platform/windows/ScriptedFileDialogs.h"
#include "reports/MetafileToText.h"
#include "reports/PageRangeGroup.h"
#include "reports/PageThumbnail.h"
#include "reports/PageView.h"
#include "reports/PatchPageNumbers.h"
#include "reports/PreviewWindow.h"
#include "reports/PrintWindow.h"
#include "reports/SaveWindow.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using fixtures::gridPage;
using fixtures::save;

namespace {

// A letter page that says "PAGE-<n>", so that a printed PDF shows its order.
QByteArray letterPage(int n)
{
    WmfWriter w(QSize(8500, 11000), 1000);
    WmfWriter::Font font;
    font.height = 300;
    w.setFont(font);
    w.textOut(1000, 1000, QStringLiteral("PAGE-%1").arg(n));
    return w.finish();
}

QStringList letterPages(const QTemporaryDir& dir, int count)
{
    QStringList pages;
    for (int i = 1; i <= count; ++i)
        pages << save(dir, QStringLiteral("page%1.wmf").arg(i), letterPage(i));
    return pages;
}

// A previewer over `count` pages, as Preview sets it up.
std::unique_ptr<ReportPreviewer> previewerOf(int count)
{
    ReportPages report;
    for (int i = 1; i <= count; ++i)
        report.pages << QStringLiteral("page%1.wmf").arg(i);
    auto p = std::make_unique<ReportPreviewer>();
    p->begin(report, QStringLiteral("Listing"));
    return p;
}

} // namespace

// Paging through the zoomed view and a thumbnail grid: where each step
// lands, what status zone 5 says and whether Next may be pressed.
TEST(ReportPreviewer, PagingAndPositionFollowTheView)
{
    enum Step { None, Next, Previous, First, Last };
    const struct
    {
        int pages, across, down, from;
        Step step;
        int page;
        const char* position;
        bool next, previous;
    } cases[] = {
        {12, 2, 2, 9, None, 9, "Pages 9-12 of 12", false, true},
        {12, 2, 2, 5, Next, 9, "Pages 9-12 of 12", false, true},
        {12, 2, 2, 9, Next, 9, "Pages 9-12 of 12", false, true},
        {12, 2, 2, 3, Previous, 1, "Pages 1-4 of 12", true, false},
        {12, 2, 2, 6, First, 1, "Pages 1-4 of 12", true, false},
        {12, 2, 2, 1, Last, 12, "Page 12 of 12", false, true},
        {10, 3, 1, 9, None, 9, "Pages 9-10 of 10", false, true},
        {12, 1, 1, 4, Next, 5, "Page 5 of 12", true, true},
        {12, 0, 0, 4, Next, 5, "Page 5 of 12", true, true}, // zoomed
        {12, 0, 0, 12, Next, 12, "Page 12 of 12", false, true},
        {12, 0, 0, 1, Previous, 1, "Page 1 of 12", true, false},
        {12, 0, 0, 5, Last, 12, "Page 12 of 12", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages " << c.across << "x" << c.down
                                        << " from " << c.from << " step " << c.step);
        const auto owner = previewerOf(c.pages);
        ReportPreviewer& p = *owner;
        if (c.across > 0)
            p.setGrid(c.across, c.down);
        p.Jump(c.from);
        if (c.step == Next)
            p.Next();
        else if (c.step == Previous)
            p.Previous();
        else if (c.step == First)
            p.First();
        else if (c.step == Last)
            p.Last();
        EXPECT_EQ(p.currentPage(), c.page);
        EXPECT_EQ(p.pagePosition(), QString::fromLatin1(c.position));
        const ReportPreviewer::Navigation n = p.navigation({});
        EXPECT_EQ(n.next, c.next);
        EXPECT_EQ(n.previous, c.previous);
    }

    // The third cell of a 3 by 1 grid on page 9 of 10 has no page.
    const auto pOwner = previewerOf(10);
    ReportPreviewer& p = *pOwner;
    p.setGrid(3, 1);
    p.Jump(9);
    EXPECT_GT(p.cellPage(3), p.ImageCount());

    // One page: the buttons keep their state and the steps do nothing.
    const auto oneOwner = previewerOf(1);
    ReportPreviewer& one = *oneOwner;
    ReportPreviewer::Navigation before;
    before.next = false;
    one.Next();
    one.Previous();
    EXPECT_EQ(one.currentPage(), 1);
    EXPECT_FALSE(one.navigation(before).next);
    EXPECT_TRUE(one.navigation(before).previous);
}

// Marks follow deletes: a deleted marked page takes its mark along, and
// with no page marked the marked and unmarked choices are not offered.
TEST(ReportPreviewer, MarksAndDeletesKeepCount)
{
    QTemporaryDir dir;
    ReportPages report;
    for (int i = 1; i <= 4; ++i)
        report.pages << save(dir, QStringLiteral("p%1.wmf").arg(i), gridPage({{1, 1, "x"}}));
    ReportPreviewer p;
    p.begin(report, {});
    p.Jump(2);
    p.toggleMark();
    p.Jump(3);
    p.toggleMark();
    EXPECT_EQ(p.pageMarked(), 2);
    EXPECT_TRUE(p.currentMarked());

    EXPECT_TRUE(p.DeletePage()); // page 3, marked
    EXPECT_FALSE(QFile::exists(report.pages[2]));
    EXPECT_EQ(p.imageQueue(), QStringList({report.pages[0], report.pages[1], report.pages[3]}));
    EXPECT_EQ(p.pageMarked(), 1);
    EXPECT_EQ(p.currentPage(), 2);
    EXPECT_EQ(p.markQueue(), QList<quint8>({0, 1, 0}));
    p.toggleMark();
    EXPECT_EQ(p.pageMarked(), 0);

    PageRangeGroup choices(QStringLiteral("Print Ranges"), QStringLiteral("Print"));
    choices.set(ReportPreviewerPages::MarkedPages, 1, 1, p.ImageCount(), p.pageMarked() > 0);
    EXPECT_FALSE(choices.choice(2)->isEnabled());
    EXPECT_FALSE(choices.choice(3)->isEnabled());
    EXPECT_EQ(choices.option(), ReportPreviewerPages::AllPages);

    // A file already gone still leaves the preview; the first page stays current.
    QFile::remove(p.imageQueue().first());
    p.Jump(1);
    p.DeletePage();
    EXPECT_EQ(p.ImageCount(), 2);
    EXPECT_EQ(p.currentPage(), 1);
    p.DeletePage();
    p.DeletePage();
    EXPECT_EQ(p.ImageCount(), 0);
    EXPECT_FALSE(p.pageActionsEnabled());
}

// The zoom list in its order; "Page Width" scales the page to the window.
TEST(ReportPreviewer, ZoomListAndPageWidth)
{
    EXPECT_EQ(ReportPreviewer::zoomChoices(), "No Zoom|Page Width|Zoom (50%)|Zoom (75%)|"
                                              "Zoom (100%)|Zoom (200%)|Zoom (300%)");
    const auto pOwner = previewerOf(3);
    ReportPreviewer& p = *pOwner;
    p.setImageSize(QSize(800, 1000));
    p.buildZoomQueue(1200);
    const struct
    {
        const char* name;
        double modifier;
        quint8 hscroll;
        bool thumbnails;
    } cases[] = {
        {"No Zoom", 0, 0, true},        {"Page Width", 1.5, 0, false},
        {"Zoom (50%)", 0.5, 1, false},  {"Zoom (75%)", 0.75, 1, false},
        {"Zoom (100%)", 1.0, 1, false}, {"Zoom (200%)", 2.0, 1, false},
        {"Zoom (300%)", 3.0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(p.chooseZoom(QString::fromLatin1(c.name)));
        EXPECT_DOUBLE_EQ(p.zoom().ZoomModifier, c.modifier);
        EXPECT_EQ(p.zoom().ZoomHScroll, c.hscroll);
        EXPECT_EQ(p.thumbnailView(), c.thumbnails);
        EXPECT_EQ(p.zoomStatus(), QString::fromLatin1(c.name));
    }
    EXPECT_FALSE(p.chooseZoom("Zoom (400%)"));
    EXPECT_EQ(p.zoomStatus(), "Zoom (300%)");

    // A click on a thumbnail opens its page at the page's width.
    p.setGrid(2, 2);
    p.openCell(3);
    EXPECT_EQ(p.currentPage(), 3);
    EXPECT_EQ(p.zoomStatus(), "Page Width");
    p.Jump(99);
    EXPECT_EQ(p.currentPage(), 3);
    p.Jump(0);
    EXPECT_EQ(p.currentPage(), 1);
}

namespace {

// A preview opened on a thread of its own, as a report opens it, with the
// file dialogs answered from a script.
struct PreviewFixture : DataFixture
{
    QTemporaryDir dir;
    ScriptedFileDialogs files;
    std::unique_ptr<ReportPreviewer> previewer;
    std::optional<quint8> result;

    ~PreviewFixture()
    {
        if (QWidget* w = window(0))
            WindowDriver::close(w);
        WindowDriver::waitFor([] { return ProgramThread::running() <= 1; }, 5000);
        PrinterChoice::setPdfFile({});
    }

    PreviewWindow* open(const QStringList& pages, const QString& title = QStringLiteral("Listing"))
    {
        result.reset();
        previewer = std::make_unique<ReportPreviewer>();
        ProgramThread::start(boxes, ThreadDictionary::make, [this, pages, title](ProgramThread& t) {
            return preview(t, previewer.get(), pages, title, &result);
        });
        QWidget* w = window();
        return w ? dynamic_cast<PreviewWindow*>(WindowDriver::procedure(w)) : nullptr;
    }
    static QCoro::Task<> preview(ProgramThread& t, ReportPreviewer* p, QStringList pages,
                                 QString title, std::optional<quint8>* result)
    {
        ReportPages report;
        report.pages = pages;
        const quint8 value =
            co_await p->Preview(t, report, false, title, ReportPreviewer::PageWidth);
        *result = value;
    }
    static QWidget* window(int ms = WindowDriver::WaitMs)
    {
        QWidget* found = nullptr;
        WindowDriver::waitFor(
            [&] {
                for (QWidget* w : WindowDriver::windows())
                    if (dynamic_cast<PreviewWindow*>(WindowDriver::procedure(w)))
                        found = w;
                return found != nullptr;
            },
            ms);
        return found;
    }
    bool ended()
    {
        return WindowDriver::waitFor([this] { return result.has_value(); });
    }

    // Prints through the print window with these choices.
    void print(PreviewWindow* w, int copies, bool collate, bool faceUp, int from = 0, int to = 0)
    {
        WindowDriver::click(w->button("Print The Report"));
        QWidget* options = WindowDriver::window(PrintWindow::Caption);
        ASSERT_NE(options, nullptr);
        auto* print = dynamic_cast<PrintWindow*>(WindowDriver::procedure(options));
        print->copies()->setValue(copies);
        print->collate()->setChecked(collate);
        print->faceUp()->setChecked(faceUp);
        if (from > 0) {
            print->ranges()->choice(ReportPreviewerPages::PageRange)->setChecked(true);
            print->ranges()->fromBox()->setValue(from);
            print->ranges()->toBox()->setValue(to);
        }
        WindowDriver::click(WindowDriver::button(options, "OK"));
        WindowDriver::gone(PrintWindow::Caption);
    }
};

// The pages of a printed PDF as the numbers they show, in sheet order;
// empty when poppler's pdftotext is not installed.
QList<int> printedOrder(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(20000))
        return {};
    QList<int> order;
    const QStringList sheets = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    static const QRegularExpression page(QStringLiteral("PAGE-(\\d+)"));
    for (const QString& sheet : sheets) {
        const QRegularExpressionMatch m = page.match(sheet);
        if (m.hasMatch())
            order << m.captured(1).toInt();
    }
    return order;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

// The window shows the previewer's state: the first page at the page's
// width, a zoom chosen from the list, the thumbnail grid (only cells with a
// page drawn), a thumbnail opened, a jump, a mark and a deleted page.
TEST(PreviewWindow, ShowsZoomsThumbnailsMarksAndDeletes)
{
    PreviewFixture f;
    const QStringList pages = letterPages(f.dir, 5);
    PreviewWindow* w = f.open(pages);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->window()->windowTitle(), "Listing");
    EXPECT_EQ(w->zone(2)->text(), "Page Width");
    EXPECT_EQ(w->zone(5)->text(), "Page 1 of 5");
    EXPECT_FALSE(w->button("Previous Page")->isEnabled());
    EXPECT_TRUE(w->button("Next Page")->isEnabled());
    const QSize natural = f.previewer->imageSize();
    EXPECT_EQ(natural.width() * 11, natural.height() * 85 / 10) << natural.width();

    emit w->zoomList()->activated(w->zoomList()->findText("Zoom (200%)"));
    EXPECT_EQ(w->pageView()->size(), natural * 2);
    EXPECT_EQ(w->zone(2)->text(), "Zoom (200%)");

    WindowDriver::click(w->pageView());
    EXPECT_EQ(w->zone(2)->text(), "No Zoom");
    WindowDriver::click(w->button("Display Thumbnails"));
    QWidget* grid = WindowDriver::window("Change the Report Display");
    ASSERT_NE(grid, nullptr);
    WindowDriver::child<QSpinBox>(grid, "Across")->setValue(2);
    WindowDriver::child<QSpinBox>(grid, "Down")->setValue(2);
    WindowDriver::click(WindowDriver::button(grid, "OK"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return w->cells().size() == 4; }));
    EXPECT_EQ(w->zone(5)->text(), "Pages 1-4 of 5");
    EXPECT_FALSE(w->button("Delete Page")->isEnabled());
    EXPECT_FALSE(w->button("Mark Page For Printing")->isEnabled());

    WindowDriver::click(w->button("Next Page"));
    EXPECT_EQ(w->zone(5)->text(), "Page 5 of 5");
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(w->cells()[i]->isVisible()) << i;

    WindowDriver::click(w->cells()[0]);
    EXPECT_EQ(w->zone(2)->text(), "Page Width");
    EXPECT_EQ(w->zone(5)->text(), "Page 5 of 5");

    WindowDriver::click(w->button("Jump To Page ??"));
    QWidget* jump = WindowDriver::window("Jump to a Report Page");
    ASSERT_NE(jump, nullptr);
    WindowDriver::child<QSpinBox>(jump, "Page:")->setValue(2);
    WindowDriver::click(WindowDriver::button(jump, "OK"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return w->zone(5)->text() == "Page 2 of 5"; }));

    WindowDriver::click(w->button("Mark Page For Printing"));
    EXPECT_EQ(w->zone(4)->text(), "Marked");
    EXPECT_EQ(w->button("Mark Page For Printing")->statusTip(), "Unmark Page");
    WindowDriver::click(w->button("Delete Page"));
    EXPECT_FALSE(QFile::exists(pages[1]));
    EXPECT_EQ(w->zone(5)->text(), "Page 1 of 4");
    EXPECT_EQ(w->zone(4)->text(), "");
    EXPECT_EQ(f.previewer->pageMarked(), 0);

    WindowDriver::click(w->button("Exit Without Printing Report"));
    ASSERT_TRUE(f.ended());
    EXPECT_EQ(f.result, 2);

    // A report without a title keeps the window's own caption.
    PreviewWindow* blank = f.open(pages.mid(2), QString());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->window()->windowTitle(), PreviewWindow::BlankCaption);

    // Cells are drawn when they are painted: a cell without a page never is.
    f.previewer->setGrid(2, 2);
    blank->Show();
    ASSERT_EQ(blank->cells().size(), 4);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return blank->cells()[2]->drawn(); }));
    EXPECT_FALSE(blank->cells()[3]->isVisible());
    EXPECT_FALSE(blank->cells()[3]->drawn());
}

// Copies, collation and face-up order as the printed PDF's sheets show
// them: the copies are made first, then reversed for a face-up printer.
TEST(PreviewWindow, PrintedPageOrderFollowsCopiesCollateAndFaceUp)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PreviewFixture f;
    const QStringList pages = letterPages(f.dir, 3);
    const struct
    {
        bool collate, faceUp;
        QList<int> order;
    } cases[] = {
        {true, false, {1, 1, 2, 2, 3, 3}},
        {false, false, {1, 2, 3, 1, 2, 3}},
        {true, true, {3, 3, 2, 2, 1, 1}},
        {false, true, {3, 2, 1, 3, 2, 1}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "collate " << c.collate << " face up " << c.faceUp);
        const QString pdf = f.dir.filePath(QStringLiteral("run%1.pdf").arg(++run));
        PrinterChoice::setPdfFile(pdf);
        PreviewWindow* w = f.open(pages);
        ASSERT_NE(w, nullptr);
        f.print(w, 2, c.collate, c.faceUp);
        ASSERT_TRUE(f.ended());
        EXPECT_EQ(f.result, 1);
        EXPECT_EQ(printedOrder(pdf), c.order);
    }
}

// A choice that keeps no page and a printer that fails are said so and the
// preview stays; the current page alone prints once whatever the copies.
TEST(PreviewWindow, NothingChosenOrAFailedPrinterKeepsThePreview)
{
    PreviewFixture f;
    const QStringList pages = letterPages(f.dir, 3);

    PrinterChoice::setPdfFile(f.dir.filePath("no-such-folder/out.pdf"));
    PreviewWindow* w = f.open(pages);
    ASSERT_NE(w, nullptr);
    WindowDriver::click(w->button("Print Current Page Only"));
    ASSERT_EQ(f.boxes.shown().size(), 1);
    EXPECT_TRUE(f.boxes.shown().first().text.contains("could not be printed"));
    f.print(w, 1, false, false);
    EXPECT_EQ(f.boxes.shown().size(), 2);
    EXPECT_FALSE(f.result.has_value());
    WindowDriver::click(w->button("Exit Without Printing Report"));
    ASSERT_TRUE(f.ended());

    const QString pdf = f.dir.filePath("current.pdf");
    PrinterChoice::setPdfFile(pdf);
    w = f.open(pages);
    ASSERT_NE(w, nullptr);
    f.boxes.clear();
    f.print(w, 3, true, false, 3, 1);
    EXPECT_EQ(f.boxes.titles(), QStringList({"Listing"}));
    EXPECT_FALSE(f.result.has_value());
    EXPECT_FALSE(QFile::exists(pdf));

    WindowDriver::click(w->button("Next Page"));
    WindowDriver::click(w->button("Print Current Page Only"));
    EXPECT_TRUE(QFile::exists(pdf));
    if (havePdfToText()) {
        EXPECT_EQ(printedOrder(pdf), QList<int>({2}));
    }
    EXPECT_TRUE(w->button("Next Page")->isEnabled());
}

// On a machine without printers the print window and the failed print say
// that none is installed instead of showing a blank name.
TEST(PreviewWindow, WithoutPrintersSaysNoneIsInstalled)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    PreviewFixture f;
    const QStringList pages = letterPages(f.dir, 2);
    PrinterChoice::setPdfFile({});
    PreviewWindow* w = f.open(pages);
    ASSERT_NE(w, nullptr);
    WindowDriver::click(w->button("Print Current Page Only"));
    ASSERT_EQ(f.boxes.shown().size(), 1);
    EXPECT_EQ(f.boxes.shown().first().text,
              "The report could not be printed: no printer is installed.");

    WindowDriver::click(w->button("Print The Report"));
    QWidget* options = WindowDriver::window(PrintWindow::Caption);
    ASSERT_NE(options, nullptr);
    auto* print = dynamic_cast<PrintWindow*>(WindowDriver::procedure(options));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->printerName()->text(), PrinterChoice::NoPrinter);
    WindowDriver::click(WindowDriver::button(options, "Cancel"));
    WindowDriver::gone(PrintWindow::Caption);
}

// A print of many sheets runs in slices: its progress shows while the event
// loop goes on, it ends printed, and Esc stops another one halfway, which
// leaves the preview open and unprinted and no part of the report in the file.
TEST(PreviewWindow, ALongPrintRunsInSlicesAndEscCancelsIt)
{
    PreviewFixture f;
    constexpr int Sheets = 400;
    const QStringList pages = letterPages(f.dir, Sheets);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "printed");
        const QString pdf = f.dir.filePath(cancel ? "cancelled.pdf" : "all.pdf");
        PrinterChoice::setPdfFile(pdf);
        PreviewWindow* w = f.open(pages);
        ASSERT_NE(w, nullptr);
        const QPointer<PreviewWindow> preview = w;
        // The event loop's pulse: what it sees of the progress while sheets are sent.
        int seenHalfway = 0;
        bool escPressed = false;
        QTimer pulse;
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            QProgressDialog* d = preview ? preview->printing() : nullptr;
            if (!d || !d->isVisible() || d->value() <= 0 || d->value() >= Sheets)
                return;
            ++seenHalfway;
            if (cancel && !escPressed) {
                escPressed = true;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        pulse.start(1);
        f.print(w, 1, false, false);
        if (!cancel) {
            ASSERT_TRUE(f.ended());
            EXPECT_GT(seenHalfway, 0) << "the event loop went on while the sheets were sent";
            EXPECT_EQ(f.result, 1);
            if (havePdfToText()) {
                EXPECT_EQ(printedOrder(pdf).size(), Sheets);
            }
            continue;
        }
        ASSERT_TRUE(
            WindowDriver::waitFor([&] { return escPressed && preview && !preview->printing(); }));
        WindowDriver::idle(50);
        EXPECT_FALSE(f.result.has_value()) << "the preview stays after a cancelled print";
        EXPECT_TRUE(f.boxes.shown().isEmpty());
        EXPECT_FALSE(QFile::exists(pdf)) << "the part that was sent is not left as the report";
        WindowDriver::click(w->button("Exit Without Printing Report"));
        ASSERT_TRUE(f.ended());
    }
}

// Saving: chosen pages as text through the save window, the current page as
// a metafile copy or as text by its name, and saves that cannot be made
// said so without touching a file of that name.
TEST(PreviewWindow, SavesPagesAndSaysWhenItCannot)
{
    PreviewFixture f;
    QStringList pages;
    for (int i = 1; i <= 4; ++i)
        pages << save(f.dir, QStringLiteral("p%1.wmf").arg(i),
                      gridPage({{1, 1, QStringLiteral("page %1").arg(i)}}));
    PreviewWindow* w = f.open(pages);
    ASSERT_NE(w, nullptr);
    for (int page : {2, 4}) {
        f.previewer->Jump(page);
        WindowDriver::click(w->button("Mark Page For Printing"));
    }

    const QString text = f.dir.filePath("marked.txt");
    f.files.answerNext(text);
    WindowDriver::click(w->button("Save Pages To File"));
    QWidget* saveWindow = WindowDriver::window(SaveWindow::Caption);
    ASSERT_NE(saveWindow, nullptr);
    auto* saving = dynamic_cast<SaveWindow*>(WindowDriver::procedure(saveWindow));
    EXPECT_EQ(saving->fileName()->text(), "Save.rtf");
    saving->ranges()->choice(ReportPreviewerPages::MarkedPages)->setChecked(true);
    WindowDriver::click(WindowDriver::button(saveWindow, "Select A File"));
    ASSERT_TRUE(
        WindowDriver::waitFor([&] { return saving->fileName()->text().endsWith("marked.txt"); }));
    WindowDriver::click(WindowDriver::button(saveWindow, "OK"));
    ASSERT_TRUE(WindowDriver::gone(SaveWindow::Caption));
    QFile saved(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "page 2\r\npage 4\r\n");
    EXPECT_EQ(f.files.asked().last().title, SaveWindow::Caption);

    const struct
    {
        const char* name;
        bool copy;
    } names[] = {{"one.wmf", true}, {"one.txt", false}, {"one.Wmf.txt", true}};
    f.previewer->Jump(1);
    w->Show();
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        const QString target = f.dir.filePath(QString::fromLatin1(c.name));
        f.files.answerNext(target);
        WindowDriver::click(w->button("Save Current Page To File"));
        ASSERT_TRUE(WindowDriver::waitFor([&] { return QFile::exists(target); }));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        QFile page(pages[0]);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), c.copy ? page.readAll() : QByteArray("page 1\r\n"));
    }

    // A target that cannot be written is said so.
    f.boxes.clear();
    f.files.answerNext(f.dir.filePath("no-such-folder/page.txt"));
    WindowDriver::click(w->button("Save Current Page To File"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !f.boxes.shown().isEmpty(); }));
    EXPECT_TRUE(f.boxes.shown().first().text.contains("could not be saved"));

    // The page file deleted behind the preview's back: the page says it
    // cannot be shown, and a copy of it leaves the existing target alone.
    const QString kept = save(f.dir, "kept.wmf", "the user's own file");
    QFile::remove(pages[0]);
    w->pageView()->setPage(pages[0]);
    EXPECT_FALSE(w->pageView()->readable());
    f.boxes.clear();
    f.files.answerNext(kept);
    WindowDriver::click(w->button("Save Current Page To File"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !f.boxes.shown().isEmpty(); }));
    EXPECT_TRUE(f.boxes.shown().first().text.contains("could not be saved"));
    const QString keptText = save(f.dir, "kept.txt", "the user's own text");
    f.files.answerNext(keptText);
    WindowDriver::click(w->button("Save Current Page To File"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return f.boxes.shown().size() == 2; }));
    WindowDriver::click(w->button("Print Current Page Only"));
    ASSERT_EQ(f.boxes.shown().size(), 3);
    EXPECT_EQ(f.boxes.shown().last().text, PageView::Unreadable);
    for (const auto& [path, was] :
         {std::pair{kept, "the user's own file"}, std::pair{keptText, "the user's own text"}}) {
        QFile keptFile(path);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), was);
    }
    EXPECT_FALSE(f.result.has_value());
}

// Page numbers are written before a page is first shown, the others a slice
// at a time after the window opened, each by its place when the preview
// opened: a page deleted before its turn changes no later page's number.
TEST(PreviewWindow, NumbersPagesBeforeTheyAreShown)
{
    PreviewFixture f;
    QStringList pages;
    for (int i = 1; i <= 40; ++i)
        pages << save(f.dir, QStringLiteral("n%1.wmf").arg(i),
                      gridPage({{1, 1, PageNumberPlaceholder}}));
    auto text = [](const QString& page) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        MetafileToText(out, 220, page);
        return QString::fromUtf8(out.data()).trimmed();
    };
    PreviewWindow* w = f.open(pages);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(pages[0]), "Page 1 of 40");
    WindowDriver::click(w->button("Delete Page"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return f.previewer->numbered(pages.last()); }));
    EXPECT_EQ(text(pages[1]), "Page 2 of 40");
    EXPECT_EQ(text(pages.last()), "Page 40 of 40");
    EXPECT_EQ(w->zone(5)->text(), "Page 1 of 39");
}
