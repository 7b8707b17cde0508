// The data-file driver against plain SQLite on the same files, in one run.
// Each benchmark times the program's way and the plain query side by side
// and reports their ratio.
#include "BenchSupport.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::secondsSince;

// A Code file of `rows` records in its own folder, made once per size.
struct CodeFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-bench-XXXXXX"};
    QString path() const { return dir.filePath("Data/dbo_codes.tps"); }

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

CodeFolder& folderOf(int rows)
{
    static std::map<int, std::unique_ptr<CodeFolder>> made;
    auto& f = made[rows];
    if (!f)
        f = std::make_unique<CodeFolder>(rows);
    QDir::setCurrent(f->dir.path());
    return *f;
}

void OrderedPassBySecondaryKey(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    DataFile file(layoutOf(FileId::Code));
    bench::check(file.open());
    sqlite3* db = nullptr;
    sqlite3_open(folder.path().toUtf8().constData(), &db);
    sqlite3_stmt* plain = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount FROM records "
        "WHERE (Code <> '' OR CodeType <> '' OR Description <> '') "
        "ORDER BY Code, CodeType, Description, rowid",
        -1, &plain, nullptr);
    double plainTotal = 0, oursTotal = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        qint64 n = 0;
        ViewQuery q;
        q.key = dbo_cod::KeyCode;
        Record row(layoutOf(FileId::Code));
        bench::check(file.select(q, row, [&] {
            ++n;
            return true;
        }));
        const double ours = secondsSince(t);
        t = Clock::now();
        qint64 m = 0;
        while (sqlite3_step(plain) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(plain, c));
            ++m;
        }
        sqlite3_reset(plain);
        const double base = secondsSince(t);
        if (n != m)
            state.SkipWithError("the passes read different rows");
        state.SetIterationTime(ours);
        oursTotal += ours;
        plainTotal += base;
    }
    state.counters["plain_ms"] = 1000 * plainTotal / state.iterations();
    state.counters["ratio"] = oursTotal / plainTotal;
    sqlite3_finalize(plain);
    sqlite3_close(db);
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
        QTemporaryDir dir(bench::root() + "/velmora-insert-XXXXXX");
        QDir::setCurrent(dir.path());
        ScriptedMessageBoxes boxes;
        ProgramThread thread(boxes, ThreadDictionary::make);
        FileManager& fm = ThreadDictionary::of(thread).file(FileId::Code);
        bench::check(fm.openNow());
        auto t = Clock::now();
        for (int i = 0; i < rows; ++i) {
            bench::check(fm.primeRecord());
            fm.buffer().setText(dbo_cod::Code, "DVC");
            fm.buffer().setText(dbo_cod::CodeType, QString::number(i % 997));
            fm.buffer().setText(dbo_cod::Description, "Keyboard");
            bench::check(fm.insert());
        }
        const double ours = secondsSince(t);

        sqlite3* db = nullptr;
        const QByteArray plainPath = dir.filePath("plain.db").toUtf8();
        sqlite3_open(plainPath.constData(), &db);
        sqlite3_exec(
            db,
            "CREATE TABLE records(CodeID INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE, "
            "CodeType TEXT COLLATE NOCASE, Description TEXT COLLATE NOCASE, TotalAmount INTEGER);"
            "CREATE INDEX k1 ON records(Code, CodeType, Description);"
            "CREATE INDEX k2 ON records(CodeType, Description);"
            "CREATE INDEX k3 ON records(Code, CodeType);",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO records(Code, CodeType, Description, TotalAmount) VALUES "
                           "('DVC', ?, 'Keyboard', 0)",
                           -1, &ins, nullptr);
        t = Clock::now();
        for (int i = 0; i < rows; ++i) {
            const QByteArray type = QByteArray::number(i % 997);
            sqlite3_bind_text(ins, 1, type.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        const double base = secondsSince(t);
        sqlite3_finalize(ins);
        sqlite3_close(db);
        state.SetIterationTime(ours);
        state.counters["plain_ms"] = 1000 * base;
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
    folderOf(int(state.range(0)));
    ScriptedMessageBoxes boxes;
    ProgramThread thread(boxes, ThreadDictionary::make);
    FileManager& fm = ThreadDictionary::of(thread).file(FileId::Code);
    for (auto _ : state) {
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
