#include "platform/reporting/PrinterChoice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPrinter>

namespace {
QMutex guard;
QString chosen;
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

void PrinterChoice::apply(QPrinter& printer)
{
    const QString name = printerName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
}
