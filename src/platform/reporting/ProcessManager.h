#pragma once

#include "platform/reporting/MessageSink.h"
#include "platform/reporting/ProgressSource.h"
#include "platform/reporting/RowSource.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Reads a report's rows in time slices on a timer so that its window stays
// responsive: every tick reads a number of rows that starts at one and is
// adapted to the time a slice takes, and hands each row to takeRecord.
class ProcessManager : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Completed, NoRecords, Cancelled, Failed };
    Q_ENUM(Outcome)

    static constexpr int TickMilliseconds = 100;
    static inline const QString NoRecordsTitle = QStringLiteral("No Records");
    static inline const QString NoRecordsText =
        QStringLiteral("There are no records available to process.");

    explicit ProcessManager(RowSource& source, QObject* parent = nullptr);

    void setTakeRecord(std::function<void()> take) { m_take = std::move(take); }
    void setProgressSource(ProgressSource* progress) { m_progress = progress; }
    void setMessageSink(MessageSink* sink) { m_sink = sink; }
    // The "No Records" message of a run that reads no row: shown (the
    // default) or silent.
    void setNoRecordsShown(bool shown) { m_noRecordsShown = shown; }
    bool noRecordsShown() const { return m_noRecordsShown; }
    // The share of a tick a slice aims to take.
    void setSliceTarget(int milliseconds) { m_target = milliseconds; }

    // Opens the rows; the timer starts unless the run starts paused.
    void start(bool paused = false);
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    bool isRunning() const { return m_state == State::Reading; }
    // Ends the run at once: no more rows are taken.
    void cancel();

    // One tick's work; the timer calls it, tests may call it directly.
    // False once the run has ended.
    bool processSlice();

    int rowsPerSlice() const { return m_rowsPerSlice; }
    qint64 rowsRead() const { return m_rows; }
    int percent() const { return m_percent; }
    QTimer& timer() { return m_timer; }

signals:
    void progressChanged(int percent);
    void finished(ProcessManager::Outcome outcome);

private:
    enum class State { Idle, Reading, Ended };
    void end(Outcome outcome);

    RowSource& m_source;
    std::function<void()> m_take;
    ProgressSource* m_progress = nullptr;
    MessageSink* m_sink = nullptr;
    bool m_noRecordsShown = true;
    QTimer m_timer;
    State m_state = State::Idle;
    bool m_paused = false;
    bool m_opening = false; // the source was held up at its open
    int m_rowsPerSlice = 1;
    int m_target = TickMilliseconds / 2;
    qint64 m_rows = 0;
    int m_percent = 0;
};
