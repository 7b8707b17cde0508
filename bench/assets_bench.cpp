// SumAssets runs on every event of the frame. It is timed on a Code file of
// 10,000 rows beside plain SQLite summing the same column of the same file.
#include "BenchSupport.h"
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "registers/equipment/AssetTotals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 10000;

// A Data folder whose Code file holds `Rows` rows. With `everyRowCarries`
// each row has a total; otherwise, as in a real register, only the class,
// device-type and printer rows do (every 500th here).
class CodeFolder
{
public:
    explicit CodeFolder(bool everyRowCarries)
        : m_previous(QDir::currentPath()), m_thread(m_boxes, ThreadDictionary::make)
    {
        QDir::setCurrent(m_dir.path());
        bench::fillCodeFile(Rows, [everyRowCarries](int i) {
            return bench::CodeRow{"DVC", QByteArray::number(i % 1000), "Description of the code",
                                  (everyRowCarries || i % 500 == 0) ? 12345 + i : 0};
        });
        FileManager& code = ThreadDictionary::of(m_thread).file(FileId::Code);
        bench::check(code.openNow());
        m_path = code.file().path();
    }
    ~CodeFolder()
    {
        ThreadDictionary::of(m_thread).file(FileId::Code).close();
        QDir::setCurrent(m_previous);
    }
    ProgramThread& thread() { return m_thread; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    ScriptedMessageBoxes m_boxes;
    ProgramThread m_thread;
    QString m_path;
};

void SumAssetsOnCode(benchmark::State& state)
{
    CodeFolder folder(state.range(0) != 0);
    Globals globals;
    for (auto _ : state) {
        SumAssets(folder.thread(), globals);
        benchmark::DoNotOptimize(globals.Assets);
    }
    state.SetLabel(state.range(0) ? "every row carries a total" : "every 500th row");
}

void PlainSqliteSum(benchmark::State& state)
{
    CodeFolder folder(state.range(0) != 0);
    sqlite3* db = nullptr;
    sqlite3_open_v2(folder.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(db, "SELECT SUM(TotalAmount) FROM records", -1, &sum, nullptr);
    for (auto _ : state) {
        sqlite3_step(sum);
        benchmark::DoNotOptimize(sqlite3_column_int64(sum, 0));
        sqlite3_reset(sum);
    }
    sqlite3_finalize(sum);
    sqlite3_close(db);
    state.SetLabel(state.range(0) ? "every row carries a total" : "every 500th row");
}

} // namespace

BENCHMARK(SumAssetsOnCode)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSqliteSum)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
