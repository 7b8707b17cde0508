#include "platform/reporting/PrinterChoice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QMutex guard;
QString chosen;
QString pdf;
} // namespace

void PrinterChoice::set(const QString& printerName)
{
    QMutexLocker lock(&guard);
    chosen = printerName;
}

QString PrinterChoice::printerName()
{
    QMutexLocker lock(&guard);
    return chosen;
}

void PrinterChoice::setPdfFile(const QString& path)
{
    QMutexLocker lock(&guard);
    pdf = path;
}

QString PrinterChoice::pdfFile()
{
    QMutexLocker lock(&guard);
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
