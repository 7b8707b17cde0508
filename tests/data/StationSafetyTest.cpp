/*
 * Checks that stations sharing one set of table files do not damage each other's records and that
 * they wait properly for each other's locks. The other station is either a second program thread
 * in this process, with its own dictionary and buffers, or an OtherProcess that is started,
 * released and waited for step by step. Where waiting matters, the test starts a coroutine, runs
 * the event loop until the coroutine ends it, and uses timers or paint counts to show that the
 * loop stayed alive. What the files hold and which boxes were shown is checked at the end.
 */
#include "DataFixture.h"
#include "platform/storage/DataFile.h"
#include "support/OtherProcess.h"
#include "support/PaintCounter.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The thread decides whose dictionary, and so whose buffer, is filled; without one it is the
// fixture's own. Loading the same id for two threads gives two independent copies of a record,
// which the stale buffer test needs.
bool load(DataFixture& d, FileId file, qint64 id, ProgramThread* t = nullptr)
{
    FileManager& fm = d.dict(t).file(file);
    EXPECT_TRUE(fm.buffer().setNumber(fm.layout().fieldAt(0), id));
    return bool(fm.fetch(fm.layout().keyAt(0)));
}

qint64 childrenOf(DataFixture& d, FileId child, FieldRef link, qint64 parent)
{
    FileManager& fm = d.file(child);
    // The file is opened here if need be and stays open. After a test has replaced its thread, the
    // new file manager may not have been opened yet.
    if (fm.openCount() == 0)
        (void)fm.open();
    // Starts at -1 so that a failed count cannot pass for zero children.
    qint64 n = -1;
    ViewQuery q;
    q.filter = Filter::equal(link, parent);
    EXPECT_TRUE(fm.count(q, n));
    return n;
}

qint64 addCode(DataFixture& d, const QString& code)
{
    return d.add(FileId::Code, [&](Record& r) {
        r.setText(dbo_cod::Code, code);
        r.setText(dbo_cod::Description, code + " description");
    });
}

} // namespace

