#include "platform/reporting/ProcessManager.h"

#include <QElapsedTimer>

ProcessManager::ProcessManager(RowSource& source, QObject* parent)
    : QObject(parent), m_source(source)
{
    m_timer.setInterval(TickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { processSlice(); });
}

void ProcessManager::start(bool paused)
{
    if (m_state != State::Idle)
        return;
    const bool opened = m_source.open();
    if (!opened && !m_source.heldUp()) {
        m_state = State::Ended;
        emit finished(Outcome::Failed);
        return;
    }
    m_state = State::Reading;
    // A source held up by another station's commit is opened again by the
    // slices, the event loop running meanwhile.
    m_opening = !opened;
    if (m_progress && opened)
        m_progress->reset();
    m_paused = paused;
    if (!paused)
        m_timer.start();
}

void ProcessManager::pause()
{
    if (m_state != State::Reading || m_paused)
        return;
    m_paused = true;
    m_timer.stop();
}

void ProcessManager::resume()
{
    if (m_state != State::Reading || !m_paused)
        return;
    m_paused = false;
    m_timer.start();
}

void ProcessManager::cancel()
{
    if (m_state == State::Ended)
        return;
    if (m_state == State::Reading)
        m_source.close();
    end(Outcome::Cancelled);
}

bool ProcessManager::processSlice()
{
    if (m_state != State::Reading || m_paused)
        return m_state == State::Reading;

    if (m_opening) {
        if (!m_source.open()) {
            if (m_source.heldUp())
                return true;
            end(Outcome::Failed);
            return false;
        }
        m_opening = false;
        if (m_progress)
            m_progress->reset();
    }

    QElapsedTimer clock;
    clock.start();
    bool exhausted = false;
    bool held = false;
    for (int i = 0; i < m_rowsPerSlice; ++i) {
        if (!m_source.next()) {
            // A held read is made again by the next slice.
            held = m_source.heldUp();
            exhausted = !held;
            break;
        }
        ++m_rows;
        if (m_take)
            m_take();
        // takeRecord may have cancelled the run.
        if (m_state != State::Reading)
            return false;
    }
    const qint64 spent = clock.elapsed();

    const int percent = exhausted ? 100 : m_progress ? m_progress->percent(m_rows) : m_percent;
    if (percent != m_percent) {
        m_percent = percent;
        emit progressChanged(percent);
    }
    if (exhausted) {
        // A report cut short by a failed read is not a report.
        const bool failed = m_source.failed();
        m_source.close();
        if (failed) {
            end(Outcome::Failed);
        } else if (m_rows == 0) {
            if (m_noRecordsShown && m_sink)
                m_sink->show(NoRecordsTitle, NoRecordsText);
            end(Outcome::NoRecords);
        } else {
            end(Outcome::Completed);
        }
        return false;
    }

    if (held)
        return true; // the wait for the hold says nothing about the slice's size

    // Twice the rows while a slice takes less than half its aim, half of
    // them when it takes longer than the aim.
    if (spent * 2 < m_target && m_rowsPerSlice < (1 << 20))
        m_rowsPerSlice *= 2;
    else if (spent > m_target && m_rowsPerSlice > 1)
        m_rowsPerSlice /= 2;
    return true;
}

void ProcessManager::end(Outcome outcome)
{
    m_timer.stop();
    m_state = State::Ended;
    emit finished(outcome);
}
