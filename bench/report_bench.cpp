// A 10,000-row device listing laid out and written as page metafiles, and
// those pages read back as text, each beside the time plain SQLite needs to
// read the same rows.
#include "platform/reporting/ReportEngine.h"
#include "platform/values/SystemClock.h"
#include "reports/MetafileToText.h"
#include "support/BenchSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Rows = 10000;
const SystemClock clock;

// One object of this type is shared by reader and report: Database::read overwrites it for each
// record, and the layout's controls look into it by reference. It must therefore outlive the
// engine that was given the layout.
struct DeviceRow
{
    QString type, description, tag, model, building, location, department;
    qint32 purchased = 0;
    Decimal cost;
};

class Database
{
public:
    Database()
    {
        // The closing BEGIN puts all the inserts into one transaction. Without it SQLite would
        // commit each row by itself and filling the table would take far longer.
        m_db.exec("CREATE TABLE devices(id INTEGER PRIMARY KEY, type TEXT, description TEXT, "
                  "tag TEXT, model TEXT, building TEXT, location TEXT, department TEXT, "
                  "purchased INTEGER, cost INTEGER); BEGIN");
        {
            bench::Statement insert(m_db, "INSERT INTO devices VALUES(?,?,?,?,?,?,?,?,?,?)");
            static const char* types[] = {"Monitor", "Mouse", "Keyboard", "Router",
                                          "Phone",   "DSL",   "Mobile",   "Scanner"};
            for (int i = 1; i <= Rows; ++i) {
                sqlite3_bind_int(insert, 1, i);
                // Spreads the eight types over the rows in unbroken runs of 1,250. Rows 1 to 1,250
                // give 0 (Monitor), row 1,251 gives 1250 * 8 / 10000 = 1 (Mouse) and row 10,000
                // gives 7 (Scanner). Reading by id therefore delivers whole groups, and the report
                // needs no sort.
                bench::bindText(insert, 2, types[(i - 1) * 8 / Rows]);
                bench::bindText(insert, 3, QStringLiteral("Device number %1").arg(i).toUtf8());
                // Padded with zeros to six digits: row 42 becomes TAG-000042.
                bench::bindText(insert, 4,
                                QStringLiteral("TAG-%1").arg(i, 6, 10, QChar('0')).toUtf8());
                bench::bindText(insert, 5, "Model 2000 XL");
                bench::bindText(insert, 6, "Head Office");
                bench::bindText(insert, 7, "Second Floor East");
                bench::bindText(insert, 8, "Information Technology");
                sqlite3_bind_int(insert, 9, 80000 + i % 3000);
                // Rises by 7 with each row, from 1007 in the first to 71000 in the last, so rows
                // differ and the totals have something to add up.
                sqlite3_bind_int(insert, 10, 1000 + i * 7 % 250000);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        m_db.exec("COMMIT");
    }

    // Reads every row in file order into `row`, calling `take` for each.
    template <typename Take> void read(DeviceRow& row, Take take)
    {
        // The order by id also keeps each type's rows together, which the report's grouping
        // depends on.
        bench::Statement select(m_db, "SELECT type, description, tag, model, building, location, "
                                      "department, purchased, cost FROM devices ORDER BY id");
        auto text = [&select](int column) {
            // Copies the bytes into a string at once, because SQLite's pointer is good only until
            // the next step or reset.
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                sqlite3_column_bytes(select, column));
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            row.type = text(0);
            row.description = text(1);
            row.tag = text(2);
            row.model = text(3);
            row.building = text(4);
            row.location = text(5);
            row.department = text(6);
            row.purchased = sqlite3_column_int(select, 7);
            row.cost = Decimal(sqlite3_column_int64(select, 8), 2);
            // The callback must use the row before it returns, since the next step writes over the
            // same object.
            take();
        }
    }

private:
    // Declared before the database on purpose. Members are built in order and destroyed in
    // reverse, so the folder exists when the file is opened and the file is closed before the
    // folder is removed.
    QTemporaryDir m_dir;
    bench::PlainSqlite m_db{m_dir.filePath("devices.db"),
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE};
};

// The table is filled on the first call and kept for the rest of the process. The benchmarks call
// this before their timed loops, so the filling is never measured.
Database& database()
{
    static Database db;
    return db;
}

// The shape of the devices report: type groups with their totals, nine
// columns, a grand total, date, time and page number in the footer.
ReportLayout deviceListing(DeviceRow& row)
{
    ReportLayout l = ReportLayout::portrait();
    l.font.height = ReportLayout::points(7);
    l.pageHeader.height = 300;
    l.pageHeader.add(ReportControl::label({0, 0, 3000, 250}, "Device Listing "));

    ReportGroup g;
    // The group key is the type of the row at hand. When it changes, one type's listing ends and
    // the next begins.
    g.by = [&row] { return row.type; };
    g.header.height = 400;
    g.header.add(ReportControl::box({0, 0, 8000, 180}));
    // The controls are given functions, not values. The layout is built once, before any row is
    // read, and each function fetches the current contents of the shared row when it is called.
    g.header.add(ReportControl::textValue(
        {100, 20, 3000, 150}, [&row] { return row.type; }, "s35"));
    const char* titles[] = {"Description", "Tag Number", "Type",          "Model", "Building",
                            "Location",    "Department", "Purchase Date", "Cost"};
    // The heads stand 880 apart and are 870 wide, which leaves a gap of 10. The last one, i = 8,
    // starts at 7040. The detail controls below use the same left edges, so a change here has to
    // be made there too.
    for (int i = 0; i < 9; ++i)
        g.header.add(ReportControl::label({i * 880, 220, 870, 150}, titles[i]));
    g.footer.height = 250;
    g.footer.add(ReportControl::label({5500, 0, 1200, 200}, "Total Value:"));
    // Adds up the cost within one type and starts again with the next.
    g.footer.add(ReportControl::total(
        {6800, 0, 1200, 200}, [&row] { return row.cost; }, "N$-10.2", ReportControl::Reset::Group,
        0));
    l.groups.append(g);

    ReportBand d;
    d.height = 190;
    d.add(ReportControl::textValue(
        {0, 0, 870, 180}, [&row] { return row.description; }, "s35"));
    d.add(ReportControl::textValue({880, 0, 870, 180}, [&row] { return row.tag; }));
    d.add(ReportControl::textValue({1760, 0, 870, 180}, [&row] { return row.type; }));
    d.add(ReportControl::textValue(
        {2640, 0, 870, 180}, [&row] { return row.model; }, "s30"));
    d.add(ReportControl::textValue(
        {3520, 0, 870, 180}, [&row] { return row.building; }, "s35"));
    d.add(ReportControl::textValue(
        {4400, 0, 870, 180}, [&row] { return row.location; }, "s30"));
    d.add(ReportControl::textValue(
        {5280, 0, 870, 180}, [&row] { return row.department; }, "s35"));
    d.add(ReportControl::longValue(
        {6160, 0, 870, 180}, [&row] { return row.purchased; }, "D02"));
    // This last column is 960 wide instead of 870, so it ends at 8000, level with the right edge
    // of the box in the group header.
    d.add(ReportControl::numberValue(
        {7040, 0, 960, 180}, [&row] { return row.cost; }, "N$-10.2"));
    l.details.append(d);

    l.pageFooter.height = 300;
    l.pageFooter.add(ReportControl::label({0, 0, 1500, 200}, "Grand Total Value:"));
    // Adds the same costs as the group's total but is never reset, so it carries on across the
    // types.
    l.pageFooter.add(ReportControl::total(
        {1500, 0, 1300, 200}, [&row] { return row.cost; }, "N$-10.2", ReportControl::Reset::Never));
    l.pageFooter.add(ReportControl::label({3000, 0, 500, 200}, "Date:"));
    l.pageFooter.add(ReportControl::dateStamp({3500, 0, 1200, 200}));
    l.pageFooter.add(ReportControl::label({4800, 0, 500, 200}, "Time:"));
    l.pageFooter.add(ReportControl::timeStamp({5300, 0, 1200, 200}));
    l.pageFooter.add(ReportControl::pageCounter({7000, 0, 1000, 200}, "pPage <<#p"));
    return l;
}

// These carry results to the closing comparison in main: the seconds come from Summary and the
// page count from the layout benchmark. Zero means that the benchmark did not run, for instance
// because a filter left it out.
double g_sqliteSeconds = 0;
double g_reportSeconds = 0;
double g_textSeconds = 0;
int g_pages = 0;

void BM_SqliteRead10000Rows(benchmark::State& state)
{
    Database& db = database();
    DeviceRow row;
    for (auto _ : state) {
        qint64 rows = 0;
        // The baseline goes through the same read() as the report, including the conversion into
        // strings and Decimal. The difference between the two times is therefore the engine's
        // share.
        db.read(row, [&rows] { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
}

void BM_ReportLayout10000Rows(benchmark::State& state)
{
    Database& db = database();
    DeviceRow row;
    for (auto _ : state) {
        // A new engine for each iteration, so every pass lays out the whole report from its first
        // page. Its construction, the reading of the rows and the closing are all part of the
        // measured time.
        ReportEngine engine(deviceListing(row), clock);
        db.read(row, [&engine] { engine.takeRecord(); });
        // The pages are counted only after close(), which also tells whether they could be
        // written.
        if (!engine.close())
            state.SkipWithError("the report's pages could not be written");
        g_pages = int(engine.pages().size());
    }
    state.counters["pages"] = g_pages;
}

void BM_MetafileToText(benchmark::State& state)
{
    Database& db = database();
    DeviceRow row;
    // The pages are made once, ahead of the timed loop, so only their conversion to text is
    // measured. The engine stays in scope because the loop goes on using its page list.
    ReportEngine engine(deviceListing(row), clock);
    db.read(row, [&engine] { engine.takeRecord(); });
    if (!engine.close())
        state.SkipWithError("the report's pages could not be written");
    qint64 bytes = 0;
    for (const QString& page : engine.pages())
        bytes += QFileInfo(page).size();
    QByteArray text;
    for (auto _ : state) {
        QBuffer out(&text);
        // Truncating empties the shared byte array on each pass, so it holds one listing's text
        // and does not grow from iteration to iteration.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QString& page : engine.pages())
            MetafileToText(out, 220, page);
        benchmark::DoNotOptimize(text.size());
    }
    // Throughput is counted in metafile bytes read, not in text written: the size of all pages
    // times the number of passes.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["metafile_bytes"] = double(bytes);
}

// Keeps each benchmark's mean time for the closing comparison.
class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The adjusted time is in the run's own unit, so dividing by that unit's multiplier
            // gives seconds: 12 in milliseconds becomes 12 / 1000 = 0.012.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.benchmark_name();
            // Results are told apart by a part of the benchmark's name. Renaming a benchmark so
            // that its part is lost leaves its time at zero, and its line drops out of the
            // comparison.
            if (name.find("Sqlite") != std::string::npos)
                g_sqliteSeconds = seconds;
            else if (name.find("Layout") != std::string::npos)
                g_reportSeconds = seconds;
            else if (name.find("MetafileToText") != std::string::npos)
                g_textSeconds = seconds;
        }
    }
};

} // namespace

BENCHMARK(BM_SqliteRead10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLayout10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetafileToText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. With the offscreen one the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // font metrics for aligned controls
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Every figure below is set against the SQLite time, so without that time nothing is compared.
    if (g_sqliteSeconds > 0) {
        std::printf("\nplain SQLite reading %d rows: %.1f ms\n", Rows, g_sqliteSeconds * 1e3);
        if (g_reportSeconds > 0)
            std::printf("report of %d rows, %d pages laid out and written: %.1f ms (%.1fx SQLite; "
                        "target under 2000 ms)\n",
                        Rows, g_pages, g_reportSeconds * 1e3, g_reportSeconds / g_sqliteSeconds);
        if (g_textSeconds > 0)
            std::printf("MetafileToText over those pages: %.1f ms (%.1fx SQLite)\n",
                        g_textSeconds * 1e3, g_textSeconds / g_sqliteSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