// Deleting a user leaves its rights rows behind, so giving its id to a new user would hand over
// those rights. Used ids therefore have to stay used.
TEST(StationSafety, AnIdIsNeverHandedOutTwiceSoNoNewRecordInheritsOldChildren)
{
    struct Case
    {
        const char* what;
        FileId parent;
        FileId child;
        FieldRef link;
        FieldRef grant; // a field of the child that the old parent's row sets
    };
    const Case cases[] = {
        {"a user and its rights", FileId::SystemUSer, FileId::SystemLevels, dbo_usr_lvl::UserID,
         dbo_usr_lvl::AddUsers},
        {"a computer and its maintenance", FileId::Computers, FileId::MaintenanceFile,
         Mfile::ComputerID, Mfile::Cost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFixture d;
        const auto plain = [](Record&) {};
        ASSERT_EQ(d.add(c.parent, plain), 1);
        // The record deleted below has the highest id. Numbering by the largest remaining id plus
        // one would hand out 2 again and link the new record to the old child.
        ASSERT_EQ(d.add(c.parent, plain), 2);
        ASSERT_GT(d.add(c.child,
                        [&](Record& r) {
                            EXPECT_TRUE(r.setNumber(c.link, 2));
                            EXPECT_TRUE(r.setNumber(c.grant, 1));
                        }),
                  0);
        ASSERT_TRUE(load(d, c.parent, 2));
        ASSERT_TRUE(deleted(d.relations(c.parent)));
        ASSERT_EQ(childrenOf(d, c.child, c.link, 2), 1); // the delete rule leaves it

        // A new record, also in a later thread and after a cancelled one.
        FileManager& fm = d.file(c.parent);
        ASSERT_TRUE(fm.primeRecord());
        // Read before the thread is replaced, since the file manager belongs to the old one.
        const qint64 cancelled = fm.buffer().number(fm.layout().fieldAt(0));
        ASSERT_TRUE(fm.cancelPrimed());
        // The old thread goes before the new one is made, so the next number cannot come from
        // anything the old dictionary kept in memory.
        d.thread.reset();
        d.thread = d.newThread();
        const qint64 fresh = d.add(c.parent, plain);
        EXPECT_EQ(cancelled, 3);
        // Ids 1 and 2 were used and 3 was reserved and cancelled, so the next is 4: a cancelled
        // number is not given back either.
        EXPECT_EQ(fresh, 4);
        EXPECT_EQ(childrenOf(d, c.child, c.link, fresh), 0);
    }
}

// Plays two stations that hold the same record in separate buffers. A write or delete from an
// outdated buffer must fail with a code that tells a changed record from a deleted one.
TEST(StationSafety, AStaleBufferNeverWritesOrDeletesAnotherRecord)
{
    DataFixture d;
    auto other = d.newThread(); // the other station
    const qint64 first = addCode(d, "ONE");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(d.relations(FileId::Code).open());
    ASSERT_TRUE(d.dict(other.get()).relations(FileId::Code).open());
    RelationManager& mine = d.relations(FileId::Code);
    RelationManager& theirs = d.dict(other.get()).relations(FileId::Code);

    // Changed elsewhere: neither my change nor my delete applies.
    ASSERT_TRUE(load(d, FileId::Code, first));
    // Both buffers have to be filled before either side writes; that makes mine outdated as soon
    // as theirs is saved.
    ASSERT_TRUE(load(d, FileId::Code, first, other.get()));
    theirs.fileManager().buffer().setText(dbo_cod::Description, "theirs");
    ASSERT_TRUE(updated(theirs));
    mine.fileManager().buffer().setText(dbo_cod::Description, "mine");
    d.boxes.clear();
    EXPECT_EQ(updated(mine).code(), ErrorCode::RecordChanged);
    EXPECT_EQ(d.boxes.titles(), QStringList{"Record Was Not Updated"});
    // Reading back through the other thread shows the stored text without touching my buffer.
    ASSERT_TRUE(load(d, FileId::Code, first, other.get()));
    EXPECT_EQ(theirs.fileManager().buffer().text(dbo_cod::Description), "theirs");
    ASSERT_TRUE(load(d, FileId::Code, first, other.get()));
    // Changes the record once more, so that the delete meets a newer version whatever the failed
    // update did to my buffer.
    theirs.fileManager().buffer().setText(dbo_cod::Description, "theirs again");
    ASSERT_TRUE(updated(theirs));
    d.boxes.clear();
    // A refused delete reports under the same title as a refused update.
    EXPECT_EQ(deleted(mine).code(), ErrorCode::RecordChanged);
    EXPECT_EQ(d.boxes.titles(), QStringList{"Record Was Not Updated"});
    EXPECT_TRUE(load(d, FileId::Code, first, other.get()));

    // Deleted elsewhere and a new record added: it gets a new id, my write
    // fails once without offering a retry, and the new record stays as it is.
    ASSERT_TRUE(load(d, FileId::Code, first));
    ASSERT_TRUE(load(d, FileId::Code, first, other.get()));
    ASSERT_TRUE(deleted(theirs));
    ThreadDictionary& them = d.dict(other.get());
    FileManager& theirFile = them.file(FileId::Code);
    ASSERT_TRUE(theirFile.primeRecord());
    theirFile.buffer().setText(dbo_cod::Code, "NEW");
    ASSERT_TRUE(theirFile.insert());
    // primeRecord() reserved this id, and the buffer still holds it after the insert.
    const qint64 newer = theirFile.buffer().number(theirFile.layout().fieldAt(0));
    EXPECT_NE(newer, first);
    mine.fileManager().buffer().setText(dbo_cod::Description, "mine");
    d.boxes.clear();
    EXPECT_EQ(updated(mine).code(), ErrorCode::RecordNotFound);
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown().front().title, "Record Update Error");
    // A single Ok button means that no retry is offered, since trying again cannot bring the
    // record back.
    EXPECT_EQ(d.boxes.shown().front().buttons, MessageButton::Ok);
    d.boxes.clear();
    EXPECT_EQ(deleted(mine).code(), ErrorCode::RecordNotFound);
    EXPECT_EQ(d.boxes.titles(), QStringList{"Record Delete Error"});
    EXPECT_EQ(d.boxes.shown().front().buttons, MessageButton::Ok);
    ASSERT_TRUE(load(d, FileId::Code, newer, other.get()));
    EXPECT_EQ(theirFile.buffer().text(dbo_cod::Code), "NEW");
    // The empty description shows that my text did not end up in the new record.
    EXPECT_EQ(theirFile.buffer().text(dbo_cod::Description), "");
}

