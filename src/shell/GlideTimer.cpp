/*
 * Wraps a precise QTimer that is a child of the context. Wrapper and context may end in either
 * order: the QPointer turns null when the context deletes the timer first, and deleting null does
 * nothing.
 */
#include "shell/GlideTimer.h"

#include <QPointer>
#include <QTimer>

namespace {

class QtGlideTimer : public GlideTimer
{
public:
    explicit QtGlideTimer(QObject* context) : m_timer(new QTimer(context))
    {
        m_timer->setTimerType(Qt::PreciseTimer);
    }
    ~QtGlideTimer() override { delete m_timer.data(); }

    void start(int intervalMs, std::function<void()> tick) override
    {
        if (!m_timer)
            return;
        // Drops the tick of an earlier start, which would otherwise run beside the new one.
        m_timer->disconnect();
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start(intervalMs);
    }
    void stop() override
    {
        if (m_timer)
            m_timer->stop();
    }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

std::unique_ptr<GlideTimer> GlideTimer::make(QObject* context)
{
    return std::make_unique<QtGlideTimer>(context);
}
