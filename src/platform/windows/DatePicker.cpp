/*
 * Shows a calendar in a dialog and suspends the caller until that dialog finishes, then turns the
 * selected date back into a day number. The buttons and an activated date all end in accept or
 * reject, so a single awaited signal carries the outcome.
 */
#include "platform/windows/DatePicker.h"

#include "platform/values/DayDate.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QVBoxLayout>

QCoro::Task<std::optional<qint32>> DatePicker::pick(QWidget* parent, QString title, qint32 day)
{
    QPointer<QDialog> dialog = new QDialog(parent ? parent->window() : nullptr);
    // Closing must not destroy the dialog, since the calendar is still read after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    const QDate start = day > 0 ? DayDate::toDate(day) : QDate::currentDate();
    if (start.isValid())
        calendar->setSelectedDate(start);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The parent may have been destroyed during the wait, taking the dialog and its calendar
    // along.
    if (!dialog)
        co_return std::nullopt;
    const QDate chosen = calendar->selectedDate();
    dialog->deleteLater();
    if (result != QDialog::Accepted || !chosen.isValid())
        co_return std::nullopt;
    co_return DayDate::fromDate(chosen);
}