// Lets several processes open, and if need be create, the same file at the same moment. Each must
// succeed without showing a message, and no record may be lost.
TEST(StationSafety, StationsStartingTogetherOnAnEmptyFolderAllGetTheirFile)
{
    constexpr int Stations = 4;
    // The outcome depends on timing, so the race is repeated, each time in a new folder without
    // the file.
    constexpr int Rounds = 15;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        TestFolder folder;
        ASSERT_TRUE(QDir().mkpath("Data"));
        std::vector<std::unique_ptr<OtherProcess>> stations;
        for (int s = 0; s < Stations; ++s) {
            // This function runs in the other process, where a failed test assertion would not
            // reach this one. The result comes back as the exit code and the text passed to
            // tell().
            stations.push_back(std::make_unique<OtherProcess>([s](OtherProcess& other) {
                ErrorReporter::setFatalHandler([] { _exit(3); });
                // Holds the station until all of them exist, so that they reach the opening
                // together.
                other.waitToGoOn();
                ScriptedMessageBoxes boxes;
                // The exit code names the step: 3 for a fatal end, 4 for the open, 5 for reserving
                // an id, 6 for the insert and 7 when all of it worked but a message was shown.
                int failed = 0;
                {
                    // The inner block ends the program thread before the messages are collected,
                    // so any shown while it closes are reported too.
                    ProgramThread t(boxes, ThreadDictionary::make);
                    ThreadDictionary& dict = ThreadDictionary::of(t);
                    // A station writes as its windows do: waiting for the
                    // others' commits on a timer, not for a moment only.
                    QEventLoop loop;
                    const auto station = [&]() -> QCoro::Task<> {
                        FileManager& code = dict.file(FileId::Code);
                        if (!co_await dict.relations(FileId::Code).openAsync())
                            failed = 4;
                        for (int i = 0; i < 3 && !failed; ++i) {
                            if (!co_await code.primeRecordAsync()) {
                                failed = 5;
                                break;
                            }
                            code.buffer().setText(dbo_cod::Code, QString("S%1R%2").arg(s).arg(i));
                            if (!co_await code.insertAsync())
                                failed = 6;
                        }
                        loop.quit();
                    };
                    auto task = station();
                    // The coroutine runs at once up to its first real wait. If it has already
                    // finished, its quit() came before exec() and had no effect, and entering the
                    // loop would hang.
                    if (!task.isReady())
                        loop.exec();
                }
                // What the station was told, for the test's report.
                QStringList seen;
                for (const Message& m : boxes.shown())
                    seen << m.title + ": " + QString(m.text).replace('\n', ' ');
                other.tell(seen.join(" | ").toUtf8());
                return failed ? failed : boxes.shown().isEmpty() ? 0 : 7;
            }));
        }
        for (const auto& station : stations)
            station->goOn();
        for (int s = 0; s < Stations; ++s) {
            const QString told = stations[size_t(s)]->heard();
            EXPECT_EQ(stations[size_t(s)]->wait(), 0)
                << "station " << s << " saw: " << told.toStdString();
        }
        // Exactly one file may remain; leftovers of a creation that lost the race would show up
        // here.
        EXPECT_EQ(QDir("Data").entryList(QDir::Files), QStringList{"dbo_codes.tps"});
        DataFile codes(layoutOf(FileId::Code));
        ASSERT_TRUE(codes.open());
        qint64 n = -1;
        ASSERT_TRUE(codes.recordCount(n));
        // Four stations with three codes each make 12 records, so no insert was lost.
        EXPECT_EQ(n, Stations * 3);
    }
}

