#pragma once

// What every benchmark shares: a clock, a place for its files, data files
// filled through plain SQLite so that filling costs no benchmark time, the
// plain SQLite side of a comparison, the loop that times the program's step
// against it, and the longest time the event loop stood still meanwhile.
#include "data/Layouts.h"
#include "platform/storage/DataFile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Memory-backed storage when there is some, so that both sides of a
// comparison measure the driver rather than the disk's flush time.
QString root();

// A step whose failure would make the timing meaningless ends the run.
void check(const Status& s);
// ... and so does a plain SQLite call that did not do what it should.
[[noreturn]] void fail(sqlite3* db, const char* what);

// The folder of `Folder` (a class with a QTemporaryDir `dir`, made from a
// number of rows) for `rows`, made at its first use and kept for the run;
// it becomes the current folder.
template <typename Folder> Folder& folderOf(int rows)
{
    static std::map<int, std::unique_ptr<Folder>> made;
    auto& f = made[rows];
    if (!f)
        f = std::make_unique<Folder>(rows);
    QDir::setCurrent(f->dir.path());
    return *f;
}

// Binds text to a statement's column (from 1).
void bindText(sqlite3_stmt* s, int column, const QByteArray& value);
// The text as the driver keeps it in a key's folded column.
QByteArray folded(const QByteArray& value);

// Creates the data file of `id` in the current folder and adds `rows` rows
// through `insert` in one transaction: `bind` sets row i's values (from 1).
void fill(FileId id, const QByteArray& insert, int rows,
          const std::function<void(sqlite3_stmt*, int)>& bind);

// ... each field of row i given by `value(i, field)`, the folded key
// columns filled as the driver fills them.
void fillFields(FileId id, int rows, const std::function<QVariant(int, int)>& value);

struct CodeRow
{
    QByteArray code, type, description;
    qint64 totalAmount = 0;
};

// Creates the Code file of the current folder and adds `rows` rows with ids
// 1..rows, each described by `row(i)`.
void fillCodeFile(int rows, const std::function<CodeRow(int)>& row);

// A prepared statement of the plain side, finalized with it.
class Statement
{
public:
    Statement(sqlite3* db, const QByteArray& sql);
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    operator sqlite3_stmt*() const { return m_stmt; }

    // Steps through the rows, reading every column of each, then `each`
    // with the row's number (from 0) for what the caller keeps of it, and
    // resets; gives how many rows came.
    int run(const std::function<void(sqlite3_stmt*, int)>& each = {});
    // Steps to the first row and gives its first column as a number.
    qint64 single();

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// What a plain step keeps of the rows it reads: the first row's key (its
// first column) and its texts in `columns`, and the last row's key.
struct Kept
{
    explicit Kept(QList<int> columns = {1}) : textColumns(std::move(columns)) {}
    QList<int> textColumns;
    qint64 firstKey = 0;
    QList<QByteArray> firstTexts;
    qint64 lastKey = 0;

    // Runs `s` as Statement::run does, keeping the above.
    int run(Statement& s);
};

// The plain side: one SQLite connection on a file, others attached to it.
class PlainSqlite
{
public:
    explicit PlainSqlite(const QString& path, int flags = SQLITE_OPEN_READWRITE);
    ~PlainSqlite() { sqlite3_close(m_db); }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;
    operator sqlite3*() const { return m_db; }

    void exec(const QByteArray& sql);
    void attach(const QString& path, const char* name);
    std::unique_ptr<Statement> prepare(const QByteArray& sql) const
    {
        return std::make_unique<Statement>(m_db, sql);
    }
    // Runs `sql` once, `texts` bound to its parameters, reading every
    // column of every row; gives how many rows came.
    int run(const QByteArray& sql, const std::vector<QByteArray>& texts = {});

private:
    sqlite3* m_db = nullptr;
};

// The counters of a comparison: the plain side's time per iteration and
// ours over it.
void report(benchmark::State& state, double ours, double plain);

// Times the program's step (`ours`) and the plain step that reads the same
// rows, once per iteration after `prepare` (untimed); each gives how many
// rows it read, and a difference ends the run with an error. The iteration
// time is ours; reports the plain time and the ratio.
void compare(benchmark::State& state, const std::function<void()>& prepare,
             const std::function<int()>& ours, const std::function<int()>& plain);
inline void compare(benchmark::State& state, const std::function<int()>& ours,
                    const std::function<int()>& plain)
{
    compare(
        state, [] {}, ours, plain);
}

// The longest time the event loop went without serving a timer of
// `intervalMs`, from start() to stop(): how long a window would have stood
// still.
class LoopGaps
{
public:
    explicit LoopGaps(int intervalMs);
    void start();
    // Counts the stretch since the last tick too.
    void stop();
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_beat;
    QElapsedTimer m_since;
    qint64 m_longest = 0; // ns
};

// Turns the event loop until `done` holds, or `limitMs` have passed when
// that is not 0.
void spinUntil(const std::function<bool()>& done, int limitMs = 0);
// Runs the event loop, idle between its events, until `done` holds (looked
// at every `pollMs`): a wait that costs the thread no time of its own.
void runLoopUntil(const std::function<bool()>& done, int pollMs);

// The main of a benchmark program that needs no more than a core application.
int runBenchmarks(int argc, char** argv);

} // namespace bench
