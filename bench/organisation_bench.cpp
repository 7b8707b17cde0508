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
#include "BenchSupport.h"
#include "WindowBench.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/LetterScrollBar.h"
#include "registers/organisation/StaffBrowse.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

using bench::Clock;
constexpr int PageRows = 100;
constexpr int StaffRows = 100000;
constexpr int ComputerRows = 20000;
constexpr int DepartmentRows = 10000;
constexpr int SubRows = 100000;

// Fills the file of `id` in the current folder with `rows` records through
// plain SQLite, `value(i, field)` giving each field's value; the folded key
// columns are filled as the driver fills them.
void fillFile(FileId id, int rows, const std::function<QVariant(int, int)>& value)
{
    const FileLayout& layout = layoutOf(id);
    DataFile file(layout);
    bench::check(file.create());
    std::vector<bool> folded(layout.fields.size(), false);
    for (int k = 1; k < int(layout.keys.size()); ++k)
        for (FieldRef c : layout.keys[k].components)
            if (isText(layout.field(c).type))
                folded[size_t(c.index())] = true;
    QStringList cols, marks;
    for (const FieldDef& f : layout.fields)
        cols << '"' + f.name + '"';
    for (size_t i = 0; i < folded.size(); ++i)
        if (folded[i])
            cols << "\"_fold_" + layout.fields[i].name + '"';
    for (int i = 0; i < cols.size(); ++i)
        marks << "?";
    sqlite3* db = nullptr;
    sqlite3_open(file.path().toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql =
        ("INSERT INTO records(" + cols.join(',') + ") VALUES (" + marks.join(',') + ")").toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    for (int r = 1; r <= rows; ++r) {
        std::vector<QByteArray> texts;
        texts.reserve(cols.size());
        int column = 1;
        const auto bindText = [&](const QString& t) {
            texts.push_back(t.toUtf8());
            sqlite3_bind_text(insert, column++, texts.back().constData(), -1, SQLITE_TRANSIENT);
        };
        std::vector<QString> shown;
        for (int f = 0; f < int(layout.fields.size()); ++f) {
            const QVariant v = value(r, f);
            if (isText(layout.fields[f].type)) {
                shown.push_back(v.toString());
                bindText(v.toString());
            } else {
                shown.push_back({});
                sqlite3_bind_int64(insert, column++, v.toLongLong());
            }
        }
        for (size_t f = 0; f < folded.size(); ++f)
            if (folded[f])
                bindText(FixedText::fold(shown[f]));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const char* const LastNames[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fox",   "Green",
                                 "Hall",  "Irwin", "Jones", "King",  "Lewis", "Moore", "Nash",
                                 "Owen",  "Price", "Quinn", "Reed",  "Smith", "Turner"};

struct Folder
{
    QTemporaryDir dir{bench::root() + "/velmora-org-XXXXXX"};
    Folder()
    {
        QDir::setCurrent(dir.path());
        fillFile(FileId::Computers, ComputerRows, [](int r, int f) -> QVariant {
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
                return isText(layoutOf(FileId::Computers).fields[f].type) ? QVariant("") : 0;
            }
        });
        fillFile(FileId::Staff, StaffRows, [](int r, int f) -> QVariant {
            switch (dbo_sta::Field(f)) {
            case dbo_sta::ID:
                return r;
            case dbo_sta::StaffID:
                return r;
            case dbo_sta::FirstName:
                return QStringLiteral("First%1").arg(r % 997);
            case dbo_sta::LastName:
                return QString::fromLatin1(LastNames[r % 20]) + QString::number(r);
            case dbo_sta::Department:
                return QStringLiteral("Department %1").arg(r % 100);
            case dbo_sta::DepartmentID:
                return 1 + r % 100;
            // Every fifth member has no computer.
            case dbo_sta::ComputerID:
                return r % 5 == 0 ? 0 : 1 + r % ComputerRows;
            default:
                return isText(layoutOf(FileId::Staff).fields[f].type) ? QVariant("") : 0;
            }
        });
        fillFile(FileId::Department, DepartmentRows, [](int r, int f) -> QVariant {
            return f == 0 ? QVariant(r) : QVariant(QStringLiteral("Department %1").arg(r));
        });
        fillFile(FileId::Sub_Depts, SubRows, [](int r, int f) -> QVariant {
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

Folder& folder()
{
    static Folder f;
    QDir::setCurrent(f.dir.path());
    return f;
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
struct Plain
{
    sqlite3* db = nullptr;
    explicit Plain(Folder& f)
    {
        sqlite3_open(f.path(FileId::Staff).toUtf8().constData(), &db);
        const std::pair<FileId, const char*> attached[] = {
            {FileId::Computers, "comps"}, {FileId::Department, "dep"}, {FileId::Sub_Depts, "sub"}};
        for (const auto& [id, name] : attached) {
            const QByteArray sql =
                ("ATTACH DATABASE '" + f.path(id) + "' AS " + QString::fromLatin1(name)).toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
    }
    ~Plain() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        return s;
    }
    // Steps through the rows, reading every column; returns how many came
    // and leaves the first row's key (column 0) and text (`textColumn`) and
    // the last row's key.
    int run(sqlite3_stmt* s, qint64* firstKey = nullptr, QByteArray* firstText = nullptr,
            qint64* lastKey = nullptr, int textColumn = 1)
    {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            if (n == 0 && firstKey)
                *firstKey = sqlite3_column_int64(s, 0);
            if (n == 0 && firstText)
                *firstText = reinterpret_cast<const char*>(sqlite3_column_text(s, textColumn));
            if (lastKey)
                *lastKey = sqlite3_column_int64(s, 0);
            ++n;
        }
        sqlite3_reset(s);
        return n;
    }
};

const char* const StaffColumns =
    "SELECT s.rowid, s.StaffID, s.FirstName, s.LastName, s.Department, s.SubDepartment, "
    "s.UserName, s.Email, s.Building, s.Location, s.DepartmentID, s.ComputerID, "
    "c.Description, c.Model, c.ComputerID FROM main.records s LEFT JOIN comps.records c "
    "ON c.ComputerID = s.ComputerID AND c.ComputerID <> 0 ";

void report(benchmark::State& state, double ours, double plain)
{
    state.counters["plain_us"] = 1e6 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

template <typename Ours, typename Base> void compare(benchmark::State& state, Ours ours, Base base)
{
    double o = 0, b = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        const int mine = ours();
        const double took = bench::secondsSince(t);
        t = Clock::now();
        const int theirs = base();
        b += bench::secondsSince(t);
        if (mine != theirs) {
            std::fprintf(stderr, "bench: %d rows against %d\n", mine, theirs);
            state.SkipWithError("different rows");
        }
        state.SetIterationTime(took);
        o += took;
    }
    report(state, o, b);
}

void StaffOpen(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    sqlite3_stmt* first =
        plain.prepare((QByteArray(StaffColumns) + "ORDER BY s.rowid LIMIT 100").constData());
    compare(
        state, [&] { return side.staff.resetToStart(), side.staff.rowCount(); },
        [&] { return plain.run(first); });
    sqlite3_finalize(first);
}

void StaffPageDown(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    sqlite3_stmt* after = plain.prepare(
        (QByteArray(StaffColumns) + "WHERE s.rowid > ? ORDER BY s.rowid LIMIT 100").constData());
    double ours = 0, base = 0;
    int page = 0;
    for (auto _ : state) {
        // Somewhere in the file, then one page further down.
        side.staff.resetAt({QVariant(qint64(1 + (page++ * 997) % (StaffRows - 300)))});
        const int held = side.staff.rowCount();
        const qint64 last = side.staff.recordAt(held - 1).number(dbo_sta::ID);
        auto t = Clock::now();
        side.staff.fetchMore();
        const double o = bench::secondsSince(t);
        t = Clock::now();
        sqlite3_bind_int64(after, 1, last);
        const int n = plain.run(after);
        base += bench::secondsSince(t);
        if (n != side.staff.rowCount() - held)
            state.SkipWithError("different rows");
        state.SetIterationTime(o);
        ours += o;
    }
    report(state, ours, base);
    sqlite3_finalize(after);
}

// The last-name tab: a typed letter refills the list from the first name at
// or after it (the page there and the one before it).
void StaffLocatorJump(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    side.staff.setKey(dbo_sta::KeyLastName);
    Plain plain(f);
    sqlite3_stmt* from = plain.prepare((QByteArray(StaffColumns) +
                                        "WHERE s.LastName <> '' AND s._fold_LastName >= ? "
                                        "ORDER BY s._fold_LastName, s.rowid LIMIT 100")
                                           .constData());
    sqlite3_stmt* before = plain.prepare(
        (QByteArray(StaffColumns) + "WHERE s.LastName <> '' AND (s._fold_LastName, s.rowid) < "
                                    "(?, ?) ORDER BY s._fold_LastName DESC, s.rowid DESC LIMIT 100")
            .constData());
    const char* letters = "MQTFS";
    int i = 0;
    compare(
        state,
        [&] {
            side.staff.resetAt({QString(QChar(letters[i % 5]))});
            return side.staff.rowCount();
        },
        [&] {
            const QByteArray letter = FixedText::fold(QString(QChar(letters[i++ % 5]))).toUtf8();
            sqlite3_bind_text(from, 1, letter.constData(), -1, SQLITE_TRANSIENT);
            qint64 row = 0;
            QByteArray name;
            int n = plain.run(from, &row, &name, nullptr, 3); // the last name
            const QByteArray folded = FixedText::fold(QString::fromUtf8(name)).toUtf8();
            sqlite3_bind_text(before, 1, folded.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(before, 2, row);
            n += plain.run(before);
            return n;
        });
    sqlite3_finalize(from);
    sqlite3_finalize(before);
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
    sqlite3_stmt* first =
        plain.prepare((QByteArray(DepartmentColumns) + "ORDER BY d.rowid LIMIT 100").constData());
    sqlite3_stmt* subs = plain.prepare(SubColumns);
    compare(
        state,
        [&] {
            side.departments.resetToStart();
            side.subs.setRange({side.departments.recordAt(0).value(dbo_dep::DepartmentID)});
            side.subs.resetToStart();
            return side.departments.rowCount() + side.subs.rowCount();
        },
        [&] {
            qint64 id = 0;
            int n = plain.run(first, &id);
            sqlite3_bind_int64(subs, 1, id);
            return n + plain.run(subs);
        });
    sqlite3_finalize(first);
    sqlite3_finalize(subs);
}

// A jump by id (the locator on the department id) and the page after it.
void DepartmentsJumpAndPage(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    sqlite3_stmt* from = plain.prepare(
        (QByteArray(DepartmentColumns) + "AND d.rowid >= ? ORDER BY d.rowid LIMIT 100")
            .constData());
    sqlite3_stmt* before = plain.prepare(
        (QByteArray(DepartmentColumns) + "AND d.rowid < ? ORDER BY d.rowid DESC LIMIT 100")
            .constData());
    sqlite3_stmt* after = plain.prepare(
        (QByteArray(DepartmentColumns) + "AND d.rowid > ? ORDER BY d.rowid LIMIT 100").constData());
    int i = 0;
    compare(
        state,
        [&] {
            side.departments.resetAt({QVariant(qint64(1 + (i * 3571) % (DepartmentRows - 300)))});
            side.departments.fetchMore();
            return side.departments.rowCount();
        },
        [&] {
            const qint64 at = 1 + (i++ * 3571) % (DepartmentRows - 300);
            sqlite3_bind_int64(from, 1, at);
            qint64 last = 0;
            int n = plain.run(from, nullptr, nullptr, &last);
            sqlite3_bind_int64(before, 1, at);
            n += plain.run(before);
            sqlite3_bind_int64(after, 1, last);
            return n + plain.run(after);
        });
    sqlite3_finalize(from);
    sqlite3_finalize(before);
    sqlite3_finalize(after);
}

// The highlight moves to another department: its sub-departments are read.
void DepartmentSwitch(benchmark::State& state)
{
    Folder& f = folder();
    Side side;
    Plain plain(f);
    sqlite3_stmt* subs = plain.prepare(SubColumns);
    int i = 0;
    compare(
        state,
        [&] {
            side.subs.setRange({QVariant(qint64(1 + (i * 613) % DepartmentRows))});
            side.subs.resetToStart();
            return side.subs.rowCount();
        },
        [&] {
            sqlite3_bind_int64(subs, 1, 1 + (i++ * 613) % DepartmentRows);
            return plain.run(subs);
        });
    sqlite3_finalize(subs);
}

constexpr int StaffMillion = 1000000;

// A folder of a million staff members (and the computers they hold).
struct MillionFolder
{
    QTemporaryDir dir{bench::root() + "/velmora-org-million-XXXXXX"};
    MillionFolder()
    {
        QDir::setCurrent(dir.path());
        fillFile(FileId::Computers, ComputerRows, [](int r, int f) -> QVariant {
            switch (dbo_comps::Field(f)) {
            case dbo_comps::ComputerID:
                return r;
            case dbo_comps::Description:
                return QStringLiteral("Desktop %1").arg(r % 50);
            default:
                return isText(layoutOf(FileId::Computers).fields[f].type) ? QVariant("") : 0;
            }
        });
        fillFile(FileId::Staff, StaffMillion, [](int r, int f) -> QVariant {
            switch (dbo_sta::Field(f)) {
            case dbo_sta::ID:
            case dbo_sta::StaffID:
                return r;
            case dbo_sta::FirstName:
                return QStringLiteral("First%1").arg(r % 997);
            case dbo_sta::LastName:
                return QString::fromLatin1(LastNames[r % 20]) + QString::number(r);
            case dbo_sta::UserName: // in no order of the ids
                return QStringLiteral("user%1").arg((qint64(r) * 7919) % StaffMillion);
            case dbo_sta::ComputerID:
                return r % 5 == 0 ? 0 : 1 + r % ComputerRows;
            default:
                return isText(layoutOf(FileId::Staff).fields[f].type) ? QVariant("") : 0;
            }
        });
    }
    QString path(FileId id) const
    {
        QDir::setCurrent(dir.path());
        return QFileInfo(DataFile(layoutOf(id)).path()).absoluteFilePath();
    }
};

MillionFolder& million()
{
    static MillionFolder f;
    QDir::setCurrent(f.dir.path());
    return f;
}

struct StaffWindow : bench::ListWindow
{
    StaffWindow()
    {
        open(QStringLiteral("Staff Information"),
             [this](ProgramThread& t) { return Staff(t, globals, StaffCalls{}); });
    }
};

struct MillionPlain
{
    sqlite3* db = nullptr;
    explicit MillionPlain(MillionFolder& f)
    {
        sqlite3_open(f.path(FileId::Staff).toUtf8().constData(), &db);
        const QByteArray sql =
            ("ATTACH DATABASE '" + f.path(FileId::Computers) + "' AS comps").toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    ~MillionPlain() { sqlite3_close(db); }
    // Runs `sql` once, reading every column of every row.
    void run(const QByteArray& sql, const std::vector<QByteArray>& texts = {})
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        for (size_t i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(s, int(i) + 1, texts[i].constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_finalize(s);
    }
};

// From the first tab to "&4) Last Name", refilled on the current member.
void StaffWindowTabChange(benchmark::State& state)
{
    MillionPlain plain(million());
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
    MillionPlain plain(million());
    StaffWindow side;
    side.list->setSortOrder(3);
    const char* letters = "MQTFS";
    int i = 0;
    bench::compareWindow(
        state, side, [] {}, [&] { side.list->locate(QString(QChar(letters[i % 5]))); },
        [&] {
            const QByteArray letter = QByteArray(1, char(letters[i++ % 5])).toLower();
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
    MillionPlain plain(million());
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
    MillionPlain plain(million());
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
