#pragma once

#include "platform/windows/WindowProcedure.h"

#include <optional>

class QCalendarWidget;
class QPushButton;

// The calendar a date entry's button opens: a window of its own on the
// caller's thread, opened on a day number, that ends completed with the day
// chosen (OK, Enter or a double click on a day) or cancelled (Cancel, Esc,
// the close box), so that the caller awaits it and never blocks.
class CalendarWindow : public WindowProcedure
{
    Q_OBJECT
public:
    CalendarWindow(ProgramThread& thread, QString title, qint32 day, QString wallpaper = {});

    QCalendarWidget* calendar() const { return m_calendar; }
    // The day chosen, once the window has ended completed.
    std::optional<qint32> chosen() const { return m_chosen; }

protected:
    int Init() override;
    bool TakeEvent(QObject* target, QEvent* event) override;

private:
    void choose();

    QString m_title;
    qint32 m_day;
    std::optional<qint32> m_chosen;
    QCalendarWidget* m_calendar = nullptr;
};

// Opens the calendar titled `title` on `day` (today's date for a day of 0 or
// before) on the thread and waits for it; the day chosen, nullopt when it
// was closed without a choice.
QCoro::Task<std::optional<qint32>> SelectDate(ProgramThread& thread, QString title, qint32 day,
                                              QString wallpaper = {});
