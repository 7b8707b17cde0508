// One full repaint of the side panel's task panel at the panel's opening
// size (89 by 342 dialog units of its font), beside a plain widget of the
// same size that only fills its background, and a pointer move over a task
// with the repaint it causes. Each also counts the heap allocations made per
// repaint, Qt's own included, so that the panel's drawing can be seen to add
// none to a plain fill's.
#include "platform/windows/DialogUnits.h"
#include "shell/SidePanelTasks.h"
#include "support/WindowBench.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

QSize openingSize()
{
    return DialogUnits::size(QFont(QStringLiteral("MS Sans Serif"), 8), 89, 342);
}

// Repaints `w` once per iteration; "allocs" is the allocations per repaint.
void repaintLoop(benchmark::State& state, QWidget& w, const std::function<void()>& before = {})
{
    // A window not yet on the screen skips its paints.
    for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!w.windowHandle() || !w.windowHandle()->isExposed())
        state.SkipWithError("the window never came on the screen");
    w.repaint(); // the first paint makes the cached titles, brushes and arrows
    long made = 0;
    for (auto _ : state) {
        const long at = allocations.load();
        if (before)
            before();
        w.repaint();
        made += allocations.load() - at;
    }
    state.counters["allocs"] = benchmark::Counter(double(made) / double(state.iterations()));
    state.counters["width"] = w.width();
    state.counters["height"] = w.height();
}

void TaskPanelRepaint(benchmark::State& state)
{
    SidePanelTasks panel([](const SidePanelAction&) {});
    panel.resize(openingSize());
    panel.show();
    panel.Init(TaskPanel::Style::Gradient, true, true);
    repaintLoop(state, panel);
}
BENCHMARK(TaskPanelRepaint)->Unit(benchmark::kMicrosecond);

void PlainWidgetFill(benchmark::State& state)
{
    QWidget plain;
    plain.setAutoFillBackground(true);
    plain.resize(openingSize());
    plain.show();
    repaintLoop(state, plain);
}
BENCHMARK(PlainWidgetFill)->Unit(benchmark::kMicrosecond);

// A widget whose paint only opens a painter on itself: what any drawing
// widget's repaint costs before it draws anything.
class PainterOnly : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter painter(this); }
};

void EmptyPainterWidget(benchmark::State& state)
{
    PainterOnly empty;
    empty.resize(openingSize());
    empty.show();
    repaintLoop(state, empty);
}
BENCHMARK(EmptyPainterWidget)->Unit(benchmark::kMicrosecond);

// A move between two tasks: the hover marks change and the panel repaints.
void TaskPanelHoverMove(benchmark::State& state)
{
    SidePanelTasks panel([](const SidePanelAction&) {});
    panel.resize(openingSize());
    panel.show();
    panel.Init(TaskPanel::Style::Gradient, true, true);
    const qint32 board = panel.groupId(QStringLiteral("Switch Board"));
    const QList<qint32> tasks = panel.taskIds(board);
    panel.repaint();
    const QPointF points[] = {panel.taskHotRect(board, tasks[0]).center(),
                              panel.taskHotRect(board, tasks[1]).center()};
    int turn = 0;
    repaintLoop(state, panel, [&] {
        const QPointF at = points[turn++ % 2];
        QMouseEvent move(QEvent::MouseMove, at, panel.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
    });
}
BENCHMARK(TaskPanelHoverMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
