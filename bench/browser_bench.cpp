// From the click to a local page shown: the browser window started as the
// frame starts it, against a bare engine view loading the same page, in one
// run. The engine starts as the program starts it.
#include "data/ThreadDictionary.h"
#include "platform/windows/DragFullWindows.h"
#include "shell/Program.h"
#include "shell/WebBrowserWindow.h"
#include "shell/WebEngineStart.h"
#include "support/WindowBench.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {

using bench::Clock;
using bench::secondsSince;

// Reads as off and drops writes, so the Program built below holds a setting that the run cannot
// change.
class NoDrag : public DragFullWindows
{
public:
    bool isOn() const override { return false; }
    void set(bool) override {}
};

// The first call writes the page and moves the current folder; later calls only return the same
// path. The static folder lasts until the process exits, so both benchmarks load one and the same
// file.
QString pagePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("page.html"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) {
            QByteArray html = "<html><head><title>Bench</title></head><body>";
            for (int i = 0; i < 200; ++i)
                html += "<p>Line " + QByteArray::number(i) + " of the help page.</p>";
            f.write(html + "</body></html>");
        }
        QDir::setCurrent(dir.path()); // the browser's Config file goes here
        return p;
    }();
    return path;
}

// Waits for a page at most 30 seconds.
void spinUntil(const bool& done)
{
    // The flag is captured by reference because a signal handler sets it while the event loop
    // turns; a copy would stay false.
    bench::spinUntil([&done] { return done; }, 30000);
}

// Total seconds of the bare loads, left here by BareViewLoad for BrowserWindowOpen; it stays 0
// when only the latter is run.
double plainSeconds = 0;

void BareViewLoad(benchmark::State& state)
{
    const QString page = pagePath();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto view = std::make_unique<QWebEngineView>();
        bool done = false;
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [&](bool) { done = true; });
        view->resize(640, 480);
        view->show();
        view->load(QUrl::fromLocalFile(page));
        spinUntil(done);
        const double seconds = secondsSince(start);
        // The time is taken before the view is destroyed at the end of the iteration, so teardown
        // is not counted.
        state.SetIterationTime(seconds);
        total += seconds;
    }
    plainSeconds = total;
}

void BrowserWindowOpen(benchmark::State& state)
{
    const QString page = pagePath();
    ScriptedMessageBoxes boxes;
    NoDrag drag;
    Program program(boxes, drag);
    program.dictionary = ThreadDictionary::make;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ProgramThread thread(boxes, ThreadDictionary::make);
        auto browser = std::make_unique<WebBrowserWindow>(program, thread, page);
        bool done = false, ended = false;
        // Connected before Run so that the signal cannot be missed.
        QObject::connect(browser.get(), &WebBrowserWindow::pageLoaded, [&](bool) { done = true; });
        browser->Run().then([&](quint8) { ended = true; });
        spinUntil(done);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
        // Ends the window outside the measured time. The loop must turn until Run has finished,
        // since the browser and then its thread are destroyed at the end of the iteration.
        browser->post(RequestResult::Completed);
        spinUntil(ended);
    }
    // Dividing the bare total by this benchmark's iterations is right only while both run equally
    // often: 1.5 s over 5 gives 300 ms, and a browser total of 1.8 s gives a ratio of 1.2.
    state.counters["bare_ms"] = 1e3 * plainSeconds / double(state.iterations());
    if (plainSeconds > 0)
        state.counters["ratio"] = total / plainSeconds;
}

} // namespace

// Registered first because benchmarks run in this order and the next one reads its total.
BENCHMARK(BareViewLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BrowserWindowOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    WebEngineStart::prepare();
    // Qt requires this attribute to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return bench::runWindowBenchmarks(argc, argv, [] {
        // The engine starts once per process: neither side pays for it.
        QWebEngineView warm;
        bool done = false;
        QObject::connect(&warm, &QWebEngineView::loadFinished, [&](bool) { done = true; });
        warm.load(QUrl::fromLocalFile(pagePath()));
        spinUntil(done);
    });
}
