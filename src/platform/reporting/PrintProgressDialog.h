#pragma once

#include <QProgressDialog>
#include <functional>

// The window of a print sent in slices: the sheets sent so far and a Cancel
// button, which Esc presses too, that stops the print. A window of its own,
// so that it takes input while the window that started the print waits.
class PrintProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Printing...");

    PrintProgressDialog(int sheets, const QString& title, QWidget* parent = nullptr);

    // What the print hears after each slice (PagePrinter::Slices::progress):
    // shows the sheets sent and answers false once Cancel was pressed.
    std::function<bool(int sent, int total)> step();

protected:
    // Shown active, so that Esc reaches it: the window it stands for has
    // closed or waits.
    void showEvent(QShowEvent* event) override;
};
