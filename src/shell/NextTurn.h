#pragma once

#include <QCoro/QCoroTimer>
#include <QTimer>

// Resumes the awaiting procedure from the event loop. A procedure woken by a
// window's signal runs inside that window's handler; it awaits this before
// going on, so that the handler returns and the window can be deleted first.
inline QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}
