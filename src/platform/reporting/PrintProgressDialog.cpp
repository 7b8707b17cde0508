/*
 * Turns each slice report into a label and bar update and hands the user's Cancel back as the
 * return value.
 */
#include "platform/reporting/PrintProgressDialog.h"

PrintProgressDialog::PrintProgressDialog(int sheets, const QString& title, QWidget* parent)
    : QProgressDialog(Caption, QStringLiteral("Cancel"), 0, sheets, parent)
{
    setObjectName(QStringLiteral("printing"));
    setWindowTitle(title);
    // With both off, reaching the last sheet neither resets nor hides the dialog.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    // Esc rejects the dialog even where its shortcut does not reach it.
    connect(this, &QDialog::rejected, this, &QProgressDialog::cancel);
}

std::function<bool(int, int)> PrintProgressDialog::step()
{
    // The function holds a bare pointer to the dialog, which must outlive each call.
    return [this](int sent, int total) {
        setLabelText(QStringLiteral("Printing sheet %1 of %2").arg(sent).arg(total));
        setValue(sent);
        return !wasCanceled();
    };
}

void PrintProgressDialog::showEvent(QShowEvent* event)
{
    QProgressDialog::showEvent(event);
    activateWindow();
}
