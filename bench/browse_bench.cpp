// The browse list's reads against the plain SQLite queries that fetch the
// same rows, on a Code file of a thousand and of a million rows: the first
// page, a locator jump and a page down. Each reports its ratio to the plain
// query; the memory benchmark reports how far the resident size grows while
// a list pages through the large file. The control-codes window over the
// large file gives, for a tab change and a locator jump, the longest time
// the event loop stood still (gap_ms) beside the plain SQLite time.
#include "data/ThreadDictionary.h"
#include "platform/values/FixedText.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/BrowseProcedure.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "support/WindowBench.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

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
    return bench::folderOf<CodeFolder>(rows);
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
    bench::PlainSqlite db;
    std::unique_ptr<bench::Statement> first, atOrAfter, before, after;

    explicit PlainSide(const QString& path) : db(path)
    {
        const QByteArray cols = "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount "
                                "FROM records WHERE (Code <> '' OR CodeType <> '') ";
        first = db.prepare(cols + "ORDER BY _fold_Code, _fold_CodeType, rowid LIMIT 100");
        atOrAfter = db.prepare(
            cols + "AND (_fold_Code) >= (?) ORDER BY _fold_Code, _fold_CodeType, rowid LIMIT 100");
        before = db.prepare(cols + "AND (_fold_Code, _fold_CodeType, rowid) < (?, ?, ?) "
                                   "ORDER BY _fold_Code DESC, _fold_CodeType DESC, "
                                   "rowid DESC LIMIT 100");
        after = db.prepare(cols + "AND (_fold_Code, _fold_CodeType, rowid) > (?, ?, ?) ORDER BY "
                                  "_fold_Code, _fold_CodeType, rowid LIMIT 100");
    }
    // Binds a row's key: the key compares folded text, as the list does.
    static void bindKey(sqlite3_stmt* stmt, const QByteArray& code, const QByteArray& type,
                        qint64 row)
    {
        bench::bindText(stmt, 1, bench::folded(code));
        bench::bindText(stmt, 2, bench::folded(type));
        sqlite3_bind_int64(stmt, 3, row);
    }
};

void BrowseFirstPage(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    bench::compareFirstPage(state, side.model, *plain.first);
}

void BrowseLocatorJump(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    bench::compareLocatorJump(state, side.model, "MQTFX", [&](const QByteArray& letter) {
        // The page from the letter, then the page before it.
        bench::bindText(*plain.atOrAfter, 1, letter);
        bench::Kept kept({2, 3}); // the code and its type
        const int n = kept.run(*plain.atOrAfter);
        PlainSide::bindKey(*plain.before, kept.firstTexts[0], kept.firstTexts[1], kept.firstKey);
        return n + plain.before->run();
    });
}

void BrowsePageDown(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    bench::comparePageDown(
        state, side.model, [&] { side.model.resetToStart(); },
        [&](const Record& last) {
            PlainSide::bindKey(*plain.after, last.text(dbo_cod::Code).toUtf8(),
                               last.text(dbo_cod::CodeType).toUtf8(), last.position());
            return plain.after->run();
        });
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
    bench::Statement before(plain.db,
                            "SELECT count(*) FROM records WHERE (Code <> '' OR CodeType <> '') "
                            "AND (_fold_Code, _fold_CodeType, rowid) < (?, ?, ?)");
    side.model.resetAt({QStringLiteral("M")});
    const int row = side.model.rowCount() / 2;
    const Record r = side.model.recordAt(row);
    const QByteArray code = r.text(dbo_cod::Code).toUtf8();
    const QByteArray type = r.text(dbo_cod::CodeType).toUtf8();
    bench::compare(
        state, [&] { side.model.resetAt({QStringLiteral("M")}); },
        [&] {
            benchmark::DoNotOptimize(side.model.fractionBefore(row));
            return 1;
        },
        [&] {
            PlainSide::bindKey(before, code, type, r.position());
            benchmark::DoNotOptimize(before.single());
            return 1;
        });
}

// A thumb let go at a share of the file: the list refilled on that row,
// against the plain query for the row at that offset and a page after it.
void BrowseSeekToFraction(benchmark::State& state)
{
    CodeFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder.path());
    bench::Statement at(plain.db,
                        "SELECT rowid, CodeID, Code, CodeType, Description, TotalAmount FROM "
                        "records WHERE (Code <> '' OR CodeType <> '') ORDER BY _fold_Code, "
                        "_fold_CodeType, rowid LIMIT 200 OFFSET ?");
    const double shares[] = {0.25, 0.5, 0.75};
    int i = 0;
    double share = 0;
    // The rows are not compared: the list holds the page before the share too.
    bench::compare(
        state, [&] { share = shares[i++ % 3]; },
        [&] {
            side.model.resetAtFraction(share);
            return 0;
        },
        [&] {
            sqlite3_bind_int64(at, 1, qint64(share * double(state.range(0) - 1)) - PageRows);
            at.run();
            return 0;
        });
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
    bench::PlainSqlite db(folder.path());
    db.run(sql, text.isEmpty() ? std::vector<QByteArray>{} : std::vector<QByteArray>{text});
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
    bench::compareWindowLocatorJump(state, side, [&](const QByteArray& letter) {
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
