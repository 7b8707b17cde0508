/*
 * Drives list windows through the event loop and times their steps against plain SQLite reads. A
 * window is opened once, then each iteration prepares, lets the list settle, acts and waits until
 * it settles again before the plain side runs. The helpers that take a model skip the window and
 * hand both sides to compare, which checks that their row counts agree.
 */
#include "support/WindowBench.h"

#include "data/ThreadDictionary.h"
#include "platform/values/FixedText.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/BrowseProcedure.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace bench {

void ListWindow::open(const QString& title, ProgramThread::Procedure procedure)
{
    ProgramThread::start(boxes, ThreadDictionary::make, std::move(procedure));
    for (int i = 0; i < 20000 && !list; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        list = shown<BrowseProcedure>(title);
    }
    // Each turn handles events for up to 5 ms; without a list nothing below could run, since
    // settled() dereferences it.
    if (!list)
        std::abort();
    settle();
}

ListWindow::~ListWindow()
{
    if (list)
        list->closeList();
    // The wait comes before the members are destroyed, as the program thread was started with
    // `boxes`.
    spinUntil([] { return ProgramThread::running() == 0; });
}

bool ListWindow::settled() const
{
    return !list->isStepping() && list->model()->background().pending() == 0;
}

void ListWindow::settle() const
{
    spinUntil([this] { return settled(); });
}

double ListWindow::longestGapMs(const std::function<void()>& action, double& wall) const
{
    QElapsedTimer all;
    LoopGaps gaps(1);
    // Started before the action, so that an action that blocks the loop counts as a gap; the 1 ms
    // poll can add about that much to `wall`.
    gaps.start();
    all.start();
    action();
    runLoopUntil([this] { return settled(); }, 1);
    gaps.stop();
    wall = double(all.nsecsElapsed()) / 1e9;
    return gaps.longestMs();
}

void compareWindow(benchmark::State& state, ListWindow& side, const std::function<void()>& prepare,
                   const std::function<void()>& action, const std::function<void()>& plain)
{
    double gap = 0, plainTotal = 0;
    for (auto _ : state) {
        prepare();
        side.settle();
        double wall = 0;
        gap = std::max(gap, side.longestGapMs(action, wall));
        // The time is set by hand, so the benchmark must be registered with UseManualTime.
        state.SetIterationTime(wall);
        const auto t = Clock::now();
        plain();
        plainTotal += secondsSince(t);
    }
    state.counters["gap_ms"] = gap;
    state.counters["plain_ms"] = 1e3 * plainTotal / double(state.iterations());
}

void compareFirstPage(benchmark::State& state, BrowseModel& list, Statement& plain)
{
    compare(
        state,
        [&] {
            list.resetToStart();
            return list.rowCount();
        },
        [&] { return plain.run(); });
}

void comparePageDown(benchmark::State& state, BrowseModel& list,
                     const std::function<void()>& refill,
                     const std::function<int(const Record& last)>& plain)
{
    int held = 0;
    std::optional<Record> last;
    compare(
        state,
        [&] {
            refill();
            held = list.rowCount();
            // The list must hold a row after `refill`, or the index would be -1.
            last = list.recordAt(held - 1); // a copy: the list may let the row go
        },
        [&] {
            list.fetchMore();
            return list.rowCount() - held;
        },
        [&] { return plain(*last); });
}

void compareLocatorJump(benchmark::State& state, BrowseModel& list, const char* letters,
                        const std::function<int(const QByteArray& letter)>& plain)
{
    const int count = int(qstrlen(letters));
    int i = 0;
    QString letter;
    // The letter advances here, untimed, so both sides get the same one; `letters` must not be
    // empty, as count is a divisor.
    compare(
        state, [&] { letter = QString(QChar(letters[i++ % count])); },
        [&] {
            list.resetAt({letter});
            return list.rowCount();
        },
        [&] { return plain(FixedText::fold(letter).toUtf8()); });
}

void compareWindowLocatorJump(benchmark::State& state, ListWindow& side,
                              const std::function<void(const QByteArray& letter)>& plain)
{
    const char* letters = "MQTFS";
    int i = 0;
    // Only the plain step, which runs second, advances i: at i = 0 the list gets "M" and plain
    // "m", then i = 1 gives Q, and i = 5 is M again.
    compareWindow(
        state, side, [] {}, [&] { side.list->locate(QString(QChar(letters[i % 5]))); },
        [&] { plain(QByteArray(1, char(letters[i++ % 5])).toLower()); });
}

int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeRuns)
{
    // Set before the application is built, because Qt picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (beforeRuns)
        beforeRuns();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
