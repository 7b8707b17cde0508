#include "platform/reporting/PrinterChoice.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Only the GUI thread sets and reads them: every program thread is an object
// on it, so no lock is needed.
QString chosen;
QString pdf;
} // namespace

void PrinterChoice::set(const QString& printerName)
{
    chosen = printerName;
}

QString PrinterChoice::printerName()
{
    return chosen;
}

void PrinterChoice::setPdfFile(const QString& path)
{
    pdf = path;
}

QString PrinterChoice::pdfFile()
{
    return pdf;
}

QString PrinterChoice::shownName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    const QString name = printer.printerName();
    return name.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty() ? NoPrinter : name;
}

void PrinterChoice::apply(QPrinter& printer)
{
    const QString file = pdfFile();
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return;
    }
    const QString name = printerName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
}
