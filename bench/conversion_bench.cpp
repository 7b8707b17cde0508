// The conversion of a Computers file of the oldest layout, with small
// pictures, against plain SQLite copying the same rows into the same new
// file with one INSERT ... SELECT in one transaction, in one run. The
// conversion runs as at start-up, letting the event loop run between its
// slices; the longest gap between two updates of its window is reported.
#include "data/FileConversion.h"
#include "platform/files/ErrorReporter.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "support/BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

using bench::Clock;
using bench::secondsSince;

const QString Old = QStringLiteral("Data/dbo_computers.tps");

// A ComputersVer1 file of `rows` records made once: a thousand written by
// the driver, then doubled with plain SQL, each copy with an asset number of its own.
QString oldFile(int rows)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[rows];
    if (dir)
        return dir->filePath(Old);
    dir = std::make_unique<QTemporaryDir>(bench::root() + "/velmora-bench-XXXXXX");
    QDir::setCurrent(dir->path());
    const FileLayout& layout = layoutVersion(FileId::Computers, 1);
    {
        DataFile file(layout);
        bench::check(file.create());
        bench::check(file.open(OpenMode::Exclusive));
        Record r(layout);
        for (int i = 1; i <= std::min(rows, 1000); ++i) {
            r.clear();
            for (int f = 0; f < layout.fieldCount(); ++f)
                if (isText(layout.fields[size_t(f)].type))
                    r.setText(layout.fieldAt(f),
                              QStringLiteral("%1 %2").arg(layout.fields[size_t(f)].name).arg(i));
            bench::check(r.setValue("ComputerID", i));
            bench::check(r.setValue("Cost", "1234.50"));
            r.setBlob(0, QByteArray(200, char('a' + i % 26)));
            bench::check(file.add(r));
        }
    }
    bench::PlainSqlite db(dir->filePath(Old));
    QStringList columns, values;
    for (const FieldDef& f : layout.fields) {
        if (f.name == "ComputerID")
            continue;
        columns << f.name;
        values << (f.name == "Comp_ID" ? QStringLiteral("'PC' || (rowid + %1)") : f.name);
    }
    columns << "_fold_Comp_ID"
            << "_fold_Teg_Number"
            << "Picture";
    values << "'pc' || (rowid + %1)"
           << "_fold_Teg_Number"
           << "Picture";
    db.exec("BEGIN");
    for (int have = std::min(rows, 1000); have < rows; have *= 2)
        db.exec(QStringLiteral("INSERT INTO records(%1) SELECT %2 FROM records LIMIT %3")
                    .arg(columns.join(", "), values.join(", ").arg(have))
                    .arg(rows - have)
                    .toUtf8());
    db.exec("COMMIT");
    return dir->filePath(Old);
}

// A fresh folder holding a copy of the old file.
std::unique_ptr<QTemporaryDir> freshFolder(int rows)
{
    const QString old = oldFile(rows);
    auto dir = std::make_unique<QTemporaryDir>(bench::root() + "/velmora-bench-XXXXXX");
    QDir(dir->path()).mkpath("Data");
    QFile::copy(old, dir->filePath(Old));
    QDir::setCurrent(dir->path());
    return dir;
}

// Measures the gaps between the window's updates.
struct TimedWindows : ConversionWindows
{
    qint64 longestGapMs = 0; // between two updates while records are copied
    qint64 startMs = 0;      // from the window's opening to the copy's start
    struct Display : ConversionDisplay
    {
        TimedWindows& owner;
        QElapsedTimer since;
        explicit Display(TimedWindows& o) : owner(o) { since.start(); }
        void progress(qint64 processed, qint64) override
        {
            const qint64 gap = since.restart();
            if (processed == 0)
                owner.startMs += gap;
            else
                owner.longestGapMs = std::max(owner.longestGapMs, gap);
        }
        bool closedByUser() const override { return false; }
        void paintNow() override {}
    };
    std::unique_ptr<ConversionDisplay> open(const QString&) override
    {
        return std::make_unique<Display>(*this);
    }
};

void ConvertOldestComputers(benchmark::State& state)
{
    const int rows = int(state.range(0));
    double program = 0, plain = 0;
    qint64 gap = 0, startMs = 0;
    for (auto _ : state) {
        {
            auto dir = freshFolder(rows);
            ScriptedMessageBoxes boxes;
            ErrorReporter reporter(boxes);
            TimedWindows windows;
            bool done = false, left = true;
            const auto start = Clock::now();
            ConvertFilesAsync(reporter, &windows, true, {}, {}).then([&](bool r) {
                left = r;
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            program = secondsSince(start);
            gap = windows.longestGapMs;
            startMs = windows.startMs;
            if (left) {
                std::fprintf(stderr, "bench: the conversion failed\n");
                std::abort();
            }
        }
        {
            auto dir = freshFolder(rows);
            DataFile target(layoutOf(FileId::Computers));
            target.setName("Data/dbo_computers$tmp.tps");
            const auto start = Clock::now();
            bench::check(target.create());
            {
                bench::PlainSqlite db(target.path());
                db.attach(dir->filePath(Old), "old");
                const FileLayout& from = layoutVersion(FileId::Computers, 1);
                QStringList columns;
                for (const FieldDef& f : from.fields)
                    columns << f.name;
                columns << "_fold_Comp_ID"
                        << "_fold_Teg_Number"
                        << "Picture";
                db.exec("BEGIN");
                db.exec(QStringLiteral("INSERT INTO records(%1) SELECT %1 FROM old.records")
                            .arg(columns.join(", "))
                            .toUtf8());
                db.exec("COMMIT");
            } // closed, as the plain copy's time includes it
            plain = secondsSince(start);
        }
        state.SetIterationTime(program);
    }
    state.counters["records_per_s"] = rows / program;
    state.counters["plain_records_per_s"] = rows / plain;
    state.counters["ratio_to_plain"] = program / plain;
    state.counters["longest_window_gap_ms"] = double(gap);
    state.counters["window_to_copy_start_ms"] = double(startMs);
}
BENCHMARK(ConvertOldestComputers)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
