/*
 * Prints small generated WMF pages to PDF files and reads the results back, so that sheet counts,
 * page shapes, titles and text are checked on real output. The first tests call PagePrinter
 * directly; the later ones drive LibraryPrintPreview through its dialog and mostly learn the
 * result from its closed signal. Pages, PDFs and settings files live in temporary folders that go
 * with the test. The PDF file chosen in PrinterChoice is shared by the whole program, so the tests
 * that set it clear it after use.
 */
#include "platform/reporting/PagePrinter.h"

#include "platform/reporting/LibraryPrintPreview.h"
#include "platform/reporting/MessageSink.h"
#include "platform/reporting/PrinterChoice.h"
#include "platform/reporting/WmfWriter.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Makes one file per page, page1.wmf upwards, each showing its own number inside a frame, and
// returns the paths in print order. Another call on the same folder uses the same names again.
QStringList writePages(const QTemporaryDir& dir, int count, QSize box = {8500, 11000})
{
    QStringList pages;
    for (int i = 1; i <= count; ++i) {
        WmfWriter w(box, 1000);
        w.setFont({});
        w.textOut(500, 500, QStringLiteral("Page %1").arg(i));
        w.setPen(Qt::black, 10);
        w.setNoBrush();
        w.rectangle({250, 250, 8000, 10000});
        const QString path = dir.filePath(QStringLiteral("page%1.wmf").arg(i));
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns a list. The path is added even after a failed write.
        EXPECT_TRUE(w.writeTo(path));
        pages << path;
    }
    return pages;
}

// A file that cannot be opened reads as empty, so a PDF that was not made shows up as zero pages
// in pdfPages.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The page sizes of a PDF as Qt writes them, in points.
QList<QSizeF> pdfPages(const QByteArray& pdf)
{
    QList<QSizeF> sizes;
    // The word boundary keeps the /Pages tree node out, and [^>]*? keeps a match from running past
    // the end of one page's dictionary into the next. The two groups are the width and height.
    static const QRegularExpression page(
        R"(/Type /Page\b(?!s)[^>]*?/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\])");
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

} // namespace

// The same tall pages are printed both ways, so the sheet's shape can only come from the landscape
// argument. The list is three pages plus the first again and must give 4 sheets: a repeated path
// is printed once per entry, not merged.
TEST(PagePrinter, OneSheetPerEntryInTheOrientationUnderTheJobName)
{
    QTemporaryDir dir;
    const QStringList pages = writePages(dir, 3);
    for (bool landscape : {false, true}) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(landscape ? "wide.pdf" : "tall.pdf");
        printer.setOutputFileName(pdf);
        const PrintStatus status =
            PagePrinter::print(printer, pages + QStringList{pages[0]}, "Devices Report", landscape);
        EXPECT_TRUE(status.printed());
        EXPECT_EQ(status.sheets, 4);
        const QByteArray bytes = readAll(pdf);
        const QList<QSizeF> sizes = pdfPages(bytes);
        ASSERT_EQ(sizes.size(), 4);
        for (const QSizeF& s : sizes)
            EXPECT_EQ(s.width() > s.height(), landscape);
        // Qt writes the title as UTF-16 with a byte order mark.
        QByteArray title("\xFE\xFF");
        // Each ASCII letter becomes a zero byte and itself, so D is 00 44. The zero is built with
        // a count because a "\0" literal would be taken as an empty string.
        for (const char c : QByteArray("Devices Report"))
            title += QByteArray(1, '\0') + c;
        EXPECT_TRUE(bytes.contains(title) || bytes.contains("Devices Report"));
    }
}

