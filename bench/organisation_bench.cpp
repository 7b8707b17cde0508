// The organisation registers' lists against the plain SQLite queries that
// fetch the same rows, in the same run: the staff browse over 100,000
// members joined to their computers (open, page down, a locator jump on the
// last-name tab), and the departments window with 10,000 departments and
// 100,000 sub-departments (open, page down, a jump by id, and the switch of
// highlighted department, which refills the sub-departments list). Each
// reports its ratio to the plain queries. The staff window over 1,000,000
// members gives, for each of its actions (a tab change, a locator jump, a
// sort by a heading no key holds, a thumb seek), the longest time the event
// loop stood still (gap_ms) beside the plain SQLite time of its reads.
#include "data/ThreadDictionary.h"
#include "platform/values/FixedText.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/LetterScrollBar.h"
#include "registers/organisation/StaffBrowse.h"
#include "support/WindowBench.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using bench::Statement;
constexpr int PageRows = 100;
constexpr int StaffRows = 100000;
constexpr int StaffMillion = 1000000;
constexpr int ComputerRows = 20000;
constexpr int DepartmentRows = 10000;
constexpr int SubRows = 100000;

const char* const LastNames[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fox",   "Green",
                                 "Hall",  "Irwin", "Jones", "King",  "Lewis", "Moore", "Nash",
                                 "Owen",  "Price", "Quinn", "Reed",  "Smith", "Turner"};

// A folder of `staffRows` staff members and the computers they hold (every
// fifth member none), with the departments and their sub-departments.
struct Folder
{
    QTemporaryDir dir{bench::root() + "/velmora-org-XXXXXX"};
    explicit Folder(int staffRows)
    {
        QDir::setCurrent(dir.path());
        bench::fillFields(FileId::Computers, ComputerRows, [](int r, int f) -> QVariant {
            switch (dbo_comps::Field(f)) {
            case dbo_comps::ComputerID:
                return r;
            case dbo_comps::Comp_ID:
                return QStringLiteral("PC-%1").arg(r);
            case dbo_comps::Description:
                return QStringLiteral("Desktop %1").arg(r % 50);
            case dbo_comps::Model:
                return QStringLiteral("Model %1").arg(r % 30);
            case dbo_comps::CodeID:
                return 1;
            default:
                return isText(layoutOf(FileId::Computers).fields[size_t(f)].type) ? QVariant("")
                                                                                  : 0;
            }
        });
        bench::fillFields(FileId::Staff, staffRows, [staffRows](int r, int f) -> QVariant {
            switch (dbo_sta::Field(f)) {
            case dbo_sta::ID:
            case dbo_sta::StaffID:
                return r;
            case dbo_sta::FirstName:
                return QStringLiteral("First%1").arg(r % 997);
            case dbo_sta::LastName:
                return QString::fromLatin1(LastNames[r % 20]) + QString::number(r);
            case dbo_sta::UserName: // in no order of the ids
                return QStringLiteral("user%1").arg((qint64(r) * 7919) % staffRows);
            case dbo_sta::Department:
                return QStringLiteral("Department %1").arg(r % 100);
            case dbo_sta::DepartmentID:
                return 1 + r % 100;
            case dbo_sta::ComputerID:
                return r % 5 == 0 ? 0 : 1 + r % ComputerRows;
            default:
                return isText(layoutOf(FileId::Staff).fields[size_t(f)].type) ? QVariant("") : 0;
            }
        });
        bench::fillFields(FileId::Department, DepartmentRows, [](int r, int f) -> QVariant {
            return f == 0 ? QVariant(r) : QVariant(QStringLiteral("Department %1").arg(r));
        });
        bench::fillFields(FileId::Sub_Depts, SubRows, [](int r, int f) -> QVariant {
            switch (dbo_sub::Field(f)) {
            case dbo_sub::SubDeptID:
                return r;
            case dbo_sub::Sub_Department:
                return QStringLiteral("Sub %1").arg(r);
            case dbo_sub::DepartmentID:
                return 1 + (r * 7919) % DepartmentRows;
            }
            return 0;
        });
    }
    QString path(FileId id) const
    {
        QDir::setCurrent(dir.path());
        return QFileInfo(DataFile(layoutOf(id)).path()).absoluteFilePath();
    }
};

