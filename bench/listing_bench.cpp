// A 100,000-row device listing from the real data file, read through the
// report's view and process manager on its timer, laid out and written as
// page metafiles, beside the time plain SQLite needs to read the same rows;
// the longest stall of the event loop while it runs; the time from the
// report's end to its first page on the screen and of a zoom change; and
// how much memory the preview of its pages takes; and every page printed to
// PDF, at once and in the slices the preview prints in, each with the
// longest stall of the event loop while it prints.
#include "data/ThreadDictionary.h"
#include "platform/reporting/PagePrinter.h"
#include "platform/values/SystemClock.h"
#include "reports/ListingReport.h"
#include "reports/ListingReports.h"
#include "reports/PageView.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportPreviewer.h"
#include "support/WindowBench.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <ctime>

namespace {

constexpr int Rows = 100000;
const char* const Types[] = {"Monitors", "Mice", "Keyboards", "Routers", "Phones", "DSL"};

QTemporaryDir& folder()
{
    static QTemporaryDir dir(bench::root() + QStringLiteral("/velmora-listing-XXXXXX"));
    return dir;
}

// The Devices file of the bench's folder with `Rows` rows, filled through
// plain SQLite (folded key columns included) so that filling costs nothing.
QString devicesFile()
{
    static const QString path = [] {
        QDir::setCurrent(folder().path());
        QDir().mkpath(QStringLiteral("Data"));
        bench::fill(FileId::Devices,
                    "INSERT INTO records(DeviceID, CodeID, Comp_Type_Description, "
                    "_fold_Comp_Type_Description, Description, Teg_Number, Type, _fold_Type, "
                    "Model, _fold_Model, Building, Location, Department, Purchase_Date, Cost) "
                    "VALUES (?, ?, ?, ?, ?, ?, 'Flat', 'flat', 'Model 2000 XL', "
                    "'model 2000 xl', 'Head Office', 'Second Floor East', "
                    "'Information Technology', ?, ?)",
                    Rows, [](sqlite3_stmt* insert, int i) {
                        const int type = (i - 1) * 6 / Rows;
                        const QByteArray name(Types[type]);
                        sqlite3_bind_int(insert, 1, i);
                        sqlite3_bind_int(insert, 2, type + 1);
                        bench::bindText(insert, 3, name);
                        bench::bindText(insert, 4, bench::folded(name));
                        bench::bindText(insert, 5,
                                        QStringLiteral("Device number %1").arg(i).toUtf8());
                        bench::bindText(
                            insert, 6, QStringLiteral("TAG-%1").arg(i, 6, 10, QChar('0')).toUtf8());
                        sqlite3_bind_int(insert, 7, 80000 + i % 3000);
                        sqlite3_bind_int(insert, 8, 1000 + i * 7 % 250000);
                    });
        return DataFile(layoutOf(FileId::Devices)).path();
    }();
    return path;
}

double sqliteSeconds = 0;

// Plain SQLite: the printed columns of every row in file order.
void SqliteReadOfTheRows(benchmark::State& state)
{
    const QString path = devicesFile();
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        qint64 sum = 0;
        {
            bench::PlainSqlite db(path, SQLITE_OPEN_READONLY);
            bench::Statement select(db, "SELECT Comp_Type_Description, Description, Teg_Number, "
                                        "Type, Model, Building, Location, Department, "
                                        "Purchase_Date, Cost FROM records ORDER BY DeviceID");
            QString text;
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int c = 0; c < 8; ++c)
                    text = QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                        sqlite3_column_bytes(select, c));
                sum += sqlite3_column_int64(select, 8) + sqlite3_column_int64(select, 9);
            }
        }
        benchmark::DoNotOptimize(sum);
        sqliteSeconds = bench::secondsSince(start);
        state.SetIterationTime(sqliteSeconds);
    }
    state.counters["rows"] = Rows;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

struct Measured
{
    double reportSeconds = 0;
    double longestStallMs = 0;
    double firstPageMs = 0;
    double zoomMs = 0;
    long previewGrowthKb = 0;
    long pages = 0;
    double printAtOnceMs = 0;
    double printSlicedMs = 0;
    double printSlicedStallMs = 0;
};