// The file is held by a job in this very thread that lets go only from a timer. A wait that
// blocked the thread would keep the job from ever finishing.
TEST(StationSafety, AnAwaitedOpenLetsAHolderOfThisProcessFinish)
{
    DataFixture d;
    ASSERT_GT(addCode(d, "HELD"), 0);
    // Ends the fixture's own thread first, so that it does not hold the file open against the
    // exclusive open below.
    d.thread.reset();

    // The holder: a timer-driven job with the file exclusively for one second.
    auto holder = d.newThread();
    FileManager& held = d.dict(holder.get()).file(FileId::Code);
    held.setOpenMode(OpenMode::Exclusive);
    ASSERT_TRUE(held.openNow());
    int slices = 0;
    bool holderDone = false;
    QTimer job;
    job.setInterval(100);
    QObject::connect(&job, &QTimer::timeout, [&] {
        // Ten ticks of 100 ms make the one second of the hold.
        if (++slices == 10) {
            held.close();
            holderDone = true;
            job.stop();
        }
    });
    job.start();

    // Another window of the process, which must keep painting.
    QWidget other;
    other.resize(100, 100);
    other.show();
    PaintCounter counter(&other);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &other, [&] { other.update(); });
    repaint.start(50);

    auto waiter = d.newThread();
    QEventLoop loop;
    // Starts as an error, so that a wait that never finishes cannot look like a success.
    Status got(ErrorCode::FileNotOpen);
    bool holderWasDone = false;
    int paintsWhileWaiting = 0;
    // Named, so that its captures outlive the suspended coroutine.
    const auto wait = [&]() -> QCoro::Task<> {
        got = co_await d.dict(waiter.get()).relations(FileId::Code).openAsync();
        // Both values are taken at the moment the open returns; read after the loop they could
        // include later events.
        holderWasDone = holderDone;
        paintsWhileWaiting = counter.paints();
        loop.quit();
    };
    auto task = wait();
    // Ends the loop after 15 seconds if the open never returns, so the test fails and does not
    // hang.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    if (!task.isReady())
        loop.exec();
    EXPECT_TRUE(got) << got.errorText().toStdString();
    EXPECT_TRUE(holderWasDone);
    // A repaint is asked for every 50 ms, about 20 times during the hold. The low limit leaves
    // room for a slow machine.
    EXPECT_GT(paintsWhileWaiting, 3);
    EXPECT_TRUE(d.boxes.shown().isEmpty());
    EXPECT_EQ(d.fatalEnds, 0);
}

// The other process keeps the file until the waiter has given up, which leads through both
// messages and a fatal end that the fixture counts.
TEST(StationSafety, AFileHeldElsewhereIsWaitedForOnceBeforeItsMessages)
{
    DataFixture d;
    ASSERT_GT(addCode(d, "HELD"), 0);
    d.thread.reset();
    OtherProcess holder(OtherProcess::holding(layoutOf(FileId::Code), OpenMode::Exclusive));
    ASSERT_TRUE(holder.isReady());

    // Timer ticks between the messages show whether the read-only attempt
    // waited again.
    int ticks = 0;
    // The counter moves only while the event loop runs, so it measures waiting that keeps the loop
    // alive.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // Notes the tick count at each message and answers with the default button, so the sequence
    // runs on without a user.
    struct Boxes : MessageBoxes
    {
        int& ticks;
        QList<std::pair<QString, int>> seen;
        explicit Boxes(int& t) : ticks(t) {}
        int show(const Message& m) override
        {
            seen.append({m.title, ticks});
            return m.defaultButton;
        }
    } boxes(ticks);
    ProgramThread waiter(boxes, ThreadDictionary::make);
    QEventLoop loop;
    Status got;
    // Named, so that its captures outlive the suspended coroutine.
    const auto wait = [&]() -> QCoro::Task<> {
        got = co_await ThreadDictionary::of(waiter).file(FileId::Code).openNowAsync();
        loop.quit();
    };
    auto task = wait();
    QTimer::singleShot(40000, &loop, &QEventLoop::quit);
    if (!task.isReady())
        loop.exec();
    // The holder is released only now, so the file was held during the whole attempt.
    holder.goOn();
    EXPECT_EQ(holder.wait(), 0);

    EXPECT_EQ(got.code(), ErrorCode::AccessDenied);
    ASSERT_EQ(boxes.seen.size(), 2);
    EXPECT_EQ(boxes.seen[0].first, "Access Denied");
    EXPECT_EQ(boxes.seen[1].first, "File Access Error");
    EXPECT_GT(boxes.seen[0].second, 0);                    // the one wait kept the loop live
    // If the first message came at tick 200, the second must also be at 200; another wait in
    // between would have raised it.
    EXPECT_EQ(boxes.seen[1].second, boxes.seen[0].second); // and there was no second
    EXPECT_EQ(d.fatalEnds, 1);
}

