#include "platform/reporting/LibraryPrintPreview.h"

#include "platform/reporting/MessageSink.h"
#include "platform/reporting/PagePrinter.h"
#include "platform/reporting/PrinterChoice.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>

LibraryPrintPreview::LibraryPrintPreview(QStringList pages, QString title, bool landscape,
                                         QString settingsPath, QWidget* parent)
    : QObject(parent), m_pages(std::move(pages)), m_title(std::move(title)), m_landscape(landscape),
      m_settingsPath(std::move(settingsPath)), m_printer(new QPrinter(QPrinter::HighResolution))
{
    // The printer or PDF file chosen for the run, as every other print gets.
    PrinterChoice::apply(*m_printer);
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_dialog = new QPrintPreviewDialog(m_printer, parent);
    if (!m_title.isEmpty())
        m_dialog->setWindowTitle(m_title);
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        const PrintStatus printed = PagePrinter::print(*printer, m_pages, m_title, m_landscape);
        // The window closes after its Print all the same: a printer that
        // failed is said so, and the run is not taken as printed.
        if (printed.code != PrintStatus::Code::PrinterFailed)
            return;
        m_printFailed = true;
        if (m_sink)
            m_sink->show(m_title, printed.message);
    });
    connect(m_dialog, &QDialog::finished, this, [this](int result) {
        savePlacement();
        emit closed(result == QDialog::Accepted && !m_printFailed);
    });
}

LibraryPrintPreview::~LibraryPrintPreview()
{
    delete m_dialog;
    delete m_printer;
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
