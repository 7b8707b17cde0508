#pragma once

#include "platform/reporting/PrintStatus.h"

#include <QCoro/QCoroTask>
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
    // The same in slices of a few sheets, between which the event loop runs,
    // so that every window stays live during a long print. `beforeSheet`
    // readies a page just before it is drawn; `progress` hears the sheets
    // sent after each slice and answers false to cancel, which aborts the
    // job (Cancelled, the sheets sent so far in `sheets`) and removes the
    // PDF file it was writing.
    struct Slices
    {
        std::function<void(const QString& page)> beforeSheet;
        std::function<bool(int sent, int total)> progress;
    };
    static QCoro::Task<PrintStatus> printInSlices(QPrinter& printer, QStringList pages,
                                                  QString jobName, bool landscape, Slices slices);
    // Draws one page on a painter that is active on a device of `dpi`.
    static void drawPage(QPainter& painter, const QString& page, double dpiX, double dpiY);
    // The printer dialog, opened (not run): `done` hears whether a printer
    // was chosen. The dialog deletes itself when it closes.
    static QPrintDialog* openPrinterDialog(QPrinter* printer, QWidget* parent,
                                           std::function<void(bool chosen)> done);
};
