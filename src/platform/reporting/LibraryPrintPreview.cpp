#include "platform/reporting/LibraryPrintPreview.h"

#include "platform/reporting/MessageSink.h"
#include "platform/reporting/PagePrinter.h"
#include "platform/reporting/PrintProgressDialog.h"
#include "platform/reporting/PrinterChoice.h"

#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>

namespace {

// The window asks for its pages on a printer whose engine records them as
// pictures, and keeps only what was drawn before it returns; its Print asks
// for them on the printer's own engine.
bool drawsThePreview(QPrinter& printer)
{
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

} // namespace

LibraryPrintPreview::LibraryPrintPreview(QStringList pages, QString title, bool landscape,
                                         QString settingsPath, QWidget* parent)
    : QObject(parent), m_pages(std::move(pages)), m_title(std::move(title)), m_landscape(landscape),
      m_settingsPath(std::move(settingsPath)),
      m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution))
{
    // The printer or PDF file chosen for the run, as every other print gets.
    PrinterChoice::apply(*m_printer);
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_dialog = new QPrintPreviewDialog(m_printer.get(), parent);
    if (!m_title.isEmpty())
        m_dialog->setWindowTitle(m_title);
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        if (drawsThePreview(*printer)) {
            // Drawn pictures only: nothing reaches a printer that could fail.
            PagePrinter::print(*printer, m_pages, m_title, m_landscape);
            return;
        }
        if (m_printRunning)
            return; // the pages are on their way already
        m_printRunning = true;
        m_print.emplace(printInSlices(printer));
    });
    connect(m_dialog, &QDialog::finished, this, [this](int) {
        savePlacement();
        m_dialogClosed = true;
        // The window closes as soon as its Print has started; the run ends
        // with the print.
        if (!m_printRunning)
            emit closed(m_printed);
    });
}

LibraryPrintPreview::~LibraryPrintPreview()
{
    delete m_dialog;
}

QProgressDialog* LibraryPrintPreview::printing() const
{
    return m_printing;
}

QCoro::Task<> LibraryPrintPreview::printInSlices(QPrinter* printer)
{
    // The print goes on to its end (or its cancel) should this object go
    // first: it keeps the printer and no longer reaches this object.
    const QPointer<LibraryPrintPreview> self(this);
    const std::shared_ptr<QPrinter> keptPrinter = m_printer;
    const QString title = m_title;
    PrintProgressDialog progress(int(m_pages.size()), m_title);
    if (m_pages.size() > 1)
        progress.show();
    m_printing = &progress;
    PagePrinter::Slices slices;
    slices.progress = [self, shown = progress.step()](int sent, int total) {
        return self && shown(sent, total);
    };
    QCoro::Task<PrintStatus> print =
        PagePrinter::printInSlices(*printer, m_pages, m_title, m_landscape, std::move(slices));
    const PrintStatus printed = co_await std::move(print);
    progress.close();
    if (!self)
        co_return;
    m_printing = nullptr;
    m_printRunning = false;
    m_printed = printed.printed();
    // A printer that failed is said so, and the run is not taken as printed.
    if (printed.code == PrintStatus::Code::PrinterFailed && m_sink)
        m_sink->show(title, printed.message);
    if (m_dialogClosed)
        emit closed(m_printed);
}

void LibraryPrintPreview::open()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(SettingsGroup);
    if (settings.contains(QStringLiteral("Width"))) {
        m_dialog->move(settings.value(QStringLiteral("X")).toInt(),
                       settings.value(QStringLiteral("Y")).toInt());
        m_dialog->resize(settings.value(QStringLiteral("Width")).toInt(),
                         settings.value(QStringLiteral("Height")).toInt());
    }
    const bool maximized = settings.value(QStringLiteral("Maximized"), false).toBool();
    if (maximized)
        m_dialog->setWindowState(m_dialog->windowState() | Qt::WindowMaximized);
    m_dialog->open();
}

void LibraryPrintPreview::savePlacement()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(SettingsGroup);
    const bool maximized = m_dialog->isMaximized();
    settings.setValue(QStringLiteral("Maximized"), maximized);
    if (!maximized) {
        const QRect g = m_dialog->geometry();
        settings.setValue(QStringLiteral("X"), g.x());
        settings.setValue(QStringLiteral("Y"), g.y());
        settings.setValue(QStringLiteral("Width"), g.width());
        settings.setValue(QStringLiteral("Height"), g.height());
    }
}
