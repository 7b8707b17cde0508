#include "platform/reporting/PagePrinter.h"

#include "platform/reporting/PrinterChoice.h"
#include "platform/reporting/WmfPlayer.h"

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
    printer.setFullPage(true);

    QPainter painter;
    if (!painter.begin(&printer))
        return failed(printer, 0);
    int sheets = 0;
    for (const QString& page : pages) {
        if (sheets > 0 && !printer.newPage()) {
            painter.end();
            return failed(printer, sheets);
        }
        drawPage(painter, page, printer.logicalDpiX(), printer.logicalDpiY());
        ++sheets;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return failed(printer, sheets);
    return {PrintStatus::Code::Printed, sheets, QString()};
}

void PagePrinter::drawPage(QPainter& painter, const QString& page, double dpiX, double dpiY)
{
    const WmfPlayer player = WmfPlayer::fromFile(page);
    if (!player.isValid())
        return; // the sheet stays blank
    const QSizeF inches = player.sizeInInches();
    player.play(painter, QRectF(0, 0, inches.width() * dpiX, inches.height() * dpiY));
}

QPrintDialog* PagePrinter::openPrinterDialog(QPrinter* printer, QWidget* parent,
                                             std::function<void(bool chosen)> done)
{
    PrinterChoice::apply(*printer);
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setWindowTitle(DialogTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted);
    });
    dialog->open();
    return dialog;
}
