/*
 * Hands out the file dialogs in use, either the object set or the widget ones, and runs a save
 * dialog while the event loop goes on: the dialog is opened, and the coroutine resumes on its
 * finished signal. Cancelling gives an empty name.
 */
#include "platform/windows/WidgetFileDialogs.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {
// Not owned: whoever sets it must reset it before the object goes.
FileDialogs* chosen = nullptr;
} // namespace

FileDialogs& FileDialogs::current()
{
    static WidgetFileDialogs real;
    return chosen ? *chosen : real;
}

void FileDialogs::setCurrent(FileDialogs* dialogs)
{
    chosen = dialogs;
}

QStringList WidgetFileDialogs::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are taken in pairs, so "Text|*.TXT;*.LOG|Rest" gives "Text (*.TXT *.LOG)" and the
    // unpaired "Rest" is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return out;
}

QCoro::Task<QString> WidgetFileDialogs::saveFileName(QWidget* parent, QString title, QString start,
                                                     QString filter)
{
    // The parent can delete the dialog during the wait, so the pointer is guarded and tested again
    // afterwards.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, start);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    if (!start.isEmpty())
        dialog->selectFile(start);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QString name;
    if (dialog) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            name = dialog->selectedFiles().first();
        // Deletion is left to the event loop, as the dialog's own signal may still be on the
        // stack.
        dialog->deleteLater();
    }
    co_return name;
}