Folder& folder(int staffRows = StaffRows)
{
    return bench::folderOf<Folder>(staffRows);
}

// A program thread with the lists' files open, as the windows have them.
struct Side
{
    ScriptedMessageBoxes boxes;
    ProgramThread thread{boxes, ThreadDictionary::make};
    ThreadDictionary& dict = ThreadDictionary::of(thread);
    BrowseModel staff{dict.file(FileId::Staff),
                      {{"Staff ID", dbo_sta::StaffID, "@n03", 26, Qt::AlignCenter, 0},
                       {"First Name", dbo_sta::FirstName, "@s20", 50, Qt::AlignLeft, 0},
                       {"Last Name", dbo_sta::LastName, "@s20", 45, Qt::AlignLeft, 0},
                       {"Department", dbo_sta::Department, "@s30", 60, Qt::AlignLeft, 0},
                       {"Description", dbo_comps::Description, "@s20", 0, Qt::AlignLeft, 1},
                       {"Model", dbo_comps::Model, "@s20", 0, Qt::AlignLeft, 1}}};
    BrowseModel departments{dict.file(FileId::Department),
                            {{"Dept ID", dbo_dep::DepartmentID, "@n03", 28, Qt::AlignCenter, 0},
                             {"Department", dbo_dep::Department, "@s35", 80, Qt::AlignLeft, 0}}};
    BrowseModel subs{dict.file(FileId::Sub_Depts),
                     {{"Sub Dept ID", dbo_sub::SubDeptID, "@n03", 44, Qt::AlignCenter, 0},
                      {"Sub Department", dbo_sub::Sub_Department, "@s20", 80, Qt::AlignLeft, 0}}};

    Side()
    {
        for (FileId id : {FileId::Staff, FileId::Computers, FileId::Department, FileId::Sub_Depts})
            bench::check(dict.file(id).openNow());
        View::Join join;
        join.file = &dict.file(FileId::Computers);
        join.key = dbo_comps::KeyComputerID;
        join.links = {{dbo_sta::ComputerID, dbo_comps::ComputerID}};
        join.kind = View::Join::Kind::Outer;
        join.firstOnly = true;
        // As the staff browse reads them: only the shown columns of the computer.
        join.fields = {dbo_comps::Description, dbo_comps::Model, dbo_comps::ComputerID};
        staff.view().addJoin(join);
        staff.setKey(dbo_sta::KeyPrimaryID);
        departments.setKey(dbo_dep::KeyDepartmentID);
        subs.setKey(dbo_sub::KeyDepartmentID);
        for (BrowseModel* m : {&staff, &departments, &subs})
            m->setPageSize(PageRows);
    }
};

// The plain side: one connection with the four files attached.
struct Plain : bench::PlainSqlite
{
    explicit Plain(Folder& f) : PlainSqlite(f.path(FileId::Staff))
    {
        attach(f.path(FileId::Computers), "comps");
        attach(f.path(FileId::Department), "dep");
        attach(f.path(FileId::Sub_Depts), "sub");
    }
};

const char* const StaffColumns =
    "SELECT s.rowid, s.StaffID, s.FirstName, s.LastName, s.Department, s.SubDepartment, "
    "s.UserName, s.Email, s.Building, s.Location, s.DepartmentID, s.ComputerID, "
    "c.Description, c.Model, c.ComputerID FROM main.records s LEFT JOIN comps.records c "
    "ON c.ComputerID = s.ComputerID AND c.ComputerID <> 0 ";

void StaffOpen(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    Statement first(plain, QByteArray(StaffColumns) + "ORDER BY s.rowid LIMIT 100");
    bench::compare(
        state, [&] { return side.staff.resetToStart(), side.staff.rowCount(); },
        [&] { return first.run(); });
}

