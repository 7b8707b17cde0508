/*
 * Offers the installed printers in a combo box with the one in force preselected, and stores the
 * picked name in PrinterChoice only when OK is pressed. openFor returns while the dialog is still
 * showing, so the result reaches later prints through PrinterChoice and not through a return
 * value.
 */
#include "shell/PrinterSetupDialog.h"

#include "platform/reporting/PrinterChoice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

PrinterSetupDialog::PrinterSetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetup"));
    setWindowTitle(QString::fromLatin1(Title));
    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("Printer"));
    // An empty PrinterChoice name falls back to the system's default printer.
    const QString current = PrinterChoice::printerName().isEmpty()
                                ? QPrinterInfo::defaultPrinterName()
                                : PrinterChoice::printerName();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printers->addItem(name);
    // findText gives -1 for a printer that is not in the list; the combo box then stays on its
    // first entry.
    if (const int at = m_printers->findText(current); at >= 0)
        m_printers->setCurrentIndex(at);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Nothing to choose from: OK would only pretend to choose.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_printers->count() > 0);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::choose);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Name:"), m_printers);
    if (m_printers->count() == 0)
        form->addRow(new QLabel(QStringLiteral("No printers are installed."), this));
    form->addRow(m_buttons);
}

PrinterSetupDialog* PrinterSetupDialog::openFor(QWidget* parent)
{
    auto* dialog = new PrinterSetupDialog(parent);
    // The returned pointer is valid only until the dialog closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void PrinterSetupDialog::choose()
{
    // With an empty list the index is -1, and the stored choice stays as it was.
    if (m_printers->currentIndex() >= 0)
        PrinterChoice::set(m_printers->currentText());
    accept();
}
