#pragma once

// What the window benchmarks share besides the rest: a window found by its
// title, a list window of the program run on a program thread of its own,
// and the main of a benchmark program with windows.
#include "data/Globals.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/threads/ProgramThread.h"
#include "platform/windows/WindowProcedure.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QWidget>

class BrowseModel;
class BrowseProcedure;
class Record;

namespace bench {

// The window procedure of type T shown under `title`; null when none is.
template <typename T> T* shown(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            if (auto* p = dynamic_cast<T*>(WindowProcedure::of(w)))
                return p;
    return nullptr;
}

struct ListWindow
{
    ScriptedMessageBoxes boxes;
    Globals globals;
    BrowseProcedure* list = nullptr;

    ListWindow() = default;
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;
    ~ListWindow();

    // Starts `procedure` and waits for its window titled `title`.
    void open(const QString& title, ProgramThread::Procedure procedure);
    bool settled() const;
    void settle() const;
    // Runs `action`, then the event loop until the list has settled; gives
    // the longest stretch in ms between two turns of the event loop, the
    // action's own time included, and in `wall` the seconds to the end.
    double longestGapMs(const std::function<void()>& action, double& wall) const;
};

// Times one window action per iteration (after `prepare`, untimed) against
// the plain reads it stands for; reports the longest gap of all iterations
// (gap_ms) and the plain time (plain_ms).
void compareWindow(benchmark::State& state, ListWindow& side, const std::function<void()>& prepare,
                   const std::function<void()>& action, const std::function<void()>& plain);

// A list's steps against the plain queries of the same rows (see compare):
// its first page; a page down from where `refill` leaves it, the plain side
// given the last row the list held before.
void compareFirstPage(benchmark::State& state, BrowseModel& list, Statement& plain);
void comparePageDown(benchmark::State& state, BrowseModel& list,
                     const std::function<void()>& refill,
                     const std::function<int(const Record& last)>& plain);

// A letter typed on a list, each of `letters` in turn: the list refilled
// from it, against `plain` given the letter as the folded key columns hold it.
void compareLocatorJump(benchmark::State& state, BrowseModel& list, const char* letters,
                        const std::function<int(const QByteArray& letter)>& plain);

// A letter typed on the window's list, M, Q, T, F and S in turn, against
// `plain` given the letter as the folded key columns hold it.
void compareWindowLocatorJump(benchmark::State& state, ListWindow& side,
                              const std::function<void(const QByteArray& letter)>& plain);

// The main of a benchmark program with windows (offscreen unless a platform
// is named); `beforeRuns` runs once the application is there.
int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeRuns = {});

} // namespace bench