void StaffPageDown(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    Statement after(plain,
                    QByteArray(StaffColumns) + "WHERE s.rowid > ? ORDER BY s.rowid LIMIT 100");
    int page = 0;
    bench::comparePageDown(
        state, side.staff,
        [&] {
            // Somewhere in the file, then one page further down.
            side.staff.resetAt({QVariant(qint64(1 + (page++ * 997) % (StaffRows - 300)))});
        },
        [&](const Record& last) {
            sqlite3_bind_int64(after, 1, last.number(dbo_sta::ID));
            return after.run();
        });
}

// The last-name tab: a typed letter refills the list from the first name at
// or after it (the page there and the one before it).
void StaffLocatorJump(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    side.staff.setKey(dbo_sta::KeyLastName);
    Plain plain(f);
    Statement from(plain, QByteArray(StaffColumns) +
                              "WHERE s.LastName <> '' AND s._fold_LastName >= ? "
                              "ORDER BY s._fold_LastName, s.rowid LIMIT 100");
    Statement before(plain, QByteArray(StaffColumns) +
                                "WHERE s.LastName <> '' AND (s._fold_LastName, s.rowid) < "
                                "(?, ?) ORDER BY s._fold_LastName DESC, s.rowid DESC LIMIT 100");
    bench::compareLocatorJump(state, side.staff, "MQTFS", [&](const QByteArray& letter) {
        bench::bindText(from, 1, letter);
        bench::Kept kept({3}); // the last name
        const int n = kept.run(from);
        bench::bindText(before, 1, bench::folded(kept.firstTexts[0]));
        sqlite3_bind_int64(before, 2, kept.firstKey);
        return n + before.run();
    });
}

const char* const DepartmentColumns =
    "SELECT d.rowid, d.Department FROM dep.records d WHERE d.rowid <> 0 ";
const char* const SubColumns =
    "SELECT s.rowid, s.Sub_Department, s.DepartmentID FROM sub.records s WHERE s.DepartmentID "
    "<> 0 AND s.DepartmentID = ? ORDER BY s.DepartmentID, s.rowid LIMIT 100";

// The window opens: the first page of departments and the first
// department's sub-departments.
void DepartmentsOpen(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    Statement first(plain, QByteArray(DepartmentColumns) + "ORDER BY d.rowid LIMIT 100");
    Statement subs(plain, SubColumns);
    bench::compare(
        state,
        [&] {
            side.departments.resetToStart();
            side.subs.setRange({side.departments.recordAt(0).value(dbo_dep::DepartmentID)});
            side.subs.resetToStart();
            return side.departments.rowCount() + side.subs.rowCount();
        },
        [&] {
            bench::Kept kept;
            const int n = kept.run(first);
            sqlite3_bind_int64(subs, 1, kept.firstKey);
            return n + subs.run();
        });
}

// A jump by id (the locator on the department id) and the page after it.
void DepartmentsJumpAndPage(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    Statement from(plain,
                   QByteArray(DepartmentColumns) + "AND d.rowid >= ? ORDER BY d.rowid LIMIT 100");
    Statement before(plain, QByteArray(DepartmentColumns) +
                                "AND d.rowid < ? ORDER BY d.rowid DESC LIMIT 100");
    Statement after(plain,
                    QByteArray(DepartmentColumns) + "AND d.rowid > ? ORDER BY d.rowid LIMIT 100");
    int i = 0;
    bench::compare(
        state,
        [&] {
            side.departments.resetAt({QVariant(qint64(1 + (i * 3571) % (DepartmentRows - 300)))});
            side.departments.fetchMore();
            return side.departments.rowCount();
        },
        [&] {
            const qint64 at = 1 + (i++ * 3571) % (DepartmentRows - 300);
            sqlite3_bind_int64(from, 1, at);
            bench::Kept kept;
            int n = kept.run(from);
            sqlite3_bind_int64(before, 1, at);
            n += before.run();
            sqlite3_bind_int64(after, 1, kept.lastKey);
            return n + after.run();
        });
}

