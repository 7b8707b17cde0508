// SumAssets runs on every event of the frame. It is timed on a Code file of
// 10,000 rows beside plain SQLite summing the same column of the same file.
// The start-up recount is timed over 100,000 assets beside plain SQLite doing
// the same read, add and write per asset in one transaction; its "ratio"
// counter is ours over plain.
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "registers/equipment/AssetTotals.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <optional>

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
    bench::PlainSqlite db(folder.path(), SQLITE_OPEN_READONLY);
    bench::Statement sum(db, "SELECT SUM(TotalAmount) FROM records");
    for (auto _ : state)
        benchmark::DoNotOptimize(sum.single());
    state.SetLabel(state.range(0) ? "every row carries a total" : "every 500th row");
}

constexpr int CodeRows = 60; // 1 computers, 2 servers, 3..59 device types, 60 printers

// Adds `rows` records to a new register file through plain SQLite, each with
// the class `codeOf(i)` (when the register has one) and the cost 1.00 + i/100.
void fillRegister(FileId id, const char* codeColumn, int rows,
                  const std::function<int(int)>& codeOf)
{
    const FileLayout& layout = layoutOf(id);
    const QByteArray idColumn = layout.field(*layout.autoNumberField()).name.toUtf8();
    const QByteArray sql = codeColumn
                               ? "INSERT INTO records(\"" + idColumn + "\", \"" + codeColumn +
                                     "\", Cost) VALUES (?, ?, ?)"
                               : "INSERT INTO records(\"" + idColumn + "\", Cost) VALUES (?, ?)";
    bench::fill(id, sql, rows, [&](sqlite3_stmt* insert, int i) {
        int column = 1;
        sqlite3_bind_int(insert, column++, i);
        if (codeColumn)
            sqlite3_bind_int(insert, column++, codeOf(i));
        sqlite3_bind_int64(insert, column, 100 + i % 10000);
    });
}

// A Data folder with the code rows that carry totals and 100,000 assets:
// 40,000 computers, 40,000 devices and 20,000 printers.
class AssetsFolder
{
public:
    AssetsFolder() : m_previous(QDir::currentPath()), m_thread(m_boxes, ThreadDictionary::make)
    {
        QDir::setCurrent(m_dir.path());
        bench::fillCodeFile(CodeRows, [](int i) {
            if (i <= 2)
                return bench::CodeRow{"CMP", i == 1 ? "PC" : "SRV", "Class", 777};
            if (i == CodeRows)
                return bench::CodeRow{"PRN", "PRN", "Printers", 777};
            return bench::CodeRow{"DVC", "T" + QByteArray::number(i), "Device type", 777};
        });
        fillRegister(FileId::Computers, "CodeID", 40000, [](int i) { return 1 + i % 3; });
        fillRegister(FileId::Devices, "CodeID", 40000, [](int i) { return 3 + i % 57; });
        fillRegister(FileId::Printers, nullptr, 20000, {});
    }
    ~AssetsFolder()
    {
        ThreadDictionary& dictionary = ThreadDictionary::of(m_thread);
        for (FileId id : {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers})
            dictionary.relations(id).close();
        QDir::setCurrent(m_previous);
    }
    ProgramThread& thread() { return m_thread; }
    static QString path(FileId id) { return DataFile(layoutOf(id)).path(); }

private:
    QTemporaryDir m_dir{bench::root() + QStringLiteral("/assets-XXXXXX")};
    QString m_previous;
    ScriptedMessageBoxes m_boxes;
    ProgramThread m_thread;
};

bool recountOurs(ProgramThread& thread)
{
    std::optional<Status> result;
    RecalculateCodeTotals(thread).then([&](Status s) { result = s; });
    while (!result)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result->isOk();
}

// The same passes written straight against SQLite: one transaction on Code,
// each register read once, one read, add and write of a Code row per asset.
class PlainRecount
{
public:
    void run()
    {
        m_code.exec("BEGIN IMMEDIATE");
        m_rows.run([this](sqlite3_stmt* row, int) {
            sqlite3_bind_int64(m_zero, 1, sqlite3_column_int64(row, 0));
            sqlite3_step(m_zero);
            sqlite3_reset(m_zero);
        });
        pass(m_computers, "SELECT CodeID, Cost FROM records",
             [](qint64 code) { return code == 1 || code == 2; });
        pass(m_devices, "SELECT CodeID, Cost FROM records", [](qint64) { return true; });
        pass(m_printers, "SELECT 0, Cost FROM records", nullptr);
        m_code.exec("COMMIT");
    }

private:
    void pass(bench::PlainSqlite& db, const char* sql, const std::function<bool(qint64)>& counts)
    {
        bench::Statement read(db, sql);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const qint64 code = sqlite3_column_int64(read, 0);
            if (counts && !counts(code))
                continue;
            sqlite3_stmt* row = counts ? m_byId : m_printerRow;
            if (counts)
                sqlite3_bind_int64(row, 1, code);
            if (sqlite3_step(row) == SQLITE_ROW) {
                sqlite3_bind_int64(m_write, 1,
                                   sqlite3_column_int64(row, 1) + sqlite3_column_int64(read, 1));
                sqlite3_bind_int64(m_write, 2, sqlite3_column_int64(row, 0));
                sqlite3_step(m_write);
                sqlite3_reset(m_write);
            }
            sqlite3_reset(row);
        }
    }

    bench::PlainSqlite m_code{AssetsFolder::path(FileId::Code)};
    bench::PlainSqlite m_computers{AssetsFolder::path(FileId::Computers)};
    bench::PlainSqlite m_devices{AssetsFolder::path(FileId::Devices)};
    bench::PlainSqlite m_printers{AssetsFolder::path(FileId::Printers)};
    bench::Statement m_rows{m_code, "SELECT rowid FROM records"};
    bench::Statement m_zero{m_code, "UPDATE records SET TotalAmount = 0 WHERE rowid = ?"};
    bench::Statement m_byId{m_code, "SELECT rowid, TotalAmount FROM records WHERE CodeID = ?"};
    bench::Statement m_printerRow{m_code, "SELECT rowid, TotalAmount FROM records WHERE Code = "
                                          "'PRN' COLLATE NOCASE AND CodeType = 'PRN' COLLATE "
                                          "NOCASE"};
    bench::Statement m_write{m_code, "UPDATE records SET TotalAmount = ? WHERE rowid = ?"};
};

void RecountHundredThousandAssets(benchmark::State& state)
{
    AssetsFolder folder;
    PlainRecount plain;
    // Both give no rows to compare: the recount's own tests check its sums.
    bench::compare(
        state,
        [&] {
            if (!recountOurs(folder.thread()))
                state.SkipWithError("the recount failed");
            return 0;
        },
        [&] {
            plain.run();
            return 0;
        });
}

} // namespace

BENCHMARK(RecountHundredThousandAssets)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SumAssetsOnCode)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSqliteSum)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
