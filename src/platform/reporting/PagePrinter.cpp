/*
 * Sends a list of page picture files to a printer, one sheet per file, and reports how the job
 * ended with the number of sheets drawn. print() does this in one blocking call; printInSlices()
 * takes the same steps as a coroutine that lets the event loop run between sheets and asks its
 * progress callback whether to go on. Both draw through drawPage() and word their failures through
 * failed().
 */
#include "platform/reporting/PagePrinter.h"

#include "platform/reporting/PrinterChoice.h"
#include "platform/reporting/WmfPlayer.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintStatus failed(const QPrinter& printer, int sheets)
{
    const QString name = PrinterChoice::shownName(printer);
    if (name == PrinterChoice::NoPrinter)
        return {PrintStatus::Code::PrinterFailed, sheets,
                QStringLiteral("The report could not be printed: no printer is installed.")};
    return {PrintStatus::Code::PrinterFailed, sheets,
            QStringLiteral("The report could not be printed on %1.").arg(name)};
}

} // namespace

PrintStatus PagePrinter::print(QPrinter& printer, const QStringList& pages, const QString& jobName,
                               bool landscape)
{
    if (pages.isEmpty())
        return {PrintStatus::Code::NothingToPrint, 0, QString()};

    printer.setDocName(jobName);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Puts the painter's origin at the corner of the paper, not of the printable area, which is
    // where drawPage() places each picture.
    printer.setFullPage(true);

    QPainter painter;
    if (!painter.begin(&printer))
        return failed(printer, 0);
    int sheets = 0;
    for (const QString& page : pages) {
        // begin() has already opened the first sheet, so a new one is asked for only between
        // pages: three pages make two calls.
        if (sheets > 0 && !printer.newPage()) {
            painter.end();
            return failed(printer, sheets);
        }
        drawPage(painter, page, printer.logicalDpiX(), printer.logicalDpiY());
        ++sheets;
    }
    // Ending the painter finishes the job, so a failure can still surface here after every page
    // was drawn.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return failed(printer, sheets);
    return {PrintStatus::Code::Printed, sheets, QString()};
}

// The page list and name are taken by value because the coroutine outlives the call that starts
// it; `printer` is a reference and must stay alive until the task ends.
QCoro::Task<PrintStatus> PagePrinter::printInSlices(QPrinter& printer, QStringList pages,
                                                    QString jobName, bool landscape, Slices slices)
{
    if (pages.isEmpty())
        co_return PrintStatus{PrintStatus::Code::NothingToPrint, 0, QString()};
    printer.setDocName(jobName);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        co_return failed(printer, 0);
    // A slice ends after this long, so that the event loop runs several times a tenth of a second.
    constexpr int SliceMs = 25;
    const int total = int(pages.size());
    int sheets = 0;
    QElapsedTimer slice;
    slice.start();
    for (const QString& page : std::as_const(pages)) {
        if (sheets > 0 && !printer.newPage()) {
            painter.end();
            co_return failed(printer, sheets);
        }
        if (slices.beforeSheet)
            slices.beforeSheet(page);
        drawPage(painter, page, printer.logicalDpiX(), printer.logicalDpiY());
        ++sheets;
        // With sheets of 10 ms each, the pause comes after the third, at 30 ms; the last sheet
        // never pauses.
        if (sheets < total && slice.elapsed() >= SliceMs) {
            // Shown before the event loop runs; a cancel pressed meanwhile is heard after it.
            bool goOn = !slices.progress || slices.progress(sheets, total);
            if (goOn)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            goOn = goOn && (!slices.progress || slices.progress(sheets, total));
            if (!goOn) {
                printer.abort();
                painter.end();
                // A PDF engine cannot abandon its file: ending it leaves a complete
                // document of the sheets sent so far, which would pass for the report.
                if (printer.outputFormat() == QPrinter::PdfFormat &&
                    !printer.outputFileName().isEmpty())
                    QFile::remove(printer.outputFileName());
                co_return PrintStatus{PrintStatus::Code::Cancelled, sheets, QString()};
            }
            // Time spent in the event loop does not count towards the next slice.
            slice.restart();
        }
    }
    // The closing report of all sheets; its answer is ignored, as nothing is left to cancel.
    if (slices.progress)
        slices.progress(sheets, total);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        co_return failed(printer, sheets);
    co_return PrintStatus{PrintStatus::Code::Printed, sheets, QString()};
}

// A page that cannot be read still counts as a sheet in both callers.
void PagePrinter::drawPage(QPainter& painter, const QString& page, double dpiX, double dpiY)
{
    const WmfPlayer player = WmfPlayer::fromFile(page);
    if (!player.isValid())
        return; // the sheet stays blank
    // Keeps the picture's physical size on any printer: 8 inches at 600 dpi span 4800 units.
    const QSizeF inches = player.sizeInInches();
    player.play(painter, QRectF(0, 0, inches.width() * dpiX, inches.height() * dpiY));
}

QPrintDialog* PagePrinter::openPrinterDialog(QPrinter* printer, QWidget* parent,
                                             std::function<void(bool chosen)> done)
{
    PrinterChoice::apply(*printer);
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setWindowTitle(DialogTitle);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted);
    });
    dialog->open();
    return dialog;
}
