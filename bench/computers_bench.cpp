// The computers browse against plain SQLite fetching the same rows, on a
// Computers file of a thousand and of a million computers with the staff
// joined (every second computer held by a staff member, every tenth by two):
// the first page, a page down, a click on the Model heading (the list
// sorted by that column and refilled on the current computer), and the
// header total over the class against the plain aggregate. Each reports
// its ratio to the plain side. The window benchmarks run the real browse
// and give, for each action, the longest time the event loop stood still
// (gap_ms) while the action ran to its end in the background, beside the
// time plain SQLite needs for the same reads (plain_ms).
#include "BenchSupport.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/LetterScrollBar.h"
#include "registers/equipment/ComputerWindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

namespace {

using bench::Clock;
constexpr int PageRows = 100;

struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
};

// Fills a data file of the current folder through plain SQLite in one
// transaction: `bind` sets the statement's values for row i (1-based).
void fill(FileId id, const char* insert, int rows,
          const std::function<void(sqlite3_stmt*, int)>& bind)
{
    DataFile file(layoutOf(id));
    bench::check(file.create());
    sqlite3* db = nullptr;
    sqlite3_open(file.path().toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        Statement s(db, insert);
        for (int i = 1; i <= rows; ++i) {
            bind(s.stmt, i);
            sqlite3_step(s.stmt);
            sqlite3_reset(s.stmt);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void text(sqlite3_stmt* s, int column, const QByteArray& value)
{
    sqlite3_bind_text(s, column, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

struct ComputersFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-computers-XXXXXX"};
    QString computers() const { return dir.filePath("Data/dbo_computers.tps"); }
    QString staff() const { return dir.filePath("Data/dbo_staff.tps"); }

    explicit ComputersFolder(int rows)
    {
        QDir::setCurrent(dir.path());
        fill(FileId::Computers,
             "INSERT INTO records(ComputerID, Comp_ID, _fold_Comp_ID, Description, Status, Model, "
             "Teg_Number, _fold_Teg_Number, Operating_System, Service_Pack, Cost, CodeID) "
             "VALUES (?, ?, ?, ?, 'Active', ?, ?, ?, 'Windows 10', 'SP1', ?, ?)",
             rows, [](sqlite3_stmt* s, int i) {
                 const QByteArray comp = "PC" + QByteArray::number(i);
                 const QByteArray tag = "T" + QByteArray::number(i % 5000);
                 sqlite3_bind_int(s, 1, i);
                 text(s, 2, comp);
                 text(s, 3, FixedText::fold(QString::fromUtf8(comp)).toUtf8());
                 text(s, 4, "Desk " + QByteArray::number(i % 977));
                 // Models in no order of the ids, with letters of both cases.
                 text(s, 5,
                      QByteArray(1, char((i * 7919) % 26 + (i % 2 ? 'a' : 'A'))) +
                          QByteArray::number((i * 31) % 1000));
                 text(s, 6, tag);
                 text(s, 7, FixedText::fold(QString::fromUtf8(tag)).toUtf8());
                 sqlite3_bind_int64(s, 8, 10000 + i % 90000); // 100.00 to 999.99
                 sqlite3_bind_int(s, 9, i % 10 == 0 ? 2 : 1);
             });
        const int members = rows / 2 + rows / 10;
        fill(FileId::Staff,
             "INSERT INTO records(ID, FirstName, _fold_FirstName, LastName, _fold_LastName, "
             "ComputerID) VALUES (?, ?, ?, ?, ?, ?)",
             members, [rows](sqlite3_stmt* s, int i) {
                 const QByteArray first = "Ann" + QByteArray::number(i);
                 sqlite3_bind_int(s, 1, i);
                 text(s, 2, first);
                 text(s, 3, FixedText::fold(QString::fromUtf8(first)).toUtf8());
                 text(s, 4, "Smith");
                 text(s, 5, FixedText::fold(QStringLiteral("Smith")).toUtf8());
                 // Every second computer, then every tenth a second time.
                 const int computer = i <= rows / 2 ? 2 * i : 10 * (i - rows / 2);
                 sqlite3_bind_int(s, 6, computer);
             });
    }
};

ComputersFolder& folderOf(int rows)
{
    static std::map<int, std::unique_ptr<ComputersFolder>> made;
    auto& f = made[rows];
    if (!f)
        f = std::make_unique<ComputersFolder>(rows);
    QDir::setCurrent(f->dir.path());
    return *f;
}

// The list of the computers class with the staff joined, as the browse has it.
struct BrowseSide
{
    ScriptedMessageBoxes boxes;
    ProgramThread thread{boxes, ThreadDictionary::make};
    FileManager& file = ThreadDictionary::of(thread).file(FileId::Computers);
    FileManager& staff = ThreadDictionary::of(thread).file(FileId::Staff);
    BrowseModel model{
        file,
        {{"ID", dbo_comps::ComputerID, "@n04", 30, Qt::AlignLeft, 0},
         {"Comp Id#", dbo_comps::Comp_ID, "@s20", 35, Qt::AlignLeft, 0},
         {"Description", dbo_comps::Description, "@s20", 50, Qt::AlignLeft, 0},
         {"Status", dbo_comps::Status, "@s20", 26, Qt::AlignLeft, 0},
         {"Model", dbo_comps::Model, "@s20", 71, Qt::AlignLeft, 0},
         {"Teg Number", dbo_comps::Teg_Number, "@s20", 55, Qt::AlignLeft, 0},
         {"Operating System(OS)", dbo_comps::Operating_System, "@s20", 76, Qt::AlignLeft, 0},
         {"Service Pack(SP)", dbo_comps::Service_Pack, "@s20", 63, Qt::AlignLeft, 0},
         {"Cost", dbo_comps::Cost, "@N$-10.2", 40, Qt::AlignRight, 0}}};

    BrowseSide()
    {
        bench::check(file.openNow());
        bench::check(staff.openNow());
        View::Join join;
        join.file = &staff;
        join.key = dbo_sta::KeyComputerID;
        join.links = {{dbo_comps::ComputerID, dbo_sta::ComputerID}};
        model.view().addJoin(join);
        model.setFilter(Filter::equal(dbo_comps::CodeID, 1));
        model.setPageSize(PageRows);
    }
};

// The same rows through plain SQL: the page of computers, then each one's
// staff members in the order of their key, as one joined query.
struct PlainSide
{
    sqlite3* db = nullptr;
    std::unique_ptr<Statement> first, after, sortedAfter, sortedBefore, total;

    explicit PlainSide(const ComputersFolder& f)
    {
        sqlite3_open(f.computers().toUtf8().constData(), &db);
        const QByteArray attach = "ATTACH '" + f.staff().toUtf8() + "' AS st";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        const QByteArray head = "SELECT c.rowid, c.*, s.* FROM (SELECT rowid, * FROM main.records "
                                "WHERE CodeID = 1 ";
        const QByteArray tail = ") c LEFT JOIN st.records s ON s.ComputerID = c.ComputerID AND "
                                "s.ComputerID <> 0 ";
        first = make(head + "ORDER BY rowid LIMIT 100" + tail + "ORDER BY c.rowid, s.rowid");
        after = make(head + "AND rowid > ? ORDER BY rowid LIMIT 100" + tail +
                     "ORDER BY c.rowid, s.rowid");
        sortedAfter = make(head +
                           "AND (Model COLLATE NOCASE, rowid) > (?, ?) ORDER BY Model "
                           "COLLATE NOCASE, rowid LIMIT 100" +
                           tail + "ORDER BY c.Model COLLATE NOCASE, c.rowid, s.rowid");
        sortedBefore = make(head +
                            "AND (Model COLLATE NOCASE, rowid) < (?, ?) ORDER BY Model "
                            "COLLATE NOCASE DESC, rowid DESC LIMIT 100" +
                            tail + "ORDER BY c.Model COLLATE NOCASE DESC, c.rowid DESC, s.rowid");
        total = make("SELECT coalesce(sum(Cost), 0) FROM main.records WHERE CodeID = 1");
    }
    ~PlainSide()
    {
        first.reset();
        after.reset();
        sortedAfter.reset();
        sortedBefore.reset();
        total.reset();
        sqlite3_close(db);
    }
    std::unique_ptr<Statement> make(const QByteArray& sql)
    {
        return std::make_unique<Statement>(db, sql.constData());
    }
    // Steps through the rows, reading each column; returns their number.
    int run(Statement& s)
    {
        int n = 0;
        while (sqlite3_step(s.stmt) == SQLITE_ROW) {
            for (int c = 0, cols = sqlite3_column_count(s.stmt); c < cols; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s.stmt, c));
            ++n;
        }
        sqlite3_reset(s.stmt);
        return n;
    }
};

// Times one step of the list and the plain step that reads the same rows,
// once per iteration after `prepare`; each returns how many rows it gave,
// and a difference ends the run with an error. Reports the plain time and
// the ratio.
void compare(benchmark::State& state, const std::function<void()>& prepare,
             const std::function<int()>& ours, const std::function<int()>& plain)
{
    double oursTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        prepare();
        auto t = Clock::now();
        const int listed = ours();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        const int read = plain();
        plainTotal += bench::secondsSince(t);
        if (listed != read)
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        oursTotal += o;
    }
    state.counters["plain_us"] = 1e6 * plainTotal / double(state.iterations());
    state.counters["ratio"] = oursTotal / plainTotal;
}

void ComputersFirstPage(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    compare(
        state, [] {},
        [&] {
            side.model.resetToStart();
            return side.model.rowCount();
        },
        [&] { return plain.run(*plain.first); });
}

void ComputersPageDown(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    int before = 0;
    qint64 last = 0;
    compare(
        state,
        [&] {
            side.model.resetToStart();
            before = side.model.rowCount();
            last = side.model.recordAt(before - 1).position();
        },
        [&] {
            side.model.fetchMore();
            return side.model.rowCount() - before;
        },
        [&] {
            sqlite3_bind_int64(plain.after->stmt, 1, last);
            return plain.run(*plain.after);
        });
}

// A click on the Model heading of a freshly opened list: sorted by the
// column and refilled on the current (first) computer, with the page
// before it, as the browse does.
void ComputersHeaderSortClick(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    std::optional<Record> current;
    compare(
        state,
        [&] {
            side.model.setSort(std::nullopt);
            side.model.resetToStart();
            current = side.model.recordAt(0);
        },
        [&] {
            side.model.setSort(FieldRef(dbo_comps::Model));
            side.model.resetOnRecord(*current);
            return side.model.rowCount();
        },
        [&] {
            const QByteArray model = current->text(dbo_comps::Model).toUtf8();
            int n = 0;
            for (Statement* s : {plain.sortedAfter.get(), plain.sortedBefore.get()}) {
                text(s->stmt, 1, model);
                // The page from the current row on, and the page before it.
                sqlite3_bind_int64(s->stmt, 2,
                                   current->position() - (s == plain.sortedAfter.get()));
                n += plain.run(*s);
            }
            return n;
        });
}

// The header total: the class's costs summed by one aggregate query; the
// two sums must agree.
void ComputersHeaderTotal(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    qint64 ours = 0;
    compare(
        state, [] {},
        [&] {
            Decimal sum(0, 2);
            bench::check(side.model.view().sum(dbo_comps::Cost, sum));
            ours = sum.scaled();
            return 1;
        },
        [&] {
            sqlite3_step(plain.total->stmt);
            const qint64 sum = sqlite3_column_int64(plain.total->stmt, 0);
            sqlite3_reset(plain.total->stmt);
            return sum == ours ? 1 : 0;
        });
}

// The computers browse of class 1 as the side panel opens it, on a program
// thread of its own; closed when the bench is done with it.
struct WindowSide
{
    ScriptedMessageBoxes boxes;
    Globals globals;
    BrowseProcedure* list = nullptr;

    WindowSide()
    {
        ProgramThread::start(boxes, ThreadDictionary::make, [this](ProgramThread& t) {
            return Computers(t, globals, QStringLiteral("Computers"), QStringLiteral("CMP"), 1);
        });
        for (int i = 0; i < 2000 && !list; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QLatin1String("Computers Information"))
                    list = dynamic_cast<BrowseProcedure*>(WindowProcedure::of(w));
        }
        if (!list)
            std::abort();
        settle();
    }
    ~WindowSide()
    {
        list->closeList();
        while (ProgramThread::running() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool settled() const
    {
        return !list->isStepping() && list->model()->background().pending() == 0;
    }
    void settle() const
    {
        while (!settled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs `action`, then the event loop until the list has settled; gives
    // the longest stretch in ms between two turns of the event loop, the
    // action's own time included, and in `wall` the time to the end.
    double longestGapMs(const std::function<void()>& action, double& wall) const
    {
        QElapsedTimer since, all;
        qint64 longest = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, since.nsecsElapsed());
            since.restart();
        });
        beat.start();
        all.start();
        since.start();
        action();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (settled())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        longest = std::max(longest, since.nsecsElapsed());
        wall = all.nsecsElapsed() / 1e9;
        return longest / 1e6;
    }
};

// Times one window action per iteration (after `prepare`, untimed) against
// the plain reads it stands for; reports the longest gap of all iterations.
void compareWindow(benchmark::State& state, WindowSide& side, const std::function<void()>& prepare,
                   const std::function<void()>& action, const std::function<void()>& plain)
{
    double gap = 0, plainTotal = 0;
    for (auto _ : state) {
        prepare();
        side.settle();
        double wall = 0;
        gap = std::max(gap, side.longestGapMs(action, wall));
        state.SetIterationTime(wall);
        const auto t = Clock::now();
        plain();
        plainTotal += bench::secondsSince(t);
    }
    state.counters["gap_ms"] = gap;
    state.counters["plain_ms"] = 1e3 * plainTotal / double(state.iterations());
}

// The click on the Model heading, from record order, and a second one that
// reverses it; plain SQLite sorts for the page at the current row and the
// page before it, as the list's reads did before.
void ComputersWindowHeaderSort(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    const bool reverse = state.range(1) != 0;
    WindowSide side;
    PlainSide plain(folder);
    compareWindow(
        state, side,
        [&] {
            side.list->setSortOrder(0);
            if (reverse) {
                side.list->sortByColumn(2);
                side.settle();
            }
        },
        [&] { side.list->sortByColumn(2); },
        [&] {
            const Record current = side.list->model()->recordAt(0);
            const QByteArray model = current.text(dbo_comps::Model).toUtf8();
            for (Statement* s : {plain.sortedAfter.get(), plain.sortedBefore.get()}) {
                text(s->stmt, 1, model);
                sqlite3_bind_int64(s->stmt, 2, current.position());
                plain.run(*s);
            }
        });
}

// A refill from the start (Ctrl+Home): the first page, the header total
// over the class and the count that places the thumb, against the plain
// first page, sum and count.
void ComputersWindowRefillTotalAndThumb(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    WindowSide side;
    PlainSide plain(folder);
    Statement count(plain.db, "SELECT count(*) FROM main.records WHERE CodeID = 1");
    compareWindow(
        state, side, [] {},
        [&] {
            QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
            QCoreApplication::sendEvent(side.list->list(), &home);
        },
        [&] {
            plain.run(*plain.first);
            plain.run(*plain.total);
            plain.run(count);
        });
}

// The thumb let go in the middle of the file: the row at that share of the
// list, against the plain count and the read of the row at that offset.
void ComputersWindowThumbSeek(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    WindowSide side;
    PlainSide plain(folder);
    Statement count(plain.db, "SELECT count(*) FROM main.records WHERE CodeID = 1");
    Statement at(plain.db, "SELECT rowid, * FROM main.records WHERE CodeID = 1 ORDER BY rowid "
                           "LIMIT 1 OFFSET ?");
    double share = 0.3;
    compareWindow(
        state, side, [&] { share = share > 0.5 ? 0.3 : share + 0.25; },
        [&] { emit side.list->letterBar()->fractionChosen(share); },
        [&] {
            sqlite3_step(count.stmt);
            const qint64 n = sqlite3_column_int64(count.stmt, 0);
            sqlite3_reset(count.stmt);
            sqlite3_bind_int64(at.stmt, 1, qint64(share * double(n - 1)));
            plain.run(at);
        });
}

BENCHMARK(ComputersWindowHeaderSort)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ComputersWindowRefillTotalAndThumb)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ComputersWindowThumbSeek)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ComputersFirstPage)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputersPageDown)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputersHeaderSortClick)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ComputersHeaderTotal)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
