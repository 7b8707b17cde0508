// The printers and toners lists over 100,000 printers and 100,000 toners
// against the plain SQLite queries that fetch the same rows: the first page,
// a page down and a locator jump, the printers with their toners joined (a
// row per toner) and the toners with their printer joined. The printers'
// total is one aggregate, against SQLite's own SUM. Each reports its ratio
// to the plain query.
#include "BenchSupport.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseModel.h"
#include "registers/common/RegisterList.h"
#include "registers/equipment/PrintersBrowse.h"
#include "registers/equipment/TonersBrowse.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

using bench::Clock;
constexpr int Printers = 100000;
constexpr int Toners = 100000;
// The toners belong to the first half of the printers, two each; the other
// half has none, so the joined list has both kinds of printer.
constexpr int PrintersWithToners = Printers / 2;
constexpr int PageRows = 100;

// A model name that spreads the rows over the alphabet, so that a jump by
// the first letter lands mid-file.
QByteArray modelOf(int i)
{
    return QByteArray(1, char('A' + i % 26)) + char('A' + (i / 26) % 26) + " Model " +
           QByteArray::number(i);
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s: %s\n", sql, sqlite3_errmsg(db));
        std::abort();
    }
}

// Fills a file the driver has created, with the folded key columns it writes.
void fill(FileId id, int rows, const char* insertSql,
          const std::function<void(sqlite3_stmt*, int)>& bind)
{
    DataFile file(layoutOf(id));
    bench::check(file.create());
    sqlite3* db = nullptr;
    sqlite3_open(file.path().toUtf8().constData(), &db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
    for (int i = 1; i <= rows; ++i) {
        bind(insert, i);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "bench: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void text(sqlite3_stmt* s, int column, const QByteArray& value)
{
    sqlite3_bind_text(s, column, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

QByteArray folded(const QByteArray& value)
{
    return FixedText::fold(QString::fromUtf8(value)).toUtf8();
}

struct Folder
{
    QTemporaryDir dir{bench::root() + "/velmora-printers-XXXXXX"};

    Folder()
    {
        QDir::setCurrent(dir.path());
        fill(FileId::Printers, Printers,
             "INSERT INTO records(Printer_ID, Model, Status, Port_Type, IP_Address, Building, "
             "Location, Department, Cost, _fold_Model, _fold_Building, _fold_Location, "
             "_fold_Department) VALUES (?, ?, 'Active', 'USB', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             [](sqlite3_stmt* s, int i) {
                 const QByteArray model = modelOf(i);
                 const QByteArray building = "Building " + QByteArray::number(i % 40);
                 const QByteArray location = "Room " + QByteArray::number(i % 300);
                 const QByteArray department = "Department " + QByteArray::number(i % 25);
                 sqlite3_bind_int(s, 1, i);
                 text(s, 2, model);
                 text(s, 3,
                      "10.0." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250));
                 text(s, 4, building);
                 text(s, 5, location);
                 text(s, 6, department);
                 sqlite3_bind_int64(s, 7, 10000 + i % 90000);
                 text(s, 8, folded(model));
                 text(s, 9, folded(building));
                 text(s, 10, folded(location));
                 text(s, 11, folded(department));
             });
        fill(FileId::Toners, Toners,
             "INSERT INTO records(TonerID, Model, Barcode, Qty, Cost, PrinterID, _fold_Model, "
             "_fold_Barcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             [](sqlite3_stmt* s, int i) {
                 const QByteArray model = modelOf(i * 7);
                 const QByteArray barcode = "BC" + QByteArray::number(i);
                 sqlite3_bind_int(s, 1, i);
                 text(s, 2, model);
                 text(s, 3, barcode);
                 sqlite3_bind_int(s, 4, 1 + i % 9);
                 sqlite3_bind_int64(s, 5, 500 + i % 5000);
                 sqlite3_bind_int(s, 6, 1 + (i - 1) % PrintersWithToners);
                 text(s, 7, folded(model));
                 text(s, 8, folded(barcode));
             });
    }
    QString path(const char* name) const { return dir.filePath(QStringLiteral("Data/") + name); }
};

Folder& folder()
{
    static std::unique_ptr<Folder> made;
    if (!made)
        made = std::make_unique<Folder>();
    QDir::setCurrent(made->dir.path());
    return *made;
}

// A program thread with both files open and the list of one register over
// them, ordered by model as the "&2) KeyModel" tabs order them.
struct ListSide
{
    ScriptedMessageBoxes boxes;
    ProgramThread thread{boxes, ThreadDictionary::make};
    FileManager& printers = ThreadDictionary::of(thread).file(FileId::Printers);
    FileManager& toners = ThreadDictionary::of(thread).file(FileId::Toners);
    std::unique_ptr<BrowseModel> model;

    Globals globals;

    // The model the browse builds from its description, with its joins.
    explicit ListSide(bool printerList)
    {
        bench::check(printers.openNow());
        bench::check(toners.openNow());
        const ListSpec spec = printerList ? PrintersListSpec(globals) : TonersListSpec(globals);
        ThreadDictionary& dictionary = ThreadDictionary::of(thread);
        model = std::make_unique<BrowseModel>(dictionary.file(spec.file), spec.columns);
        for (const JoinSpec& j : spec.joins)
            model->view().addJoin(viewJoin(thread, j));
        // The "&2) KeyModel" tab of either browse.
        model->setKey(*spec.orders.at(1).key);
        model->setPageSize(PageRows);
    }
};

// The plain queries: a page of 100 primary records in the key's order, from
// the start, after a row or from a letter, with their joined rows.
struct PlainSide
{
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    sqlite3_stmt* before = nullptr;
    sqlite3_stmt* sum = nullptr;
    int columns = 0;
    int modelColumn = 0;

    explicit PlainSide(bool printerList)
    {
        Folder& f = folder();
        sqlite3_open((printerList ? f.path("dbo_printers.tps") : f.path("dbo_toners.tps"))
                         .toUtf8()
                         .constData(),
                     &db);
        const QByteArray other =
            (printerList ? f.path("dbo_toners.tps") : f.path("dbo_printers.tps")).toUtf8();
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS other", -1, &attach, nullptr);
        text(attach, 1, other);
        sqlite3_step(attach);
        sqlite3_finalize(attach);
        QByteArray page;
        if (printerList) {
            columns = 10;
            page = "SELECT p.Printer_ID, p.Model, p.Status, p.Port_Type, p.IP_Address, p.Building, "
                   "p.Location, p.Department, p.Cost, t.Model FROM (SELECT * FROM records "
                   "WHERE Model <> '' %1 ORDER BY _fold_Model, rowid LIMIT 100) p LEFT JOIN "
                   "other.records t ON t.PrinterID = p.Printer_ID AND t.PrinterID <> 0 ORDER BY "
                   "p._fold_Model, "
                   "p.Printer_ID, t.PrinterID, t.TonerID";
        } else {
            columns = 12;
            page = "SELECT t.TonerID, t.TonerID, t.Model, t.Barcode, t.Qty, t.Cost, t.PrinterID, "
                   "p.Model, p.Status, p.Port_Type, p.Building, p.IP_Address FROM (SELECT * FROM "
                   "records WHERE Model <> '' %1 ORDER BY "
                   "_fold_Model, rowid LIMIT 100) t LEFT JOIN other.records p ON p.Printer_ID = "
                   "t.PrinterID ORDER BY t._fold_Model, t.TonerID";
        }
        prepare(first, QByteArray(page).replace("%1", ""));
        prepare(after, QByteArray(page).replace("%1", "AND (_fold_Model, rowid) > (?, ?)"));
        prepare(from, QByteArray(page).replace("%1", "AND _fold_Model >= ?"));
        prepare(before, QByteArray(page)
                            .replace("%1", "AND (_fold_Model, rowid) < (?, ?)")
                            .replace("ORDER BY _fold_Model, rowid LIMIT",
                                     "ORDER BY _fold_Model DESC, rowid DESC LIMIT"));
        modelColumn = printerList ? 1 : 2;
        prepare(sum, "SELECT SUM(Cost) FROM records");
    }
    ~PlainSide()
    {
        for (sqlite3_stmt* s : {first, after, from, before, sum})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt*& stmt, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench: %s: %s\n", sql.constData(), sqlite3_errmsg(db));
            std::abort();
        }
    }
    int run(sqlite3_stmt* stmt)
    {
        int n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++n;
        }
        sqlite3_reset(stmt);
        return n;
    }
};