// The preview step: the program's own previewer on the report's pages,
// timed to its first page on the screen, a zoom change, and paging through
// every page while the memory is watched.
QCoro::Task<quint8> timedPreview(ProgramThread& thread, const ReportPages* report, Measured* m,
                                 QElapsedTimer* sinceEnd)
{
    m->pages = report->pages.size();
    ReportPreviewer previewer;
    QCoro::Task<quint8> preview =
        previewer.Preview(thread, *report, true, report->title, ReportPreviewer::PageWidth);
    PreviewWindow* window = bench::shown<PreviewWindow>(report->title);
    if (window) {
        benchmark::DoNotOptimize(window->window()->grab());
        m->firstPageMs = sinceEnd->nsecsElapsed() / 1e6;
        const long before = residentKb();
        QComboBox* zoom = window->zoomList();
        QElapsedTimer zoomClock;
        zoomClock.start();
        emit zoom->activated(zoom->findText(QStringLiteral("Zoom (200%)")));
        benchmark::DoNotOptimize(window->pageArea()->viewport()->grab());
        m->zoomMs = zoomClock.nsecsElapsed() / 1e6;
        emit zoom->activated(zoom->findText(ReportPreviewer::PageWidth));
        for (int i = 1; i < previewer.ImageCount(); ++i) {
            window->button(QStringLiteral("Next Page"))->click();
            benchmark::DoNotOptimize(window->pageArea()->viewport()->grab());
        }
        m->previewGrowthKb = residentKb() - before;

        QTemporaryDir out;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(out.filePath(QStringLiteral("at-once.pdf")));
        QElapsedTimer printClock;
        printClock.start();
        // At once the event loop stands still for the whole print.
        benchmark::DoNotOptimize(
            PagePrinter::print(pdf, previewer.imageQueue(), report->title, false));
        m->printAtOnceMs = printClock.nsecsElapsed() / 1e6;

        QPrinter sliced(QPrinter::HighResolution);
        sliced.setOutputFormat(QPrinter::PdfFormat);
        sliced.setOutputFileName(out.filePath(QStringLiteral("sliced.pdf")));
        bench::LoopGaps gaps(1);
        printClock.restart();
        gaps.start();
        QCoro::Task<PrintStatus> print = PagePrinter::printInSlices(
            sliced, previewer.imageQueue(), report->title, false, PagePrinter::Slices{});
        benchmark::DoNotOptimize(co_await std::move(print));
        gaps.stop();
        m->printSlicedStallMs = gaps.longestMs();
        m->printSlicedMs = printClock.nsecsElapsed() / 1e6;
        window->button(QStringLiteral("Exit Without Printing Report"))->click();
    }
    co_return co_await std::move(preview);
}

void ReportDevicesThroughViewAndProcessManager(benchmark::State& state)
{
    devicesFile();
    QDir::setCurrent(folder().path());
    for (auto _ : state) {
        ScriptedMessageBoxes boxes;
        SystemClock clock;
        Measured m;
        QElapsedTimer sinceEnd;
        bool done = false;
        qint64 reportNs = 0;
        QElapsedTimer run;

        // The event loop's pulse: a 10 ms timer whose longest gap is a stall.
        bench::LoopGaps gaps(10);

        ReportServices services;
        services.clock = &clock;
        double cpuAtStart = 0;
        double reportCpu = 0;
        services.preview = [&](ProgramThread& t, const ReportPages& report) {
            reportNs = run.nsecsElapsed();
            reportCpu = threadCpuSeconds() - cpuAtStart;
            gaps.stop();
            m.longestStallMs = gaps.longestMs();
            sinceEnd.start();
            return timedPreview(t, &report, &m, &sinceEnd);
        };
        ProgramThread::start(boxes, ThreadDictionary::make, [&](ProgramThread& t) {
            return [](ProgramThread& thread, ReportServices s, bool* finished) -> QCoro::Task<> {
                QCoro::Task<> report = ReportDevices(thread, std::move(s));
                co_await std::move(report);
                *finished = true;
            }(t, services, &done);
        });
        ListingReport* report = bench::shown<ListingReport>(QStringLiteral("Report Devices"));
        if (!report) {
            state.SkipWithError("the report window did not open");
            return;
        }
        run.start();
        cpuAtStart = threadCpuSeconds();
        gaps.start();
        report->pausePressed();
        bench::runLoopUntil([&] { return done; }, 5);
        m.reportSeconds = reportNs / 1e9;
        state.SetIterationTime(m.reportSeconds);
        state.counters["rows"] = Rows;
        state.counters["pages"] = double(m.pages);
        state.counters["x_sqlite"] = sqliteSeconds > 0 ? m.reportSeconds / sqliteSeconds : 0;
        // The work itself, without the timer's pauses between slices.
        state.counters["cpu_x_sqlite"] = sqliteSeconds > 0 ? reportCpu / sqliteSeconds : 0;
        state.counters["stall_ms"] = m.longestStallMs;
        state.counters["first_page_ms"] = m.firstPageMs;
        state.counters["zoom_ms"] = m.zoomMs;
        state.counters["preview_growth_kb"] = double(m.previewGrowthKb);
        state.counters["print_at_once_ms"] = m.printAtOnceMs;
        state.counters["print_sliced_ms"] = m.printSlicedMs;
        state.counters["print_sliced_stall_ms"] = m.printSlicedStallMs;
    }
}

BENCHMARK(SqliteReadOfTheRows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportDevicesThroughViewAndProcessManager)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
