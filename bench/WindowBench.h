#pragma once

// What the window benchmarks share: a list window of the program run on a
// program thread of its own, and the longest time the event loop stands
// still while one of its actions runs to its end.
#include "BenchSupport.h"
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseProcedure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace bench {

struct ListWindow
{
    ScriptedMessageBoxes boxes;
    Globals globals;
    BrowseProcedure* list = nullptr;

    // Starts `procedure` and waits for its window titled `title`.
    void open(const QString& title, ProgramThread::Procedure procedure)
    {
        ProgramThread::start(boxes, ThreadDictionary::make, std::move(procedure));
        for (int i = 0; i < 20000 && !list; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title)
                    list = dynamic_cast<BrowseProcedure*>(WindowProcedure::of(w));
        }
        if (!list)
            std::abort();
        settle();
    }
    ~ListWindow()
    {
        if (list)
            list->closeList();
        while (ProgramThread::running() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool settled() const
    {
        return !list->isStepping() && list->model()->background().pending() == 0;
    }
    void settle() const
    {
        while (!settled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs `action`, then the event loop until the list has settled; gives
    // the longest stretch in ms between two turns of the event loop, the
    // action's own time included, and in `wall` the seconds to the end.
    double longestGapMs(const std::function<void()>& action, double& wall) const
    {
        QElapsedTimer since, all;
        qint64 longest = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, since.nsecsElapsed());
            since.restart();
        });
        beat.start();
        all.start();
        since.start();
        action();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (settled())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        longest = std::max(longest, since.nsecsElapsed());
        wall = double(all.nsecsElapsed()) / 1e9;
        return double(longest) / 1e6;
    }
};

// Times one window action per iteration (after `prepare`, untimed) against
// the plain reads it stands for; reports the longest gap of all iterations
// (gap_ms) and the plain time (plain_ms).
inline void compareWindow(benchmark::State& state, ListWindow& side,
                          const std::function<void()>& prepare, const std::function<void()>& action,
                          const std::function<void()>& plain)
{
    double gap = 0, plainTotal = 0;
    for (auto _ : state) {
        prepare();
        side.settle();
        double wall = 0;
        gap = std::max(gap, side.longestGapMs(action, wall));
        state.SetIterationTime(wall);
        const auto t = Clock::now();
        plain();
        plainTotal += secondsSince(t);
    }
    state.counters["gap_ms"] = gap;
    state.counters["plain_ms"] = 1e3 * plainTotal / double(state.iterations());
}

// The main of a benchmark program with windows (offscreen unless a platform is named).
inline int runWindowBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
