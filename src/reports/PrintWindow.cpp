/*
 * Shows the print settings held by a ReportPreviewer and writes them back when the user confirms.
 * Init fills the controls from the previewer, and the range, copies and face-up edits then live
 * only in those controls until accept copies them over. The printer takes another path:
 * choosePrinter hands the previewer's own printer to the printer dialog, then reads its name back
 * for the label. The window's result is posted by the button handlers, not returned by Init.
 */
#include "reports/PrintWindow.h"

#include "platform/reporting/PagePrinter.h"
#include "platform/reporting/PrinterChoice.h"
#include "reports/DialogButtons.h"
#include "reports/PageRangeGroup.h"
#include "reports/ReportPreviewer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

PrintWindow::PrintWindow(ProgramThread& thread, ReportPreviewer& previewer)
    : WindowProcedure(thread, QStringLiteral("PrintOptions"), QStringLiteral("blueback.jpg")),
      m_previewer(previewer)
{
}

int PrintWindow::Init()
{
    // The controls below belong to this window through Qt's parent links, so the member pointers
    // to them are good only while it exists.
    auto* window = new QWidget;
    window->setWindowTitle(Caption);
    m_ranges = new PageRangeGroup(QStringLiteral("Print Ranges"), QStringLiteral("Print"), window);
    // The range choice starts at all pages every time; the rest carries over.
    m_ranges->set(ReportPreviewerPages::AllPages, m_previewer.pageFrom(), m_previewer.pageTo(),
                  m_previewer.ImageCount(), m_previewer.pageMarked() > 0);

    auto* copiesGroup = new QGroupBox(QStringLiteral("Copies / Collate"), window);
    m_copies = new QSpinBox(copiesGroup);
    m_copies->setObjectName(QStringLiteral("Copies:"));
    // The range must come before the value: a spin box starts with a maximum of 99 and would cut a
    // larger stored count. A stored 0 shows as 1.
    m_copies->setRange(1, ReportPreviewerPages::MostCopies);
    m_copies->setValue(m_previewer.printCopies());
    m_copies->setToolTip(QStringLiteral("Select Number Of Copies"));
    m_copies->setStatusTip(m_copies->toolTip());
    m_collate = new QCheckBox(QStringLiteral("Collate"), copiesGroup);
    m_collate->setObjectName(QStringLiteral("Collate"));
    // Only a stored 1 ticks the box; any other number leaves it clear.
    m_collate->setChecked(m_previewer.printCollate() == 1);
    m_collate->setToolTip(QStringLiteral("Collate Report Copies"));
    m_collate->setStatusTip(m_collate->toolTip());
    auto* copiesLayout = new QFormLayout(copiesGroup);
    copiesLayout->addRow(QStringLiteral("Copies:"), m_copies);
    copiesLayout->addRow(m_collate);

    m_faceUp = new QCheckBox(QStringLiteral("Printer Ejects Page Face Up"), window);
    m_faceUp->setObjectName(m_faceUp->text());
    m_faceUp->setChecked(m_previewer.ejectPageUpDown() == 1);

    // Refreshes the stored name from the printer first, since the label below is filled from that
    // stored name.
    m_previewer.setSelectedPrinter(PrinterChoice::shownName(m_previewer.printer()));
    m_printer = new QLabel(m_previewer.selectedPrinter(), window);
    m_printer->setObjectName(QStringLiteral("Current Printer:"));
    m_printer->setMinimumWidth(m_printer->fontMetrics().averageCharWidth() * 50);
    auto* choose = new QPushButton(QStringLiteral("..."), window);
    choose->setObjectName(QStringLiteral("Select A Printer"));
    choose->setToolTip(QStringLiteral("Select A Printer"));
    choose->setStatusTip(choose->toolTip());
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Current Printer:"), window));
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(choose);

    auto* layout = new QVBoxLayout(window);
    auto* groups = new QHBoxLayout;
    groups->addWidget(m_ranges);
    groups->addWidget(copiesGroup, 0, Qt::AlignTop);
    layout->addLayout(groups);
    layout->addWidget(m_faceUp);
    layout->addLayout(printerRow);
    const DialogButtons buttons = DialogButtons::add(window, layout);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;

    connect(choose, &QPushButton::clicked, this, &PrintWindow::choosePrinter);
    connect(ok, &QPushButton::clicked, this, &PrintWindow::accept);
    connect(cancel, &QPushButton::clicked, this, [this] { post(RequestResult::Cancelled); });
    setWindow(window);
    openWindow();
    return 0;
}

void PrintWindow::choosePrinter()
{
    QWidget* w = window();
    const QPointer<PrintWindow> self(this);
    // The callback may run after this object is gone, so it holds a guarded pointer, which turns
    // null by then. The window pointer is only compared, never followed. The flag passed in is
    // ignored, as the name is read again either way.
    PagePrinter::openPrinterDialog(&m_previewer.printer(), w, [self, w](bool) {
        if (!self || self->window() != w)
            return; // the window closed meanwhile
        PrintWindow* const p = self.data();
        ReportPreviewer& previewer = p->m_previewer;
        previewer.setSelectedPrinter(PrinterChoice::shownName(previewer.printer()));
        p->m_printer->setText(previewer.selectedPrinter());
    });
}

void PrintWindow::accept()
{
    // Everything is stored before Completed is posted, so that whoever acts on the result finds
    // the new choices. The from and to pages are passed on whichever range option is chosen.
    m_previewer.setFaceUp(m_faceUp->isChecked());
    m_previewer.setPrintingOption(m_ranges->option(), m_ranges->from(), m_ranges->to());
    m_previewer.setCopies(m_copies->value(), m_collate->isChecked());
    post(RequestResult::Completed);
}
