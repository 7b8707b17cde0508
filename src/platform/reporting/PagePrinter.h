#pragma once

#include "platform/reporting/PrintStatus.h"

#include <QStringList>
#include <functional>

class QPainter;
class QPrintDialog;
class QPrinter;
class QWidget;

// Sends a page list to a printer: one sheet per entry, in list order, each
// metafile drawn at its natural size from the sheet's corner.
class PagePrinter
{
public:
    static inline const QString DialogTitle = QStringLiteral("Select A Printer");

    // Prints under the job name `jobName` in the given orientation. A
    // printer that cannot start, take a new sheet or finish the job is
    // reported as failed, never as printed.
    static PrintStatus print(QPrinter& printer, const QStringList& pages, const QString& jobName,
                             bool landscape);
    // Draws one page on a painter that is active on a device of `dpi`.
    static void drawPage(QPainter& painter, const QString& page, double dpiX, double dpiY);
    // The printer dialog, opened (not run): `done` hears whether a printer
    // was chosen. The dialog deletes itself when it closes.
    static QPrintDialog* openPrinterDialog(QPrinter* printer, QWidget* parent,
                                           std::function<void(bool chosen)> done);
};
