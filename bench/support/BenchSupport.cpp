/*
 * Builds data files for the benchmarks, runs plain SQL on them and times the two ways of doing the
 * same work. The driver creates each file, so it has the real schema, and the rows then go in
 * through SQLite directly in one transaction. Statements and connections wrap SQLite's handles and
 * end the process on an error, so no time is reported over a failed step. The comparison runs both
 * sides in each iteration and checks that they read equally many rows. The last part measures
 * stalls of the event loop and waits for a condition while events go on being handled.
 */
#include "support/BenchSupport.h"

#include "platform/values/FixedText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace bench {

QString root()
{
    // On Linux /dev/shm lies in memory, so the speed of the disk does not blur the comparison.
    // Elsewhere the usual temporary folder has to do.
    return QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

void check(const Status& s)
{
    if (s)
        return;
    std::fprintf(stderr, "bench: %s (%s)\n", qPrintable(s.errorText()), qPrintable(s.fileName()));
    std::abort();
}

void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "bench: %s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
}

void bindText(sqlite3_stmt* s, int column, const QByteArray& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass a temporary such
    // as the result of toUtf8().
    sqlite3_bind_text(s, column, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

QByteArray folded(const QByteArray& value)
{
    return FixedText::fold(QString::fromUtf8(value)).toUtf8();
}

// Calls bind with 1 to rows before each step. A reset keeps the old bindings, so bind must set
// every column or the previous row's value is stored again. The inner block finalizes the
// statement before the commit.
void fill(FileId id, const QByteArray& insert, int rows,
          const std::function<void(sqlite3_stmt*, int)>& bind)
{
    DataFile file(layoutOf(id));
    check(file.create());
    PlainSqlite db(file.path());
    db.exec("BEGIN");
    {
        Statement s(db, insert);
        for (int i = 1; i <= rows; ++i) {
            bind(s, i);
            if (sqlite3_step(s) != SQLITE_DONE)
                fail(db, insert.constData());
            sqlite3_reset(s);
        }
    }
    db.exec("COMMIT");
}

void fillFields(FileId id, int rows, const std::function<QVariant(int, int)>& value)
{
    const FileLayout& layout = layoutOf(id);
    // Marks the text fields that take part in a key, leaving out the key at index 0. A field used
    // by several keys is marked once, so its folded column appears only once in the insert.
    std::vector<bool> folds(layout.fields.size(), false);
    for (int k = 1; k < int(layout.keys.size()); ++k)
        for (FieldRef c : layout.keys[k].components)
            if (isText(layout.field(c).type))
                folds[size_t(c.index())] = true;
    // The order of columns is fixed here: all fields first, then the folded ones in field order.
    // The binding below counts through the same order. Two fields with one of them folded give
    // three columns and three question marks.
    QStringList cols, marks;
    for (const FieldDef& f : layout.fields)
        cols << '"' + f.name + '"';
    for (size_t i = 0; i < folds.size(); ++i)
        if (folds[i])
            cols << "\"_fold_" + layout.fields[i].name + '"';
    for (int i = 0; i < cols.size(); ++i)
        marks << "?";
    const QByteArray sql =
        ("INSERT INTO records(" + cols.join(',') + ") VALUES (" + marks.join(',') + ")").toUtf8();
    fill(id, sql, rows, [&](sqlite3_stmt* insert, int r) {
        int column = 1;
        std::vector<QString> shown;
        for (int f = 0; f < int(layout.fields.size()); ++f) {
            const QVariant v = value(r, f);
            if (isText(layout.fields[size_t(f)].type)) {
                shown.push_back(v.toString());
                bindText(insert, column++, v.toString().toUtf8());
            } else {
                // A number leaves an empty entry, so that positions in this list stay equal to
                // field positions and the folding loop can look texts up by field.
                shown.push_back({});
                sqlite3_bind_int64(insert, column++, v.toLongLong());
            }
        }
        for (size_t f = 0; f < folds.size(); ++f)
            if (folds[f])
                bindText(insert, column++, FixedText::fold(shown[f]).toUtf8());
    });
}

void fillCodeFile(int rows, const std::function<CodeRow(int)>& row)
{
    fill(FileId::Code,
         "INSERT INTO records(CodeID, Code, CodeType, Description, TotalAmount, "
         "_fold_Code, _fold_CodeType, _fold_Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         rows, [&row](sqlite3_stmt* insert, int i) {
             const CodeRow r = row(i);
             sqlite3_bind_int(insert, 1, i);
             bindText(insert, 2, r.code);
             bindText(insert, 3, r.type);
             bindText(insert, 4, r.description);
             sqlite3_bind_int64(insert, 5, r.totalAmount);
             // The keys compare the folded columns, which the driver fills on every write.
             bindText(insert, 6, folded(r.code));
             bindText(insert, 7, folded(r.type));
             bindText(insert, 8, folded(r.description));
         });
}

Statement::Statement(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, sql.constData());
}

