// The printers and toners lists over 100,000 printers and 100,000 toners
// against the plain SQLite queries that fetch the same rows: the first page,
// a page down and a locator jump, the printers with their toners joined (a
// row per toner) and the toners with their printer joined. The printers'
// total is one aggregate, against SQLite's own SUM. Each reports its ratio
// to the plain query.
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseModel.h"
#include "registers/common/RegisterList.h"
#include "registers/equipment/PrintersBrowse.h"
#include "registers/equipment/TonersBrowse.h"
#include "support/WindowBench.h"

#include <QTemporaryDir>

namespace {

using bench::bindText;
using bench::folded;
using bench::Statement;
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

struct Folder
{
    QTemporaryDir dir{bench::root() + "/velmora-printers-XXXXXX"};

    Folder()
    {
        QDir::setCurrent(dir.path());
        bench::fill(
            FileId::Printers,
            "INSERT INTO records(Printer_ID, Model, Status, Port_Type, IP_Address, Building, "
            "Location, Department, Cost, _fold_Model, _fold_Building, _fold_Location, "
            "_fold_Department) VALUES (?, ?, 'Active', 'USB', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            Printers, [](sqlite3_stmt* s, int i) {
                const QByteArray model = modelOf(i);
                const QByteArray building = "Building " + QByteArray::number(i % 40);
                const QByteArray location = "Room " + QByteArray::number(i % 300);
                const QByteArray department = "Department " + QByteArray::number(i % 25);
                sqlite3_bind_int(s, 1, i);
                bindText(s, 2, model);
                bindText(s, 3,
                         "10.0." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250));
                bindText(s, 4, building);
                bindText(s, 5, location);
                bindText(s, 6, department);
                sqlite3_bind_int64(s, 7, 10000 + i % 90000);
                bindText(s, 8, folded(model));
                bindText(s, 9, folded(building));
                bindText(s, 10, folded(location));
                bindText(s, 11, folded(department));
            });
        bench::fill(
            FileId::Toners,
            "INSERT INTO records(TonerID, Model, Barcode, Qty, Cost, PrinterID, _fold_Model, "
            "_fold_Barcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            Toners, [](sqlite3_stmt* s, int i) {
                const QByteArray model = modelOf(i * 7);
                const QByteArray barcode = "BC" + QByteArray::number(i);
                sqlite3_bind_int(s, 1, i);
                bindText(s, 2, model);
                bindText(s, 3, barcode);
                sqlite3_bind_int(s, 4, 1 + i % 9);
                sqlite3_bind_int64(s, 5, 500 + i % 5000);
                sqlite3_bind_int(s, 6, 1 + (i - 1) % PrintersWithToners);
                bindText(s, 7, folded(model));
                bindText(s, 8, folded(barcode));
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
    bench::PlainSqlite db;
    std::unique_ptr<Statement> first, after, from, before, sum;
    int modelColumn = 0;

    explicit PlainSide(bool printerList)
        : db(folder().path(printerList ? "dbo_printers.tps" : "dbo_toners.tps"))
    {
        db.attach(folder().path(printerList ? "dbo_toners.tps" : "dbo_printers.tps"), "other");
        const QByteArray page =
            printerList
                ? "SELECT p.Printer_ID, p.Model, p.Status, p.Port_Type, p.IP_Address, p.Building, "
                  "p.Location, p.Department, p.Cost, t.Model FROM (SELECT * FROM records "
                  "WHERE Model <> '' %1 ORDER BY _fold_Model, rowid LIMIT 100) p LEFT JOIN "
                  "other.records t ON t.PrinterID = p.Printer_ID AND t.PrinterID <> 0 ORDER BY "
                  "p._fold_Model, p.Printer_ID, t.PrinterID, t.TonerID"
                : "SELECT t.TonerID, t.TonerID, t.Model, t.Barcode, t.Qty, t.Cost, t.PrinterID, "
                  "p.Model, p.Status, p.Port_Type, p.Building, p.IP_Address FROM (SELECT * FROM "
                  "records WHERE Model <> '' %1 ORDER BY _fold_Model, rowid LIMIT 100) t LEFT "
                  "JOIN other.records p ON p.Printer_ID = t.PrinterID ORDER BY t._fold_Model, "
                  "t.TonerID";
        first = db.prepare(QByteArray(page).replace("%1", ""));
        after = db.prepare(QByteArray(page).replace("%1", "AND (_fold_Model, rowid) > (?, ?)"));
        from = db.prepare(QByteArray(page).replace("%1", "AND _fold_Model >= ?"));
        before = db.prepare(QByteArray(page)
                                .replace("%1", "AND (_fold_Model, rowid) < (?, ?)")
                                .replace("ORDER BY _fold_Model, rowid LIMIT",
                                         "ORDER BY _fold_Model DESC, rowid DESC LIMIT"));
        modelColumn = printerList ? 1 : 2;
        sum = db.prepare("SELECT SUM(Cost) FROM records");
    }
};

void FirstPage(benchmark::State& state)
{
    const bool printerList = state.range(0) == 1;
    folder();
    ListSide side(printerList);
    PlainSide plain(printerList);
    bench::compareFirstPage(state, *side.model, *plain.first);
}

void PageDown(benchmark::State& state)
{
    const bool printerList = state.range(0) == 1;
    folder();
    ListSide side(printerList);
    PlainSide plain(printerList);
    const FieldRef model = printerList ? FieldRef(dbo_prn::Model) : FieldRef(dbo_ton::Model);
    bench::comparePageDown(
        state, *side.model, [&] { side.model->resetToStart(); },
        [&](const Record& last) {
            bindText(*plain.after, 1, folded(last.text(model).toUtf8()));
            sqlite3_bind_int64(*plain.after, 2, last.position());
            return plain.after->run();
        });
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
    bench::compareLocatorJump(state, *side.model, "MQTFX", [&](const QByteArray& letter) {
        bindText(*plain.from, 1, letter);
        bench::Kept kept({plain.modelColumn});
        const int n = kept.run(*plain.from);
        bindText(*plain.before, 1, folded(kept.firstTexts[0]));
        sqlite3_bind_int64(*plain.before, 2, kept.firstKey);
        return n + plain.before->run();
    });
}

// The printers' total: one aggregate over the view, each printer once
// however many toners it has.
void PrinterTotal(benchmark::State& state)
{
    folder();
    ListSide side(true);
    PlainSide plain(true);
    qint64 ours = 0;
    // The sums must agree.
    bench::compare(
        state,
        [&] {
            Decimal total(0, 2);
            bench::check(side.model->view().sum(dbo_prn::Cost, total));
            ours = total.scaled();
            return 1;
        },
        [&] { return plain.sum->single() == ours ? 1 : 0; });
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
        const auto t = bench::Clock::now();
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
