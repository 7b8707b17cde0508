/*
 * Builds a month calendar with OK and Cancel and turns the user's answer into an optional day
 * number. Accepting goes through choose(), which stores the day before ending the window;
 * cancelling stores nothing, so an empty result is how SelectDate's caller recognises it.
 */
#include "platform/windows/CalendarWindow.h"

#include "platform/values/DayDate.h"
#include "platform/windows/DecorateWindow.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CalendarWindow::CalendarWindow(ProgramThread& thread, QString title, qint32 day, QString wallpaper)
    : WindowProcedure(thread, QStringLiteral("Calendar"), std::move(wallpaper)),
      m_title(std::move(title)), m_day(day)
{
}

int CalendarWindow::Init()
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    m_calendar = new QCalendarWidget(body);
    m_calendar->setGridVisible(true);
    // A day of 0 or less never reaches the conversion, and a positive one that gives no valid date
    // also falls back to today.
    const QDate shown = m_day > 0 ? DayDate::toDate(m_day) : QDate::currentDate();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    layout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = StandardButton::make(StandardButton::Ok, body);
    QPushButton* cancel = StandardButton::make(StandardButton::Cancel, body);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setWindow(body);
    connect(ok, &QPushButton::clicked, this, &CalendarWindow::choose);
    connect(cancel, &QPushButton::clicked, this, [this] { post(RequestResult::Cancelled); });
    // A single click only moves the selection, which choose() reads later when OK is pressed.
    connect(m_calendar, &QCalendarWidget::activated, this, &CalendarWindow::choose);
    openWindow();
    DecorateWindow(body, m_title, {{StandardButton::Ok, ok}, {StandardButton::Cancel, cancel}}, ok);
    setFirstField(m_calendar);
    focusFirstField();
    return 0;
}

void CalendarWindow::choose()
{
    // Once the window is ending, a further click or Enter must not replace the day already stored.
    if (isEnding())
        return;
    m_chosen = DayDate::fromDate(m_calendar->selectedDate());
    post(RequestResult::Completed);
}

bool CalendarWindow::TakeEvent(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        post(RequestResult::Cancelled);
        return true;
    }
    // Other keys pass on, so the arrows still move through the calendar.
    return false;
}

QCoro::Task<std::optional<qint32>> SelectDate(ProgramThread& thread, QString title, qint32 day,
                                              QString wallpaper)
{
    // The window lives in the coroutine's frame, so chosen() is still readable after Run finishes.
    CalendarWindow calendar(thread, std::move(title), day, std::move(wallpaper));
    co_await calendar.Run();
    co_return calendar.chosen();
}
