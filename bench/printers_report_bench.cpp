// The printers report over 20,000 printers from the real data file, read
// through its view and process manager, laid out and shown in the plain print
// preview, then every page printed to PDF from that preview, then the run's
// end; beside the time plain SQLite needs to read the same rows. For each
// step the longest stall of the event loop: how long every other window
// would have stood still.
#include "data/ThreadDictionary.h"
#include "platform/reporting/PrinterChoice.h"
#include "platform/values/SystemClock.h"
#include "reports/ListingReports.h"
#include "support/WindowBench.h"

#include <QFile>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTemporaryDir>

namespace {

// Both benchmarks use this one size: it asks for the folder's row count, and it is reported as
// "rows" beside the SQLite time.
constexpr int Printers = 20000;
const QString Title = QStringLiteral("Printers Report");

// A temporary folder holding one filled printers file. The folder is made current before the file
// is filled, and path() makes it current again before it asks DataFile for the path, because a
// relative path resolves against whatever folder is current at that moment.
struct Folder
{
    QTemporaryDir dir{bench::root() + "/velmora-printers-report-XXXXXX"};

    explicit Folder(int rows)
    {
        QDir::setCurrent(dir.path());
        bench::fillFields(FileId::Printers, rows, [](int r, int f) -> QVariant {
            switch (dbo_prn::Field(f)) {
            case dbo_prn::Printer_ID:
                return r;
            case dbo_prn::Model:
                return QStringLiteral("Model %1").arg(r % 300);
            case dbo_prn::Status:
                return QStringLiteral("Active");
            case dbo_prn::Port_Type:
                return QStringLiteral("Network");
            case dbo_prn::IP_Address:
                return QStringLiteral("10.0.%1.%2").arg(r / 250).arg(r % 250);
            case dbo_prn::Building:
                return QStringLiteral("Building %1").arg(r % 40);
            case dbo_prn::Location:
                return QStringLiteral("Room %1").arg(r % 300);
            case dbo_prn::Share:
                return QStringLiteral("PRN%1").arg(r);
            case dbo_prn::Host_Name_Server:
                return QStringLiteral("print%1.example.org").arg(r % 8);
            case dbo_prn::Tray1:
            case dbo_prn::Tray2:
            case dbo_prn::BW:
                return QStringLiteral("Yes");
            case dbo_prn::Tray3:
            case dbo_prn::Color:
                return QStringLiteral("No");
            case dbo_prn::IP_Adrress_Link:
                return QStringLiteral("http://10.0.%1.%2/").arg(r / 250).arg(r % 250);
            case dbo_prn::Department:
                return QStringLiteral("Department %1").arg(r % 25);
            case dbo_prn::Sub_Department:
                return QStringLiteral("Sub %1").arg(r % 100);
            case dbo_prn::Cost:
                return 10000 + r % 90000;
            default:
                // A field not named above still needs a value of its own kind, so text fields get
                // empty text and the others get zero.
                return isText(layoutOf(FileId::Printers).fields[size_t(f)].type) ? QVariant("") : 0;
            }
        });
    }
    QString path() const
    {
        QDir::setCurrent(dir.path());
        return QFileInfo(DataFile(layoutOf(FileId::Printers)).path()).absoluteFilePath();
    }
};

// Written by the SQLite benchmark, whose last iteration wins, and read by the report benchmark for
// its ratio. It stays zero when the SQLite benchmark was filtered out, and the ratio is then
// reported as zero instead of dividing by it.
double sqliteSeconds = 0;

// Plain SQLite: the printed columns of every printer in the report's order.
void SqliteReadOfThePrinters(benchmark::State& state)
{
    const QString path = bench::folderOf<Folder>(Printers).path();
    for (auto _ : state) {
        // The clock starts before the file is opened, so the baseline includes opening the
        // database and preparing the query as well as reading the rows.
        const auto start = bench::Clock::now();
        bench::PlainSqlite db(path, SQLITE_OPEN_READONLY);
        bench::Statement select(
            db, "SELECT Model, Status, Port_Type, IP_Address, Building, Location, Share, "
                "Host_Name_Server, Tray1, Tray2, Tray3, BW, Color, IP_Adrress_Link, Department, "
                "Sub_Department, Cost FROM records ORDER BY Printer_ID");
        benchmark::DoNotOptimize(select.run());
        sqliteSeconds = bench::secondsSince(start);
        state.SetIterationTime(sqliteSeconds);
    }
    state.counters["rows"] = Printers;
}

QPrintPreviewDialog* shownPreview()
{
    // Visibility is tested along with the type, so a dialog that exists but is not yet on screen
    // does not end the wait early. The title keeps other preview dialogs from matching.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible())
            if (d->windowTitle() == Title)
                return d;
    return nullptr;
}

// The progress window of the print under way; null when none is shown.
QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            if (p->objectName() == QStringLiteral("printing"))
                return p;
    return nullptr;
}