// While another station commits (or waits to commit behind a long reader),
// new readers are kept out for a while. The program's reads wait for it on a
// timer, the event loop running, as its writes do; the plain read of the
// tools gives up at once.
TEST(StationSafety, AReadHeldUpByAnotherStationsCommitWaitsForIt)
{
    DataFixture d;
    ASSERT_GT(addCode(d, "HELD"), 0);
    FileManager& code = d.file(FileId::Code);
    // The file is open before the other process locks it, so the loop below tests the reads and
    // not the opening.
    ASSERT_TRUE(QCoro::waitFor(code.openNowAsync()));

    using Read = std::function<QCoro::Task<Status>(FileManager&)>;
    const std::pair<const char*, Read> reads[] = {
        {"fetch",
         [](FileManager& f) -> QCoro::Task<Status> {
             EXPECT_TRUE(f.buffer().setNumber(dbo_cod::CodeID, 1));
             co_return co_await f.fetchAsync(dbo_cod::KeyCodeID);
         }},
        {"select",
         [](FileManager& f) -> QCoro::Task<Status> {
             // The row, the query and the counter are locals of the coroutine, so they stay alive
             // while it is suspended.
             Record row(f.layout());
             int n = 0;
             // Counts the rows and is true for each, so the scan does not stop early; with one
             // code in the file, n must end at 1.
             std::function<bool()> each = [&n] { return ++n > 0; };
             const ViewQuery all;
             const Status s = co_await f.selectAsync(all, row, std::move(each));
             EXPECT_EQ(n, 1);
             co_return s;
         }},
        {"count",
         [](FileManager& f) -> QCoro::Task<Status> {
             qint64 n = 0;
             const ViewQuery all;
             const Status s = co_await f.countAsync(all, n);
             EXPECT_EQ(n, 1);
             co_return s;
         }},
    };
    for (const auto& [what, readFile] : reads) {
        SCOPED_TRACE(what);
        OtherProcess holder([](OtherProcess& station) {
            // Up to the end of its commit the file takes no new reader.
            sqlite3* db = nullptr;
            // Reports only after the lock is taken or has failed, so the test does not read too
            // early.
            station.ready(
                sqlite3_open_v2("Data/dbo_codes.tps", &db, SQLITE_OPEN_READWRITE, nullptr) ==
                    SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK);
            usleep(1000 * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return 0;
        });
        ASSERT_TRUE(holder.isReady());
        qint64 n = 0;
        // The plain count returns at once and so proves that the lock is in force when the awaited
        // read starts.
        EXPECT_EQ(code.count(ViewQuery(), n).code(), ErrorCode::FileIsLocked) << "no hold";

        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        const Status got = QCoro::waitFor(readFile(code));
        EXPECT_TRUE(got) << got.errorText().toStdString();
        // Without ticks, the read either did not wait or blocked the loop while it did.
        EXPECT_GT(ticks, 0) << "the wait held the event loop";
        EXPECT_EQ(holder.wait(), 0);
    }
    EXPECT_TRUE(d.boxes.shown().isEmpty());
}
