#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// The calendar from which a date is picked: a small window over `parent`
// that takes its input while it is open (the other windows stay live),
// starting on the day number `day` (today when 0). Returns the day picked
// with OK, a double click or Enter, or nothing when it is closed otherwise.
class DatePicker
{
public:
    static QCoro::Task<std::optional<qint32>> pick(QWidget* parent, QString title, qint32 day);
    static constexpr const char* DefaultTitle = "Select a Date";
};