// Reads every column as text because SQLite decodes a column only when asked, so stepping alone
// would leave part of the work undone. The callback may be empty and gets row numbers from 0. The
// closing reset lets the same statement run again.
int Statement::run(const std::function<void(sqlite3_stmt*, int)>& each)
{
    int n = 0;
    while (sqlite3_step(m_stmt) == SQLITE_ROW) {
        for (int c = 0, columns = sqlite3_column_count(m_stmt); c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
        if (each)
            each(m_stmt, n);
        ++n;
    }
    sqlite3_reset(m_stmt);
    return n;
}

qint64 Statement::single()
{
    // No row also gives 0, which a caller cannot tell from a stored zero.
    const qint64 value = sqlite3_step(m_stmt) == SQLITE_ROW ? sqlite3_column_int64(m_stmt, 0) : 0;
    sqlite3_reset(m_stmt);
    return value;
}

// Expects the key in column 0. The first row sets the first key and texts, and every row
// overwrites the last key, so a single row makes both keys equal. When there are no rows, the
// values of an earlier run stay.
int Kept::run(Statement& s)
{
    return s.run([this](sqlite3_stmt* row, int n) {
        if (n == 0) {
            firstKey = sqlite3_column_int64(row, 0);
            firstTexts.clear();
            for (int c : std::as_const(textColumns))
                firstTexts << reinterpret_cast<const char*>(sqlite3_column_text(row, c));
        }
        lastKey = sqlite3_column_int64(row, 0);
    });
}

PlainSqlite::PlainSqlite(const QString& path, int flags)
{
    // SQLite normally hands back a handle even when opening fails, and the error text is read from
    // it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
        fail(m_db, qPrintable(path));
}

void PlainSqlite::exec(const QByteArray& sql)
{
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(m_db, sql.constData());
}

void PlainSqlite::attach(const QString& path, const char* name)
{
    // The path is bound as a value and may contain any character, but the name is put into the SQL
    // as it stands and must be a valid identifier.
    Statement attach(m_db, QByteArray("ATTACH DATABASE ? AS ") + name);
    bindText(attach, 1, QFile::encodeName(path));
    if (sqlite3_step(attach) != SQLITE_DONE)
        fail(m_db, "ATTACH");
}

int PlainSqlite::run(const QByteArray& sql, const std::vector<QByteArray>& texts)
{
    Statement s(m_db, sql);
    for (size_t i = 0; i < texts.size(); ++i)
        bindText(s, int(i) + 1, texts[i]);
    return s.run();
}

void report(benchmark::State& state, double ours, double plain)
{
    // Both arguments are totals over all iterations. With 0.3 and 0.1 seconds over 10 iterations,
    // plain_us is 10,000 and the ratio is 3.
    state.counters["plain_us"] = 1e6 * plain / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

// The preparation runs before the clock starts, and the two sides follow each other within one
// iteration, so both meet similar conditions. Only our side's time is given to the library, so the
// benchmark has to be registered with manual time.
void compare(benchmark::State& state, const std::function<void()>& prepare,
             const std::function<int()>& ours, const std::function<int()>& plain)
{
    double oursTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        prepare();
        auto t = Clock::now();
        const int listed = ours();
        const double o = secondsSince(t);
        t = Clock::now();
        const int read = plain();
        plainTotal += secondsSince(t);
        if (listed != read) {
            std::fprintf(stderr, "bench: %d rows against %d\n", listed, read);
            state.SkipWithError("different rows");
        }
        state.SetIterationTime(o);
        oursTotal += o;
    }
    report(state, oursTotal, plainTotal);
}

// Each beat records how long the previous one lies back. If a handler blocks the loop for 80 ms,
// the next beat comes at least that late and shows it. The interval itself is part of every gap,
// so even an idle loop measures about one interval.
LoopGaps::LoopGaps(int intervalMs)
{
    m_beat.setInterval(intervalMs);
    QObject::connect(&m_beat, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, m_since.nsecsElapsed());
        m_since.restart();
    });
}

void LoopGaps::start()
{
    m_since.start();
    m_beat.start();
}

void LoopGaps::stop()
{
    m_beat.stop();
    // The stretch since the last beat counts too, or a stall lasting right up to the stop would be
    // missed.
    m_longest = std::max(m_longest, m_since.nsecsElapsed());
}

// Handles events in short turns and tests the condition between them. A limit of 0 means no limit.
// After a timeout it returns just as it does on success, so the caller must check the outcome
// itself.
void spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && (limitMs == 0 || clock.elapsed() < limitMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs a real event loop and tests the condition only when the poll timer fires. It may therefore
// return up to about one poll interval late, and it has no time limit.
void runLoopUntil(const std::function<bool()>& done, int pollMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(pollMs);
    loop.exec();
}

int runBenchmarks(int argc, char** argv)
{
    // Built before the benchmarks and alive until they have ended, because Qt's timers and event
    // handling rely on an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
