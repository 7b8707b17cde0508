// The backup of a Data folder of 1,000,000 records in total (two code files of
// 500,000 rows each), timed beside `cp` of the same files into another folder
// in the same run; the "ratio" counter is ours over cp. While the backup runs
// a timer stands for a window that stays live: "max_gap_ms" is the longest
// the event loop went without serving it.
#include "data/DataBackupCopy.h"
#include "support/BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

namespace {

constexpr int RowsPerFile = 500000;

class BackupFolder
{
public:
    BackupFolder() : m_dir(bench::root() + QStringLiteral("/velmora-backup-XXXXXX"))
    {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const auto row = [](int i) {
            return bench::CodeRow{"DVC", QByteArray::number(i % 1000),
                                  "Description of code " + QByteArray::number(i), 100 + i};
        };
        bench::fillCodeFile(RowsPerFile, row);
        // The second file: the same layout under a name the backup also takes.
        QFile::rename(QStringLiteral("Data/dbo_codes.tps"), QStringLiteral("Data/codes_b.tps"));
        bench::fillCodeFile(RowsPerFile, row);
    }
    ~BackupFolder() { QDir::setCurrent(m_previous); }
    QString data() const { return m_dir.filePath(QStringLiteral("Data")); }
    QString target(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Runs the backup to `to` on the event loop; the longest gap between two
// ticks of a 5 ms timer goes to `maxGapMs`.
bool backupOurs(const QString& from, const QString& to, double& maxGapMs)
{
    DataBackupCopy copy(DataBackupCopy::Mode::Backup, from, to);
    bool done = false, complete = false;
    const auto run = [&]() -> QCoro::Task<> {
        const DataBackupCopy::Outcome outcome = co_await copy.run(DataBackupCopy::scan(from));
        complete = outcome.complete();
        done = true;
    };
    bench::LoopGaps live(5);
    live.start();
    auto task = run();
    bench::runLoopUntil([&] { return done; }, 1);
    live.stop();
    maxGapMs = std::max(maxGapMs, live.longestMs());
    return complete;
}

bool copyWithCp(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QStringList args = DataBackupCopy::scan(from);
    args << to;
    return QProcess::execute(QStringLiteral("cp"), args) == 0;
}

void BackupOfAMillionRecords(benchmark::State& state)
{
    BackupFolder folder;
    double ours = 0, base = 0, gap = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto t = bench::Clock::now();
        if (!copyWithCp(folder.data(), folder.target(QStringLiteral("cp%1").arg(round))))
            state.SkipWithError("cp failed");
        base += bench::secondsSince(t);
        t = bench::Clock::now();
        if (!backupOurs(folder.data(), folder.target(QStringLiteral("ours%1").arg(round)), gap))
            state.SkipWithError("the backup failed");
        const double o = bench::secondsSince(t);
        state.SetIterationTime(o);
        ours += o;
    }
    state.counters["cp_ms"] = 1e3 * base / double(state.iterations());
    state.counters["ratio"] = ours / base;
    state.counters["max_gap_ms"] = gap;
}

} // namespace

BENCHMARK(BackupOfAMillionRecords)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
