// A 20-megapixel JPEG shown in a form's image control: the decode the form
// runs against plain QImage loading of the same file, and the longest gap of
// a 10 ms timer on the windows' thread while the control is being filled.
#include "support/WindowBench.h"
#include "ui/BlobImage.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace {

using bench::Clock;
using bench::secondsSince;

// A photograph-like 5472 x 3648 picture: gradients and detail, so that the
// JPEG is as costly to decode as a camera's.
const QByteArray& photo()
{
    static const QByteArray bytes = [] {
        QImage image(5472, 3648, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, image.width(), image.height());
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(0.5, Qt::yellow);
        g.setColorAt(1, Qt::darkRed);
        p.fillRect(image.rect(), g);
        for (int i = 0; i < 4000; ++i) {
            p.setPen(QColor::fromHsv((i * 37) % 360, 200, 200));
            p.drawEllipse((i * 7919) % image.width(), (i * 104729) % image.height(), 40 + i % 90,
                          30 + i % 70);
        }
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 90);
        return out;
    }();
    return bytes;
}

double plainLoadSeconds()
{
    const auto start = Clock::now();
    QImage image = QImage::fromData(photo(), "JPG");
    benchmark::DoNotOptimize(image);
    return secondsSince(start);
}

void PlainQImageLoad(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(plainLoadSeconds());
}

// The form's decode, already at the size of its image control.
void FormDecode(benchmark::State& state)
{
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage image = BlobImage::decode(photo(), QSize(160, 120));
        benchmark::DoNotOptimize(image);
        const double o = secondsSince(start);
        ours += o;
        plain += plainLoadSeconds();
        state.SetIterationTime(o);
    }
    state.counters["plain_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

// The whole Display as the form runs it, while a 10 ms timer ticks on the
// windows' thread: the longest gap between two ticks is the stall.
void FormDisplayStall(benchmark::State& state)
{
    QLabel control;
    control.setFixedSize(160, 120);
    BlobImage image;
    image.setControl(&control);
    double longest = 0, ours = 0, plain = 0;
    for (auto _ : state) {
        bench::LoopGaps ticks(10);
        bool done = false;
        const QMetaObject::Connection shown =
            QObject::connect(&image, &BlobImage::displayed, [&] { done = true; });
        const auto start = Clock::now();
        ticks.start();
        image.Display(photo());
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double o = secondsSince(start);
        ticks.stop();
        QObject::disconnect(shown);
        longest = std::max(longest, ticks.longestMs());
        ours += o;
        plain += plainLoadSeconds();
        state.SetIterationTime(o);
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["plain_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(PlainQImageLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FormDecode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FormDisplayStall)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv, [] { photo(); });
}