// The highlight moves to another department: its sub-departments are read.
void DepartmentSwitch(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    Statement subs(plain, SubColumns);
    int i = 0;
    bench::compare(
        state,
        [&] {
            side.subs.setRange({QVariant(qint64(1 + (i * 613) % DepartmentRows))});
            side.subs.resetToStart();
            return side.subs.rowCount();
        },
        [&] {
            sqlite3_bind_int64(subs, 1, 1 + (i++ * 613) % DepartmentRows);
            return subs.run();
        });
}

struct StaffWindow : bench::ListWindow
{
    StaffWindow()
    {
        open(QStringLiteral("Staff Information"),
             [this](ProgramThread& t) { return Staff(t, globals, StaffCalls{}); });
    }
};

// From the first tab to "&4) Last Name", refilled on the current member.
void StaffWindowTabChange(benchmark::State& state)
{
    Plain plain(folder(StaffMillion));
    StaffWindow side;
    bench::compareWindow(
        state, side, [&] { side.list->setSortOrder(0); }, [&] { side.list->setSortOrder(3); },
        [&] {
            plain.run(QByteArray(StaffColumns) + "WHERE s.LastName <> '' AND s._fold_LastName >= "
                                                 "'adams' ORDER BY s._fold_LastName, s.rowid "
                                                 "LIMIT 100");
        });
}

// On the last-name tab a typed letter: the page there and the one before it.
void StaffWindowLocatorJump(benchmark::State& state)
{
    Plain plain(folder(StaffMillion));
    StaffWindow side;
    side.list->setSortOrder(3);
    bench::compareWindowLocatorJump(state, side, [&](const QByteArray& letter) {
        plain.run(QByteArray(StaffColumns) + "WHERE s.LastName <> '' AND s._fold_LastName >= "
                                             "? ORDER BY s._fold_LastName, s.rowid LIMIT 100",
                  {letter});
        plain.run(QByteArray(StaffColumns) + "WHERE s.LastName <> '' AND s._fold_LastName < "
                                             "? ORDER BY s._fold_LastName DESC, s.rowid DESC "
                                             "LIMIT 100",
                  {letter});
    });
}

// A click on the "User Name" heading (no key holds it), then a second one
// that reverses it; plain SQLite sorts the file for one page.
void StaffWindowHeaderSort(benchmark::State& state)
{
    Plain plain(folder(StaffMillion));
    StaffWindow side;
    const bool reverse = state.range(0) != 0;
    bench::compareWindow(
        state, side,
        [&] {
            side.list->setSortOrder(0);
            if (reverse) {
                side.list->sortByColumn(6);
                side.settle();
            }
        },
        [&] { side.list->sortByColumn(6); },
        [&] {
            plain.run(QByteArray(StaffColumns) + "ORDER BY s.UserName COLLATE NOCASE" +
                      (reverse ? " DESC" : "") + ", s.rowid LIMIT 100");
        });
}

// The thumb let go at a share of the first tab's list.
void StaffWindowThumbSeek(benchmark::State& state)
{
    Plain plain(folder(StaffMillion));
    StaffWindow side;
    double share = 0.3;
    bench::compareWindow(
        state, side, [&] { share = share > 0.5 ? 0.3 : share + 0.25; },
        [&] { emit side.list->letterBar()->fractionChosen(share); },
        [&] {
            plain.run("SELECT count(*) FROM main.records");
            plain.run(QByteArray(StaffColumns) + "ORDER BY s.rowid LIMIT 100 OFFSET " +
                      QByteArray::number(qint64(share * (StaffMillion - 1))));
        });
}

BENCHMARK(StaffWindowTabChange)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StaffWindowLocatorJump)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StaffWindowHeaderSort)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StaffWindowThumbSeek)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(StaffOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(StaffPageDown)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(StaffLocatorJump)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DepartmentsOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DepartmentsJumpAndPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DepartmentSwitch)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
