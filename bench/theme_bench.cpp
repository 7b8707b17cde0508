// The paint time of a form-sized window of entries, drop lists and spin
// boxes drawn in the visual styles, against the same window in the
// toolkit's plain drawing, in one run.
#include "ui/XPThemeManager.h"
#include "ui/XPThemeWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<QWidget> form()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QFormLayout(window.get());
    for (int i = 0; i < 12; ++i)
        layout->addRow(QStringLiteral("Entry %1:").arg(i),
                       new QLineEdit(QStringLiteral("Text %1").arg(i)));
    for (int i = 0; i < 6; ++i) {
        auto* drop = new QComboBox;
        drop->addItems({QStringLiteral("CRT"), QStringLiteral("MCE"), QStringLiteral("KYB")});
        layout->addRow(QStringLiteral("List %1:").arg(i), drop);
    }
    for (int i = 0; i < 6; ++i)
        layout->addRow(QStringLiteral("Spin %1:").arg(i), new QSpinBox);
    window->resize(420, 700);
    window->show();
    QApplication::processEvents();
    return window;
}

// Paints the whole window into a picture, as the screen would get it.
double paintRuns(benchmark::State& state, bool themed)
{
    double total = 0;
    XPThemeManager manager;
    manager.Construct(themed ? ThemeLibrary::load() : nullptr);
    auto window = form();
    XPThemeWindow::attachTo(window.get(), &manager);
    QPixmap target(window->size());
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i)
            window->render(&target);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total;
}

double plainSeconds = 0;

void PlainPaint(benchmark::State& state)
{
    plainSeconds = paintRuns(state, false);
}

void ThemedPaint(benchmark::State& state)
{
    const double ours = paintRuns(state, true);
    if (plainSeconds > 0)
        state.counters["ratio"] = ours / plainSeconds;
}

} // namespace

BENCHMARK(PlainPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ThemedPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
