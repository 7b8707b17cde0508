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
#include "data/ThreadDictionary.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/LetterScrollBar.h"
#include "registers/equipment/ComputerWindows.h"
#include "support/WindowBench.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using bench::bindText;
using bench::folded;
using bench::Statement;
constexpr int PageRows = 100;

struct ComputersFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-computers-XXXXXX"};
    QString computers() const { return dir.filePath("Data/dbo_computers.tps"); }
    QString staff() const { return dir.filePath("Data/dbo_staff.tps"); }

    explicit ComputersFolder(int rows)
    {
        QDir::setCurrent(dir.path());
        bench::fill(
            FileId::Computers,
            "INSERT INTO records(ComputerID, Comp_ID, _fold_Comp_ID, Description, Status, Model, "
            "Teg_Number, _fold_Teg_Number, Operating_System, Service_Pack, Cost, CodeID) "
            "VALUES (?, ?, ?, ?, 'Active', ?, ?, ?, 'Windows 10', 'SP1', ?, ?)",
            rows, [](sqlite3_stmt* s, int i) {
                const QByteArray comp = "PC" + QByteArray::number(i);
                const QByteArray tag = "T" + QByteArray::number(i % 5000);
                sqlite3_bind_int(s, 1, i);
                bindText(s, 2, comp);
                bindText(s, 3, folded(comp));
                bindText(s, 4, "Desk " + QByteArray::number(i % 977));
                // Models in no order of the ids, with letters of both cases.
                bindText(s, 5,
                         QByteArray(1, char((i * 7919) % 26 + (i % 2 ? 'a' : 'A'))) +
                             QByteArray::number((i * 31) % 1000));
                bindText(s, 6, tag);
                bindText(s, 7, folded(tag));
                sqlite3_bind_int64(s, 8, 10000 + i % 90000); // 100.00 to 999.99
                sqlite3_bind_int(s, 9, i % 10 == 0 ? 2 : 1);
            });
        const int members = rows / 2 + rows / 10;
        bench::fill(FileId::Staff,
                    "INSERT INTO records(ID, FirstName, _fold_FirstName, LastName, _fold_LastName, "
                    "ComputerID) VALUES (?, ?, ?, ?, ?, ?)",
                    members, [rows](sqlite3_stmt* s, int i) {
                        const QByteArray first = "Ann" + QByteArray::number(i);
                        sqlite3_bind_int(s, 1, i);
                        bindText(s, 2, first);
                        bindText(s, 3, folded(first));
                        bindText(s, 4, "Smith");
                        bindText(s, 5, folded("Smith"));
                        // Every second computer, then every tenth a second time.
                        const int computer = i <= rows / 2 ? 2 * i : 10 * (i - rows / 2);
                        sqlite3_bind_int(s, 6, computer);
                    });
    }
};

ComputersFolder& folderOf(int rows)
{
    return bench::folderOf<ComputersFolder>(rows);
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
    bench::PlainSqlite db;
    std::unique_ptr<Statement> first, after, sortedAfter, sortedBefore, total;

    explicit PlainSide(const ComputersFolder& f) : db(f.computers())
    {
        db.attach(f.staff(), "st");
        const QByteArray head = "SELECT c.rowid, c.*, s.* FROM (SELECT rowid, * FROM main.records "
                                "WHERE CodeID = 1 ";
        const QByteArray tail = ") c LEFT JOIN st.records s ON s.ComputerID = c.ComputerID AND "
                                "s.ComputerID <> 0 ";
        first = db.prepare(head + "ORDER BY rowid LIMIT 100" + tail + "ORDER BY c.rowid, s.rowid");
        after = db.prepare(head + "AND rowid > ? ORDER BY rowid LIMIT 100" + tail +
                           "ORDER BY c.rowid, s.rowid");
        sortedAfter = db.prepare(head +
                                 "AND (Model COLLATE NOCASE, rowid) > (?, ?) ORDER BY Model "
                                 "COLLATE NOCASE, rowid LIMIT 100" +
                                 tail + "ORDER BY c.Model COLLATE NOCASE, c.rowid, s.rowid");
        sortedBefore =
            db.prepare(head +
                       "AND (Model COLLATE NOCASE, rowid) < (?, ?) ORDER BY Model "
                       "COLLATE NOCASE DESC, rowid DESC LIMIT 100" +
                       tail + "ORDER BY c.Model COLLATE NOCASE DESC, c.rowid DESC, s.rowid");
        total = db.prepare("SELECT coalesce(sum(Cost), 0) FROM main.records WHERE CodeID = 1");
    }
};

void ComputersFirstPage(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    bench::compareFirstPage(state, side.model, *plain.first);
}

void ComputersPageDown(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    bench::comparePageDown(
        state, side.model, [&] { side.model.resetToStart(); },
        [&](const Record& last) {
            sqlite3_bind_int64(*plain.after, 1, last.position());
            return plain.after->run();
        });
}

// A click on the Model heading of a freshly opened list: the column's
// order taken (off the window's thread) and the list refilled on the
// current (first) computer, with the page before it, as the browse does.
void ComputersHeaderSortClick(benchmark::State& state)
{
    ComputersFolder& folder = folderOf(int(state.range(0)));
    BrowseSide side;
    PlainSide plain(folder);
    std::optional<Record> current;
    bench::compare(
        state,
        [&] {
            side.model.setSort(std::nullopt);
            side.model.resetToStart();
            current = side.model.recordAt(0);
        },
        [&] {
            // The column's order is taken on the list's reading thread, then
            // the refill reads from it.
            side.model.setSort(FieldRef(dbo_comps::Model));
            bool taken = false;
            side.model.takeOrder([&](bool) { taken = true; });
            while (!taken)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            side.model.resetOnRecord(*current);
            return side.model.rowCount();
        },
        [&] {
            const QByteArray model = current->text(dbo_comps::Model).toUtf8();
            int n = 0;
            for (Statement* s : {plain.sortedAfter.get(), plain.sortedBefore.get()}) {
                bindText(*s, 1, model);
                // The page from the current row on, and the page before it.
                sqlite3_bind_int64(*s, 2, current->position() - (s == plain.sortedAfter.get()));
                n += s->run();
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
    bench::compare(
        state, [] {},
        [&] {
            Decimal sum(0, 2);
            bench::check(side.model.view().sum(dbo_comps::Cost, sum));
            ours = sum.scaled();
            return 1;
        },
        [&] { return plain.total->single() == ours ? 1 : 0; });
}

// The computers browse of class 1 as the side panel opens it, on a program
// thread of its own.
struct WindowSide : bench::ListWindow
{
    WindowSide()
    {
        open(QStringLiteral("Computers Information"), [this](ProgramThread& t) {
            return Computers(t, globals, QStringLiteral("Computers"), QStringLiteral("CMP"), 1);
        });
    }
};

using bench::compareWindow;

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
                bindText(*s, 1, model);
                sqlite3_bind_int64(*s, 2, current.position());
                s->run();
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
            plain.first->run();
            plain.total->run();
            count.run();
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
            const qint64 n = count.single();
            sqlite3_bind_int64(at, 1, qint64(share * double(n - 1)));
            at.run();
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
    return bench::runWindowBenchmarks(argc, argv);
}
