// The data-file driver against plain SQLite on the same files, in one run.
// Each benchmark times the program's way and the plain query side by side
// and reports their ratio.
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "support/BenchSupport.h"

#include <QTemporaryDir>

namespace {

using bench::Clock;
using bench::secondsSince;

// A Code file of `rows` records in its own folder, made once per size.
struct CodeFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-bench-XXXXXX"};
    QString path() const { return dir.filePath("Data/dbo_codes.tps"); }

    // The folder is made current before the file is filled, so that the driver creates it in
    // there. Fields repeat on purpose: ten codes and 997 code types. Rows 1 and 9,971 both get
    // code OS with type 1, so the key order has to go beyond its first two parts.
    explicit CodeFolder(int rows)
    {
        QDir::setCurrent(dir.path());
        static const char* cats[] = {"DVC", "OS",  "SPC", "CPU", "MDL",
                                     "STS", "TYP", "PTR", "MTC", "CMP"};
        bench::fillCodeFile(rows, [rows](int i) {
            return bench::CodeRow{cats[i % 10], QByteArray::number(i % 997),
                                  "Description " + QByteArray::number((i * 7919) % rows), i * 100};
        });
    }
};

void OrderedPassBySecondaryKey(benchmark::State& state)
{
    CodeFolder& folder = bench::folderOf<CodeFolder>(int(state.range(0)));
    DataFile file(layoutOf(FileId::Code));
    bench::check(file.open());
    bench::PlainSqlite db(folder.path());
    // The filter leaves out rows whose key fields are all empty, and the closing rowid settles the
    // order of equal keys. The statement is prepared once, outside the timing, and run again for
    // each iteration.
    bench::Statement plain(db, "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount "
                               "FROM records WHERE (Code <> '' OR CodeType <> '' OR Description "
                               "<> '') ORDER BY Code, CodeType, Description, rowid");
    bench::compare(
        state,
        [&] {
            int n = 0;
            ViewQuery q;
            q.key = dbo_cod::KeyCode;
            Record row(layoutOf(FileId::Code));
            // Counts the rows delivered. The count is returned because compare() sets it against
            // the plain query's and marks the run as failed when they differ.
            bench::check(file.select(q, row, [&] {
                ++n;
                return true;
            }));
            return n;
        },
        [&] { return plain.run(); });
}
BENCHMARK(OrderedPassBySecondaryKey)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void PrimeAndInsertEachCommitted(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        // A new folder for each iteration, so both sides begin with an empty table. It is declared
        // before the thread and the database, and so is removed after both are gone.
        QTemporaryDir dir(bench::root() + "/velmora-insert-XXXXXX");
        QDir::setCurrent(dir.path());
        ScriptedMessageBoxes boxes;
        ProgramThread thread(boxes, ThreadDictionary::make);
        FileManager& fm = ThreadDictionary::of(thread).file(FileId::Code);
        bench::check(fm.openNow());
        // The clock starts once the file is open, so only priming, filling the buffer and
        // inserting are timed.
        auto t = Clock::now();
        for (int i = 0; i < rows; ++i) {
            // The record is primed before its fields are set, and then inserted. A failure in
            // either call ends the process, so a reported time always stands for the full number
            // of records.
            bench::check(fm.primeRecord());
            fm.buffer().setText(dbo_cod::Code, "DVC");
            fm.buffer().setText(dbo_cod::CodeType, QString::number(i % 997));
            fm.buffer().setText(dbo_cod::Description, "Keyboard");
            bench::check(fm.insert());
        }
        const double ours = secondsSince(t);

        bench::PlainSqlite db(dir.filePath("plain.db"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Three secondary indexes on text columns that ignore case, so that each plain insert has
        // index upkeep to do as well.
        db.exec(
            "CREATE TABLE records(CodeID INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE, "
            "CodeType TEXT COLLATE NOCASE, Description TEXT COLLATE NOCASE, TotalAmount INTEGER);"
            "CREATE INDEX k1 ON records(Code, CodeType, Description);"
            "CREATE INDEX k2 ON records(CodeType, Description);"
            "CREATE INDEX k3 ON records(Code, CodeType);");
        bench::Statement insert(db, "INSERT INTO records(Code, CodeType, Description, "
                                    "TotalAmount) VALUES ('DVC', ?, 'Keyboard', 0)");
        // No transaction is opened here, so SQLite commits each insert by itself, which is what
        // this benchmark compares.
        t = Clock::now();
        for (int i = 0; i < rows; ++i) {
            bench::bindText(insert, 1, QByteArray::number(i % 997));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        const double base = secondsSince(t);
        state.SetIterationTime(ours);
        state.counters["plain_ms"] = 1000 * base;
        // Above 1 the program's way is the slower one: 6 seconds against 2 give a ratio of 3.
        state.counters["ratio"] = ours / base;
    }
}
BENCHMARK(PrimeAndInsertEachCommitted)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Opening goes through the open-time test and the open itself; neither may
// depend on the number of records.
void OpenWithOpenTimeTest(benchmark::State& state)
{
    // Called only so that the data file exists before the timing begins. The folder it returns is
    // not needed.
    bench::folderOf<CodeFolder>(int(state.range(0)));
    ScriptedMessageBoxes boxes;
    ProgramThread thread(boxes, ThreadDictionary::make);
    FileManager& fm = ThreadDictionary::of(thread).file(FileId::Code);
    for (auto _ : state) {
        // Each iteration covers the opening and the closing, since the file must be closed again
        // before the next open can be measured.
        bench::check(fm.openNow());
        fm.close();
    }
}
BENCHMARK(OpenWithOpenTimeTest)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
