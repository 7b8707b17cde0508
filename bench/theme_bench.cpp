// The paint time of a form-sized window of entries, drop lists and spin
// boxes drawn in the visual styles, against the same window in the
// toolkit's plain drawing, in one run.
#include "support/WindowBench.h"
#include "ui/XPThemeManager.h"
#include "ui/XPThemeWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <memory>

namespace {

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
        const auto start = bench::Clock::now();
        for (int i = 0; i < 20; ++i)
            window->render(&target);
        const double seconds = bench::secondsSince(start);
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
    return bench::runWindowBenchmarks(argc, argv);
}