// The report to its preview, then the preview's Print to a PDF file: what
// its Print does once the printer dialog is accepted.
void ReportPrintersPreviewedAndPrinted(benchmark::State& state)
{
    Folder& folder = bench::folderOf<Folder>(Printers);
    for (auto _ : state) {
        ScriptedMessageBoxes boxes;
        // The services hold only the address of this clock, so it is declared here, in the
        // iteration that waits for the report to finish.
        SystemClock clock;
        ReportServices services;
        services.clock = &clock;
        services.settingsPath = folder.dir.filePath(QStringLiteral("Velmora.INI"));
        const QString pdf = folder.dir.filePath(QStringLiteral("printers.pdf"));
        // A PDF left by an earlier iteration would satisfy the existence test at the end, so it is
        // removed first.
        QFile::remove(pdf);
        PrinterChoice::setPdfFile(pdf);
        bool done = false;

        bench::LoopGaps reading(10);
        QElapsedTimer run;
        run.start();
        reading.start();
        ProgramThread::start(boxes, ThreadDictionary::make, [&](ProgramThread& t) {
            // The coroutine lambda captures nothing and takes all it needs as parameters.
            // Parameters are moved into the coroutine's frame, while captures would stay in this
            // temporary lambda object, which is gone by the time a suspended coroutine resumes.
            // The flag is set only after the awaited report has ended.
            return [](ProgramThread& thread, ReportServices s, bool* finished) -> QCoro::Task<> {
                QCoro::Task<> report = ReportPrinters(thread, std::move(s));
                co_await std::move(report);
                *finished = true;
            }(t, services, &done);
        });
        QPrintPreviewDialog* preview = nullptr;
        // The wait also ends when the report finishes without a preview. The pointer is then still
        // null and the benchmark is marked as failed instead of waiting on.
        bench::spinUntil([&] { return (preview = shownPreview()) != nullptr || done; });
        reading.stop();
        const double toPreviewSeconds = run.nsecsElapsed() / 1e9;
        if (!preview) {
            state.SkipWithError("the preview did not open");
            return;
        }
        // The page count is taken while the preview is still open, before accept() closes it.
        const auto* pagesShown = preview->findChild<QPrintPreviewWidget*>();
        const int pages = pagesShown ? pagesShown->pageCount() : 0;

        // The print lasts until its progress window goes; the run's end
        // (the page files deleted, the windows closed) comes after it.
        bench::LoopGaps printing(1);
        bench::LoopGaps ending(1);
        QElapsedTimer printClock;
        double printSeconds = 0;
        // A guarded pointer, because the window belongs to the print and is deleted by it. It
        // turns null by itself when that happens.
        QPointer<QProgressDialog> progress;
        printClock.start();
        printing.start();
        // Emitting the signal by hand asks the report's own handler to paint onto the preview's
        // printer, without a printer dialog that would wait for a user. The preview is accepted
        // only after that.
        emit preview->paintRequested(preview->printer());
        preview->accept();
        bench::runLoopUntil(
            [&] {
                // Each poll looks for the progress window until one is found, then ties the end of
                // the print to its destruction. That handler closes the print measurement and
                // opens the one for the run's end, so the two stretches meet without overlapping.
                if (!progress && (progress = shownProgress()))
                    QObject::connect(progress, &QObject::destroyed, [&] {
                        printing.stop();
                        printSeconds = printClock.nsecsElapsed() / 1e9;
                        ending.start();
                    });
                return done;
            },
            5);
        ending.stop();
        // Only the handler above assigns this value, so zero means that no progress window was
        // found and there is no print time to report.
        if (printSeconds == 0) {
            state.SkipWithError("the print showed no progress");
            return;
        }
        PrinterChoice::setPdfFile({});
        if (!QFile::exists(pdf)) {
            state.SkipWithError("no PDF was printed");
            return;
        }

        // The iteration's time is the print alone. The way to the preview and the stalls are
        // reported as counters beside it.
        state.SetIterationTime(printSeconds);
        state.counters["pages"] = pages;
        state.counters["to_preview_ms"] = toPreviewSeconds * 1e3;
        state.counters["to_preview_x_sqlite"] =
            sqliteSeconds > 0 ? toPreviewSeconds / sqliteSeconds : 0;
        state.counters["to_preview_stall_ms"] = reading.longestMs();
        state.counters["print_ms"] = printSeconds * 1e3;
        state.counters["print_stall_ms"] = printing.longestMs();
        state.counters["end_stall_ms"] = ending.longestMs();
        state.counters["sqlite_ms"] = sqliteSeconds * 1e3;
    }
}

// Registered first so that it runs first and its time is ready for the report's ratio.
BENCHMARK(SqliteReadOfThePrinters)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportPrintersPreviewedAndPrinted)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
