// The browse list's reads against the plain SQLite queries that fetch the
// same rows, on a Code file of a thousand and of a million rows: the first
// page, a locator jump and a page down. Each reports its ratio to the plain
// query; the memory benchmark reports how far the resident size grows while
// a list pages through the large file. The control-codes window over the
// large file gives, for a tab change and a locator jump, the longest time
// the event loop stood still (gap_ms) beside the plain SQLite time.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseModel.h"
#include "registers/organisation/Controls_CodesBrowse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <sqlite3.h>

namespace {

using bench::Clock;
constexpr int PageRows = 100;

struct CodeFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-browse-XXXXXX"};
    QString path() const { return dir.filePath("Data/dbo_codes.tps"); }

    explicit CodeFolder(int rows)
    {
        QDir::setCurrent(dir.path());
        bench::fillCodeFile(rows, [](int i) {
            // Categories spread over the alphabet so that a locator lands mid-file.
            return bench::CodeRow{QByteArray(1, char('A' + i % 26)) + char('A' + (i / 26) % 26),
                                  QByteArray::number(i % 997),
                                  "Description " + QByteArray::number(i)};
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

// A program thread with the Code file open and a list over it, as the
// control-codes browse has them.
struct BrowseSide
{
    ScriptedMessageBoxes boxes;
    ProgramThread thread{boxes, ThreadDictionary::make};
    FileManager& file = ThreadDictionary::of(thread).file(FileId::Code);
    BrowseModel model{file,
                      {{"Code ID", dbo_cod::CodeID, "@n-14", 0, Qt::AlignRight, {}},
                       {"Code", dbo_cod::Code, "@s3", 20, Qt::AlignLeft, {}},
                       {"Type", dbo_cod::CodeType, "@s3", 22, Qt::AlignLeft, {}},
                       {"Description", dbo_cod::Description, "@s35", 80, Qt::AlignLeft, {}}}};

    BrowseSide()
    {
        bench::check(file.openNow());
        model.setKey(dbo_cod::KeyCode_Type);
        model.setPageSize(PageRows);
    }
};

// The plain queries for the same rows in the same order.
struct PlainSide
{
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* atOrAfter = nullptr;
    sqlite3_stmt* before = nullptr;
    sqlite3_stmt* after = nullptr;

    explicit PlainSide(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        const char* cols = "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount FROM "
                           "records WHERE (Code <> '' OR CodeType <> '') ";
        prepare(first, QByteArray(cols) + "ORDER BY _fold_Code, _fold_CodeType, rowid LIMIT 100");
        prepare(atOrAfter,
                QByteArray(cols) +
                    "AND (_fold_Code) >= (?) ORDER BY _fold_Code, _fold_CodeType, rowid LIMIT 100");
        prepare(before, QByteArray(cols) + "AND (_fold_Code, _fold_CodeType, rowid) < (?, ?, ?) "
                                           "ORDER BY _fold_Code DESC, _fold_CodeType DESC, "
                                           "rowid DESC LIMIT 100");
        prepare(after, QByteArray(cols) +
                           "AND (_fold_Code, _fold_CodeType, rowid) > (?, ?, ?) ORDER BY "
                           "_fold_Code, _fold_CodeType, rowid LIMIT 100");
    }
    ~PlainSide()
    {
        for (sqlite3_stmt* s : {first, atOrAfter, before, after})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt*& stmt, const QByteArray& sql)
    {
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    }
    // Steps through the rows; leaves the last row's key in `last`.
    int run(sqlite3_stmt* stmt, QByteArray* lastCode = nullptr, QByteArray* lastType = nullptr,
            qint64* lastRow = nullptr)
    {
        int n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            if (lastCode) {
                *lastRow = sqlite3_column_int64(stmt, 0);
                *lastCode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                *lastType = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            }
            ++n;
        }
        sqlite3_reset(stmt);
        return n;
    }
    void bindKey(sqlite3_stmt* stmt, const QByteArray& code, const QByteArray& type, qint64 row)
    {
        // The key compares folded text, as the list does.
        const QByteArray foldedCode = FixedText::fold(QString::fromUtf8(code)).toUtf8();
        const QByteArray foldedType = FixedText::fold(QString::fromUtf8(type)).toUtf8();
        sqlite3_bind_text(stmt, 1, foldedCode.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, foldedType.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, row);
    }
};

void report(benchmark::State& state, double ours, double plain)
{
    state.counters["plain_us"] = 1e6 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

void BrowseFirstPage(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        side.model.resetToStart();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        const int n = plain.run(plain.first);
        base += bench::secondsSince(t);
        if (n != side.model.rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

void BrowseLocatorJump(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    double ours = 0, base = 0;
    const char* letters = "MQTFX";
    int i = 0;
    for (auto _ : state) {
        const QString letter(QChar(letters[i++ % 5]));
        auto t = Clock::now();
        side.model.resetAt({letter});
        const double o = bench::secondsSince(t);
        // The plain side: the page from the letter, then the page before it.
        t = Clock::now();
        sqlite3_bind_text(plain.atOrAfter, 1, FixedText::fold(letter).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        QByteArray code, type;
        qint64 row = 0;
        sqlite3_stmt* s = plain.atOrAfter;
        int n = 0;
        bool firstRow = true;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            if (firstRow) {
                row = sqlite3_column_int64(s, 0);
                code = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                type = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
                firstRow = false;
            }
            ++n;
        }
        sqlite3_reset(s);
        plain.bindKey(plain.before, code, type, row);
        n += plain.run(plain.before);
        base += bench::secondsSince(t);
        if (n != side.model.rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

void BrowsePageDown(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    double ours = 0, base = 0;
    for (auto _ : state) {
        side.model.resetToStart();
        const Record& last = side.model.recordAt(side.model.rowCount() - 1);
        const QByteArray code = last.text(dbo_cod::Code).toUtf8();
        const QByteArray type = last.text(dbo_cod::CodeType).toUtf8();
        const qint64 row = last.position();
        auto t = Clock::now();
        side.model.fetchMore();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        plain.bindKey(plain.after, code, type, row);
        const int n = plain.run(plain.after);
        base += bench::secondsSince(t);
        if (n + PageRows != side.model.rowCount())
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
}

qint64 residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0;
}

// Pages down 2,000 times (200,000 rows) and jumps around; the list keeps a
// window of rows, so the resident size stays near that of the empty list.
void BrowseMemoryWhilePaging(benchmark::State& state)
{
    folderOf(int(state.range(0)));
    for (auto _ : state) {
        BrowseSide side;
        side.model.resetToStart();
        const qint64 start = residentKb();
        qint64 peak = start;
        for (int i = 0; i < 2000; ++i) {
            side.model.fetchMore();
            if (i % 100 == 0) {
                side.model.resetAt({QString(QChar(u'A' + i / 100))});
                peak = std::max(peak, residentKb());
            }
        }
        peak = std::max(peak, residentKb());
        state.counters["rss_growth_kb"] = double(peak - start);
        state.counters["rows_held"] = side.model.rowCount();
    }
}

// The scroll thumb of a row halfway down the file right after a refill (the
// one count a refill costs; later rows are placed from it), against the
// plain count of the rows before its key.
void BrowseThumbOfRow(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    sqlite3_stmt* before = nullptr;
    plain.prepare(before, "SELECT count(*) FROM records WHERE (Code <> '' OR CodeType <> '') "
                          "AND (_fold_Code, _fold_CodeType, rowid) < (?, ?, ?)");
    side.model.resetAt({QStringLiteral("M")});
    const int row = side.model.rowCount() / 2;
    const Record r = side.model.recordAt(row);
    const QByteArray code = r.text(dbo_cod::Code).toUtf8();
    const QByteArray type = r.text(dbo_cod::CodeType).toUtf8();
    double ours = 0, base = 0;
    for (auto _ : state) {
        side.model.resetAt({QStringLiteral("M")});
        auto t = Clock::now();
        benchmark::DoNotOptimize(side.model.fractionBefore(row));
        const double o = bench::secondsSince(t);
        t = Clock::now();
        plain.bindKey(before, code, type, r.position());
        sqlite3_step(before);
        benchmark::DoNotOptimize(sqlite3_column_int64(before, 0));
        sqlite3_reset(before);
        base += bench::secondsSince(t);
        state.SetIterationTime(o);
        ours += o;
    }
    sqlite3_finalize(before);
    report(state, ours, base);
}

// A thumb let go at a share of the file: the list refilled on that row,
// against the plain query for the row at that offset and a page after it.
void BrowseSeekToFraction(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    sqlite3_stmt* at = nullptr;
    plain.prepare(at, "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount FROM "
                      "records WHERE (Code <> '' OR CodeType <> '') ORDER BY _fold_Code, "
                      "_fold_CodeType, rowid LIMIT 200 OFFSET ?");
    const double shares[] = {0.25, 0.5, 0.75};
    double ours = 0, base = 0;
    int i = 0;
    for (auto _ : state) {
        const double share = shares[i++ % 3];
        auto t = Clock::now();
        side.model.resetAtFraction(share);
        const double o = bench::secondsSince(t);
        t = Clock::now();
        sqlite3_bind_int64(at, 1, qint64(share * (state.range(0) - 1)) - PageRows);
        plain.run(at);
        base += bench::secondsSince(t);
        state.SetIterationTime(o);
        ours += o;
    }
    sqlite3_finalize(at);
    report(state, ours, base);
}

struct CodesWindow : bench::ListWindow
{
    CodesWindow()
    {
        open(QStringLiteral("Code Parameters"),
             [this](ProgramThread& t) { return Controls_Codes(t, globals); });
    }
};

// Runs `sql` once on the Code file, reading every column of every row.
void plainRun(const CodeFolder& folder, const QByteArray& sql, const QByteArray& text = {})
{
    sqlite3* db = nullptr;
    sqlite3_open(folder.path().toUtf8().constData(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    if (!text.isEmpty())
        sqlite3_bind_text(s, 1, text.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// From the first tab to "&2) KeyCodeType", refilled on the current code.
void CodesWindowTabChange(benchmark::State& state)
{
    const CodeFolder& folder = folderOf(int(state.range(0)));
    CodesWindow side;
    int tab = 0;
    bench::compareWindow(
        state, side, [] {}, [&] { side.list->setSortOrder(tab = 1 - tab); },
        [&] {
            plainRun(folder, "SELECT rowid, * FROM records WHERE CodeType <> '' AND Description <> "
                             "'' ORDER BY _fold_CodeType, _fold_Description, rowid LIMIT 100");
        });
}

// A typed letter on the first tab: the page there and the one before it.
void CodesWindowLocatorJump(benchmark::State& state)
{
    const CodeFolder& folder = folderOf(int(state.range(0)));
    CodesWindow side;
    const char* letters = "MQTFS";
    int i = 0;
    bench::compareWindow(
        state, side, [] {}, [&] { side.list->locate(QString(QChar(letters[i % 5]))); },
        [&] {
            const QByteArray letter = QByteArray(1, char(letters[i++ % 5])).toLower();
            plainRun(folder,
                     "SELECT rowid, * FROM records WHERE Code <> '' AND CodeType <> '' AND "
                     "_fold_Code >= ? ORDER BY _fold_Code, "
                     "_fold_CodeType, rowid LIMIT 100",
                     letter);
            plainRun(folder,
                     "SELECT rowid, * FROM records WHERE Code <> '' AND CodeType <> '' AND "
                     "_fold_Code < ? ORDER BY _fold_Code "
                     "DESC, _fold_CodeType DESC, rowid DESC LIMIT 100",
                     letter);
        });
}

BENCHMARK(CodesWindowTabChange)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CodesWindowLocatorJump)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BrowseThumbOfRow)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowseSeekToFraction)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BrowseFirstPage)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowseLocatorJump)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowsePageDown)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowseMemoryWhilePaging)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