// Text the Western code page lacks reaches the paper as it was typed.
TEST(PagePrinter, PrintsCharactersBeyondTheWesternCodePage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString text = QStringLiteral("\u03a9-omega@example.org \u0416uk caf\u00e9 \u20ac5");
    WmfWriter w({8500, 11000}, 1000);
    w.setFont({});
    w.textOut(500, 500, text, QRect(500, 500, 6000, 200));
    const QString page = dir.filePath("page.wmf");
    ASSERT_TRUE(w.writeTo(page));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    ASSERT_TRUE(PagePrinter::print(printer, {page}, "Job", false).printed());
    QProcess pdfText;
    pdfText.start(QStringLiteral("pdftotext"), {dir.filePath("out.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdfText.waitForFinished(20000));
    // pdftotext ends its output with line and page breaks, hence the trimming before the exact
    // comparison.
    EXPECT_EQ(QString::fromUtf8(pdfText.readAllStandardOutput()).trimmed(), text);
}

TEST(PagePrinter, APrinterThatFailsIsNotTakenAsPrinted)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("no/such/folder/out.pdf"));
    // The pages themselves are good, so the missing output folder is what fails the print.
    const PrintStatus status = PagePrinter::print(printer, writePages(dir, 2), "Job", false);
    EXPECT_EQ(status.code, PrintStatus::Code::PrinterFailed);
    EXPECT_FALSE(status.printed());
    EXPECT_FALSE(status.message.isEmpty());
}

TEST(PagePrinter, AnUnreadablePageStillTakesItsSheet)
{
    QTemporaryDir dir;
    QStringList pages = writePages(dir, 2);
    // The order becomes page1, missing, page2. Three sheets must come out both in the status and
    // in the PDF, so that the pages after the gap keep their place.
    pages.insert(1, dir.filePath("missing.wmf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    EXPECT_EQ(PagePrinter::print(printer, pages, "Job", false).sheets, 3);
    EXPECT_EQ(pdfPages(readAll(dir.filePath("out.pdf"))).size(), 3);
}

TEST(PagePrinter, PrinterDialogOpensWithoutBlocking)
{
    QPrinter printer;
    bool answered = false;
    // The answer comes through the callback: it must still be unset when openPrinterDialog
    // returns, and set by the time reject() does. The lambda refers to a local, so the dialog has
    // to be answered before the test ends.
    QPrintDialog* dialog =
        PagePrinter::openPrinterDialog(&printer, nullptr, [&](bool) { answered = true; });
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select A Printer"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answered);
    dialog->reject();
    EXPECT_TRUE(answered);
}

TEST(LibraryPrintPreview, KeepsItsPlacementInTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.INI");
    const QStringList pages = writePages(dir, 2);
    {
        // This preview is closed and destroyed before the file is read, so the width of 640 and
        // the second window's size have to come from the settings file.
        LibraryPrintPreview preview(pages, "Printers Report", false, ini);
        preview.open();
        EXPECT_TRUE(preview.dialog()->isVisible());
        EXPECT_EQ(preview.dialog()->windowTitle(), QStringLiteral("Printers Report"));
        preview.dialog()->setGeometry(40, 50, 640, 480);
        preview.dialog()->reject();
    }
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("PrintPreview/Width").toInt(), 640);
    LibraryPrintPreview again(pages, "Printers Report", false, ini);
    again.open();
    EXPECT_EQ(again.dialog()->size(), QSize(640, 480));
    again.dialog()->reject();
}

// The PDF file chosen for the run is where the window's Print goes, as it is
// for every other print; without one the printer is left as the system has it.
TEST(LibraryPrintPreview, PrintsWhereTheRunsPrintsGo)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.INI");
    const QStringList pages = writePages(dir, 1);
    const QString pdf = dir.filePath("chosen.pdf");
    PrinterChoice::setPdfFile(pdf);
    {
        LibraryPrintPreview preview(pages, "Printers Report", true, ini);
        EXPECT_EQ(preview.printer()->outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(preview.printer()->outputFileName(), pdf);
        EXPECT_EQ(preview.printer()->pageLayout().orientation(), QPageLayout::Landscape);
    }
    // An empty path takes the choice back, and a preview made after that must not point at the
    // earlier PDF.
    PrinterChoice::setPdfFile({});
    LibraryPrintPreview preview(pages, "Printers Report", false, ini);
    EXPECT_NE(preview.printer()->outputFileName(), pdf);
}

TEST(LibraryPrintPreview, APrintThatFailsIsSaidAndNotTakenAsPrinted)
{
    struct Shown : MessageSink
    {
        QStringList texts;
        void show(const QString& title, const QString& text) override
        {
            texts << title + QStringLiteral(": ") + text;
        }
    } sink;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.INI");
    const QStringList pages = writePages(dir, 2);
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing printer" : "working printer");
        sink.texts.clear();
        LibraryPrintPreview preview(pages, "Printers Report", false, ini);
        preview.setMessageSink(&sink);
        // Stays empty until closed is emitted, which tells a window that never reported from one
        // that reported false.
        std::optional<bool> printed;
        QObject::connect(&preview, &LibraryPrintPreview::closed, [&](bool p) { printed = p; });
        preview.open();
        // What the window's Print does: paint the pages on the chosen printer, then close.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(fails ? "no/such/folder/out.pdf" : "out.pdf"));
        // Painting comes first and accept() second, because closed reports what became of the
        // painting. In the failing round the dialog is accepted all the same, yet closed must say
        // false.
        emit preview.dialog()->paintRequested(&printer);
        preview.dialog()->accept();
        ASSERT_TRUE(printed.has_value());
        EXPECT_EQ(*printed, !fails);
        EXPECT_EQ(sink.texts.size(), fails ? 1 : 0);
        if (fails) {
            EXPECT_TRUE(sink.texts.value(0).startsWith("Printers Report: "))
                << sink.texts.value(0).toStdString();
        }
    }
}

// The window's Print, as a user gives it: the printer dialog accepted, then
// the pages sent in slices with their progress shown while the event loop
// goes on; Esc on the progress stops another print halfway, which is not
// taken as printed and leaves no part of the report in the chosen file.
TEST(LibraryPrintPreview, ALongPrintRunsInSlicesAndEscCancelsIt)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.INI");
    // Enough sheets for the 1 ms pulse to find the print part done; a handful could be over
    // between two ticks.
    constexpr int Sheets = 400;
    const QStringList pages = writePages(dir, Sheets);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "printed");
        const QString pdf = dir.filePath(cancel ? "cancelled.pdf" : "all.pdf");
        PrinterChoice::setPdfFile(pdf);
        LibraryPrintPreview preview(pages, "Printers Report", false, ini);
        std::optional<bool> printed;
        QObject::connect(&preview, &LibraryPrintPreview::closed, [&](bool p) { printed = p; });
        preview.open();
        // The window still shows every page, drawn before it is shown.
        const auto* shown = preview.dialog()->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->pageCount(), Sheets);

        // The event loop's pulse: what it sees of the progress while sheets are sent.
        int seenHalfway = 0;
        bool escPressed = false;
        QTimer pulse;
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            if (auto* chooser = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                chooser->accept();
                return;
            }
            QProgressDialog* progress = preview.printing();
            // Outside a print the pointer is null, so it is tested first. Only a visible progress
            // with a value from 1 to 399 counts as halfway.
            if (!progress || !progress->isVisible() || progress->value() <= 0 ||
                progress->value() >= Sheets)
                return;
            ++seenHalfway;
            // Esc goes out once, on the first tick that finds the print halfway; later ticks must
            // not press it again while the cancel takes effect.
            if (cancel && !escPressed) {
                escPressed = true;
                QTest::keyClick(progress, Qt::Key_Escape);
            }
        });
        pulse.start(1);
        QAction* print = nullptr;
        // The action is found by its visible text, so the search depends on the dialog's English
        // wording.
        for (QAction* a : preview.dialog()->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Print"))
                print = a;
        ASSERT_NE(print, nullptr);
        print->trigger();
        ASSERT_TRUE(WindowDriver::waitFor([&] { return printed.has_value(); }));
        pulse.stop();
        EXPECT_GT(seenHalfway, 0) << "the event loop went on while the sheets were sent";
        EXPECT_EQ(preview.printing(), nullptr);
        if (cancel) {
            EXPECT_TRUE(escPressed);
            EXPECT_FALSE(*printed) << "a cancelled print is not taken as printed";
            EXPECT_FALSE(QFile::exists(pdf)) << "the part that was sent is not left as the report";
        } else {
            EXPECT_TRUE(*printed);
            // Counts the pages in the file itself, so a sheet lost or sent twice between slices
            // would show.
            EXPECT_EQ(pdfPages(readAll(pdf)).size(), Sheets);
        }
    }
    PrinterChoice::setPdfFile({});
}