void report(benchmark::State& state, double ours, double plain)
{
    state.counters["plain_us"] = 1e6 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

void FirstPage(benchmark::State& state)
{
    const bool printerList = state.range(0) == 1;
    folder();
    ListSide side(printerList);
    PlainSide plain(printerList);
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        side.model->resetToStart();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        const int n = plain.run(plain.first);
        base += bench::secondsSince(t);
        if (n != side.model->rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

void PageDown(benchmark::State& state)
{
    const bool printerList = state.range(0) == 1;
    folder();
    ListSide side(printerList);
    PlainSide plain(printerList);
    const FieldRef model = printerList ? FieldRef(dbo_prn::Model) : FieldRef(dbo_ton::Model);
    double ours = 0, base = 0;
    for (auto _ : state) {
        side.model->resetToStart();
        const int held = side.model->rowCount();
        const Record& last = side.model->recordAt(held - 1);
        const QByteArray lastModel = folded(last.text(model).toUtf8());
        const qint64 lastRow = last.position();
        auto t = Clock::now();
        side.model->fetchMore();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        text(plain.after, 1, lastModel);
        sqlite3_bind_int64(plain.after, 2, lastRow);
        const int n = plain.run(plain.after);
        base += bench::secondsSince(t);
        if (n + held != side.model->rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

// A typed letter: the list refilled from the first model at or after it.
// The list reads the page before it too, so that rows above it show; the
// plain side reads the same two pages.
void Jump(benchmark::State& state)
{
    const bool printerList = state.range(0) == 1;
    folder();
    ListSide side(printerList);
    PlainSide plain(printerList);
    const char* letters = "MQTFX";
    int i = 0;
    double ours = 0, base = 0;
    for (auto _ : state) {
        const QString letter(QChar(letters[i++ % 5]));
        auto t = Clock::now();
        side.model->resetAt({letter});
        const double o = bench::secondsSince(t);
        t = Clock::now();
        text(plain.from, 1, folded(letter.toUtf8()));
        int n = 0;
        qint64 firstId = 0;
        QByteArray firstModel;
        while (sqlite3_step(plain.from) == SQLITE_ROW) {
            for (int c = 0; c < plain.columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(plain.from, c));
            if (n++ == 0) {
                firstId = sqlite3_column_int64(plain.from, 0);
                firstModel = folded(reinterpret_cast<const char*>(
                    sqlite3_column_text(plain.from, plain.modelColumn)));
            }
        }
        sqlite3_reset(plain.from);
        text(plain.before, 1, firstModel);
        sqlite3_bind_int64(plain.before, 2, firstId);
        n += plain.run(plain.before);
        base += bench::secondsSince(t);
        if (n != side.model->rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

// The printers' total: one aggregate over the view, each printer once
// however many toners it has.
void PrinterTotal(benchmark::State& state)
{
    folder();
    ListSide side(true);
    PlainSide plain(true);
    double ours = 0, base = 0;
    for (auto _ : state) {
        Decimal total(0, 2);
        auto t = Clock::now();
        bench::check(side.model->view().sum(dbo_prn::Cost, total));
        const double o = bench::secondsSince(t);
        t = Clock::now();
        sqlite3_step(plain.sum);
        const qint64 cents = sqlite3_column_int64(plain.sum, 0);
        sqlite3_reset(plain.sum);
        base += bench::secondsSince(t);
        if (cents != total.scaled())
            state.SkipWithError("different totals");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

// Where the first printer of the letter M stands in the whole joined list,
// as the scroll thumb shows it after a refill on a tab whose key is not text.
void PrinterThumb(benchmark::State& state)
{
    folder();
    ListSide side(true);
    side.model->setKey(dbo_prn::KeyPrinterID);
    for (auto _ : state) {
        side.model->resetToStart();
        auto t = Clock::now();
        benchmark::DoNotOptimize(side.model->fractionBefore(side.model->rowCount() / 2));
        state.SetIterationTime(bench::secondsSince(t));
    }
}

BENCHMARK(FirstPage)
    ->ArgName("printers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown)
    ->ArgName("printers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Jump)
    ->ArgName("printers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PrinterTotal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PrinterThumb)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
