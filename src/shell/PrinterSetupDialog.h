#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

// The frame's "Print Setup": a choice among the installed printers, opened
// without blocking. OK makes the chosen printer the one every later print
// starts on (PrinterChoice); Cancel changes nothing.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* Title = "Print Setup";

    explicit PrinterSetupDialog(QWidget* parent);

    QComboBox* printers() const { return m_printers; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    // Opens a new dialog that deletes itself when it closes.
    static PrinterSetupDialog* openFor(QWidget* parent);

private:
    void choose();

    QComboBox* m_printers;
    QDialogButtonBox* m_buttons;
};
