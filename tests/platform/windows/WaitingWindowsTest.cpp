/*
 * Checks that lists and forms wait for a file or write lock held elsewhere without freezing the
 * program. Everything runs on one event loop: a timer, or the test itself, lets go of the file
 * while the waiting window's coroutine is suspended, and a separate live window counts its paints
 * as proof that the loop kept turning. Each test sets up rows, takes the hold, starts the window's
 * action, and then checks the result, the message boxes and the rows left in the file. The test's
 * own thread closes the file where its open would get in the way of the hold.
 */
#include "data/DataFixture.h"
#include "platform/storage/Transaction.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/CodeWindows.h"
#include "platform/windows/FormProcedure.h"
#include "support/LiveWindow.h"
#include "support/OtherStation.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

// Windows of one program thread that wait for a file another program thread
// of this process holds: the holder goes on and lets go, and every other
// window keeps painting meanwhile.

namespace {

struct WaitingWindowsTest : ::testing::Test, DataFixture
{
    WindowDriver driver{boxes};
    // A program thread besides the fixture's own, with its own dictionary, so that its file
    // managers can hold a file against the windows under test.
    std::unique_ptr<ProgramThread> holder = newThread();
    QTimer job;
    bool holderDone = false;

    ~WaitingWindowsTest() override
    {
        // Closes what a test left open, forms before lists. A list that is disabled is skipped and
        // gets its turn in a later round, once its form has gone. The limit of ten rounds keeps a
        // window that will not close from hanging the run.
        for (int round = 0; round < 10 && ProgramThread::running() > 1; ++round) {
            for (QWidget* f : driver.windows("Code Form")) {
                driver.answer(MessageButton::Yes);
                driver.click(driver.button(f, "Cancel"));
            }
            for (QWidget* l : driver.windows("Code List"))
                if (l->isEnabled())
                    driver.click(driver.button(l, "Close"));
            // The condition cannot come true, so this just lets events run for a short while and
            // the clicked windows finish closing.
            driver.waitFor([] { return false; }, 20);
        }
    }

    // Every row gets the same Code, and its CodeType is the first three characters of the
    // description: "first row" is stored with "fir". Returns the new row's id, which the tests
    // check to be above zero.
    qint64 addCode(const QString& description)
    {
        const qint64 id = add(FileId::Code, [&](Record& r) {
            r.setText(dbo_cod::Code, "A");
            r.setText(dbo_cod::CodeType, description.left(3));
            r.setText(dbo_cod::Description, description);
        });
        return id;
    }
    // Reads the stored row through the fixture's own file manager, opening the file if needed and
    // leaving it open. A row that is not found gives an empty string. The fetch overwrites that
    // manager's buffer.
    QString description(qint64 id)
    {
        FileManager& fm = file(FileId::Code);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(dbo_cod::CodeID, id));
        return fm.fetch(dbo_cod::KeyCodeID) ? fm.buffer().text(dbo_cod::Description) : QString();
    }
    // A Code List on a program thread of its own, once it is open.
    QWidget* openCodeList()
    {
        // The outer lambda calls an inner one that captures nothing and takes the thread as a
        // parameter, so the coroutine does not depend on a lambda that has already been destroyed.
        ProgramThread::start(boxes, ThreadDictionary::make, [](ProgramThread& t) {
            return [](ProgramThread& th) -> QCoro::Task<> {
                CodeList list(th);
                co_await list.Run();
            }(t);
        });
        return driver.window("Code List");
    }
    // A timer-driven job on the holder's thread that lets go after `slices` of 100 ms.
    void letGoAfter(int slices, std::function<void()> letGo)
    {
        // The tick count lives in the timer's handler, so 6 slices let go at the sixth tick, after
        // about 600 ms. It runs only while the event loop does: a wait that blocked the loop would
        // keep the holder from ever letting go.
        job.setInterval(100);
        // The timer is used again for later holds. Without this an earlier handler would fire as
        // well and release its lock a second time.
        QObject::disconnect(&job, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&job, &QTimer::timeout, [this, slices, n = 0, letGo]() mutable {
            if (++n < slices)
                return;
            letGo();
            // Set after the release, so a test that sees it true knows the file has been let go.
            // Nothing here sets it back; a test that holds twice does that itself.
            holderDone = true;
            job.stop();
        });
        job.start();
    }
};

TEST_F(WaitingWindowsTest, AListOnAFileHeldExclusivelyOpensWithItsRowsOnceTheHolderLetsGo)
{
    const qint64 first = addCode("first row");
    ASSERT_GT(first, 0);
    ASSERT_GT(addCode("second row"), 0);
    // The exclusive open below must not meet an open of the same file by this thread.
    file(FileId::Code).close();

    FileManager& held = dict(holder.get()).file(FileId::Code);
    held.setOpenMode(OpenMode::Exclusive);
    ASSERT_TRUE(held.openNow());
    letGoAfter(10, [&held] { held.close(); });
    LiveWindow live;

    ProgramThread::start(boxes, ThreadDictionary::make, [](ProgramThread& t) {
        return [](ProgramThread& th) -> QCoro::Task<> {
            CodeList list(th);
            co_await list.Run();
        }(t);
    });
    // The hold lasts about a second, so the window is given a longer time than usual to appear.
    QWidget* list = driver.window("Code List", 0, 8000);
    ASSERT_NE(list, nullptr);
    // The flag must already be set when the window is found, which shows that the list opened
    // after the release and not during the hold.
    EXPECT_TRUE(holderDone) << "the list opened while the file was held";
    EXPECT_GT(live.paints, 5) << "the other window froze while the list waited";
    EXPECT_EQ(driver.cell(list, 0, 0).toLongLong(), first);
    // Columns: id, code, description.
    EXPECT_EQ(driver.cell(list, 0, 2), "first row");
    EXPECT_EQ(driver.cell(list, 1, 2), "second row");
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    EXPECT_EQ(fatalEnds, 0);
}

// OK waits for a write lock that another program thread holds longer than
// a plain write would wait, and the row is stored once it is let go.
TEST_F(WaitingWindowsTest, OkOfAFormSavesOnceAnotherThreadLetsGoOfTheWriteLock)
{
    struct Case
    {
        const char* name;
        RecordRequest request;
    };
    const Case cases[] = {{"insert of a primed row", RecordRequest::Insert},
                          {"change", RecordRequest::Change}};
    // Both requests go through the same steps. The flag and the boxes are cleared first, since
    // either could carry over from the case before and hide a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holderDone = false;
        boxes.clear();
        const qint64 existing = addCode("as it was");
        ASSERT_GT(existing, 0);

        bool done = false;
        quint8 response = 0;
        FormProcedure* form = nullptr;
        // Only a change needs a row in the buffer beforehand; an insert gets its own when the form
        // opens.
        if (c.request == RecordRequest::Change) {
            ASSERT_TRUE(buffer(FileId::Code).setNumber(dbo_cod::CodeID, existing));
            ASSERT_TRUE(file(FileId::Code).fetch(dbo_cod::KeyCodeID));
        }
        [](ProgramThread& t, RecordRequest asked, FormProcedure*& shown, quint8& got,
           bool& ended) -> QCoro::Task<> {
            t.ThreadRequest = quint8(asked);
            CodeForm f(t);
            shown = &f;
            got = co_await f.Run();
            shown = nullptr;
            ended = true;
        }(*thread, c.request, form, response, done);
        QWidget* window = driver.window("Code Form");
        ASSERT_NE(window, nullptr);
        ASSERT_NE(form, nullptr);
        // For an insert this is the id of the row reserved when the form opened, already above
        // zero before OK; for a change it is the id of the existing row.
        const qint64 id = form->record().number(dbo_cod::CodeID);
        ASSERT_GT(id, 0);

        FileManager& held = dict(holder.get()).file(FileId::Code);
        ASSERT_TRUE(held.openNow());
        // Shared because std::function needs a copyable callable. The handler's copy keeps the
        // transaction, and with it the lock, alive after this scope's pointer has gone.
        auto lock = std::make_shared<Transaction>();
        ASSERT_TRUE(lock->begin({&held.file()}, 0));
        // The lock is given up before the file it was taken on is closed.
        letGoAfter(6, [lock, &held] {
            lock->rollback();
            held.close();
        });
        LiveWindow live;

        driver.type(driver.control<QLineEdit>(window, dbo_cod::Description), "saved");
        driver.click(driver.button(window, "OK"));
        // Checked straight after the click, while the lock is still held: a finished form here
        // would have saved, or given up, without waiting.
        EXPECT_FALSE(done) << "OK did not wait for the lock";
        ASSERT_TRUE(driver.waitFor([&] { return done; }, 5000));
        EXPECT_TRUE(holderDone);
        EXPECT_GT(live.paints, 3) << "the other window froze while OK waited";
        EXPECT_EQ(response, quint8(RequestResult::Completed));
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
        EXPECT_EQ(description(id), "saved");
        // An insert leaves the "as it was" row and the saved one, so 2; a change saves over the
        // existing row, so 1.
        EXPECT_EQ(count(FileId::Code), c.request == RecordRequest::Insert ? 2 : 1)
            << "one row as it was and the one saved, no reserved row left over";
        // Starts the next case on an empty file.
        ASSERT_TRUE(file(FileId::Code).buffer().setNumber(dbo_cod::CodeID, id));
        (void)file(FileId::Code).fetch(dbo_cod::KeyCodeID);
        ASSERT_TRUE(file(FileId::Code).deleteRecord());
        // After a change both ids name the same row, which is already deleted; only an insert
        // leaves a second one to remove.
        if (id != existing) {
            ASSERT_TRUE(file(FileId::Code).buffer().setNumber(dbo_cod::CodeID, existing));
            (void)file(FileId::Code).fetch(dbo_cod::KeyCodeID);
            ASSERT_TRUE(file(FileId::Code).deleteRecord());
        }
    }
    EXPECT_EQ(fatalEnds, 0);
}

} // namespace

namespace {

// The list's Delete and Insert wait for the write lock the same way: the
// row goes, or a row is reserved for the form, once the holder lets go.
TEST_F(WaitingWindowsTest, AListsDeleteAndInsertWaitForTheWriteLock)
{
    const qint64 doomed = addCode("doomed row");
    ASSERT_GT(doomed, 0);
    file(FileId::Code).close();
    ProgramThread::start(boxes, ThreadDictionary::make, [](ProgramThread& t) {
        return [](ProgramThread& th) -> QCoro::Task<> {
            CodeList list(th);
            co_await list.Run();
        }(t);
    });
    QWidget* list = driver.window("Code List");
    ASSERT_NE(list, nullptr);

    FileManager& held = dict(holder.get()).file(FileId::Code);
    // Takes the write lock for about 600 ms. Each call opens the file and begins a new
    // transaction, because the release before it closed the one and rolled back the other.
    const auto hold = [&] {
        holderDone = false;
        ASSERT_TRUE(held.openNow());
        auto lock = std::make_shared<Transaction>();
        ASSERT_TRUE(lock->begin({&held.file()}, 0));
        letGoAfter(6, [lock, &held] {
            lock->rollback();
            held.close();
        });
    };
    LiveWindow live;

    hold();
    driver.answer(MessageButton::Yes); // "Confirm Delete"
    driver.click(driver.button(list, "Delete"));
    // The flag is tested first, so the rows are counted only after the lock has been let go.
    ASSERT_TRUE(driver.waitFor([&] { return holderDone && count(FileId::Code) == 0; }, 5000));
    EXPECT_EQ(boxes.titles(), QStringList{"Confirm Delete"});
    // Counting used the file on this thread, so it is closed again before the next hold.
    file(FileId::Code).close();

    hold();
    // The counter runs on from the delete, so only paints made after this point say anything about
    // the insert.
    const int paintsBefore = live.paints;
    driver.click(driver.button(list, "Insert"));
    QWidget* form = driver.window("Code Form", 0, 5000);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(holderDone) << "a row was reserved while the lock was held";
    EXPECT_GT(live.paints - paintsBefore, 3) << "the other window froze while Insert waited";
    // The delete emptied the file, so this one row can only be the one reserved for the form.
    EXPECT_EQ(count(FileId::Code), 1) << "the reserved row";
    // The list of titles still has just the delete's question: the wait of the insert brought up
    // no message.
    EXPECT_EQ(boxes.titles(), QStringList{"Confirm Delete"});
    EXPECT_EQ(fatalEnds, 0);
}

// Another station's commit keeps the list's file from new readers: a refill
// waits for it, the other windows painting, and then shows the rows.
TEST_F(WaitingWindowsTest, AListRefillHeldUpByAnotherStationsCommitFillsOnceItLetsGo)
{
    for (const char* d : {"first row", "second row", "third row"})
        ASSERT_GT(addCode(d), 0);
    // The path is read before the close and gives the other station the same file to hold.
    const QString path = file(FileId::Code).file().path();
    file(FileId::Code).close();
    QWidget* list = openCodeList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(driver.currentRow(list), 0);

    OtherStation other(path);
    ASSERT_TRUE(other.holds());
    LiveWindow live;
    // Going to the end makes the list read its rows again, and that read runs into the hold.
    driver.key(driver.list(list), Qt::Key_End, Qt::ControlModifier);
    // The paints are waited for while the file is still held; letting go sooner would prove
    // nothing about the wait.
    EXPECT_TRUE(driver.waitFor([&] { return live.paints > 5; }));
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    other.letGo();
    // Rows count from 0, so the last of the three is row 2. Starting from row 0, the highlight
    // gets there only if the held-up refill was finished.
    ASSERT_TRUE(driver.waitFor([&] { return driver.currentRow(list) == 2; }));
    EXPECT_EQ(driver.cell(list, 2, 2), "third row");
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
}

// Change reads the highlighted row again before its form opens; a read
// that another station's commit holds up waits for it, the window painting
// meanwhile, and the form then opens on that row without a message.
TEST_F(WaitingWindowsTest, ChangeOfARowHeldUpByAnotherStationsCommitOpensItsFormOnceItLetsGo)
{
    for (const char* d : {"first row", "second row"})
        ASSERT_GT(addCode(d), 0);
    const QString path = file(FileId::Code).file().path();
    file(FileId::Code).close();
    QWidget* list = openCodeList();
    ASSERT_NE(list, nullptr);
    // Moves off the first row, so that a form opened on the wrong row would show a different
    // description.
    driver.key(driver.list(list), Qt::Key_Down);
    ASSERT_TRUE(driver.waitFor([&] { return driver.currentRow(list) == 1; }));

    OtherStation other(path);
    ASSERT_TRUE(other.holds());
    LiveWindow live;
    driver.click(driver.button(list, "Change"));
    EXPECT_TRUE(driver.waitFor([&] { return live.paints > 5; }));
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    other.letGo();
    QWidget* form = driver.window("Code Form");
    ASSERT_NE(form, nullptr) << boxes.titles().join(", ").toStdString();
    bool shown = false;
    // The list created this form, so the test has only its window and searches the line edits for
    // the description instead of asking for a known control.
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        shown = shown || edit->text() == "second row";
    EXPECT_TRUE(shown) << "the form shows the highlighted row";
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
}

// Cancel of a new record removes its reserved row once another station
// lets go of the file, the form taking no input meanwhile; then it closes.
TEST_F(WaitingWindowsTest, CancelOfANewRecordClosesOnceItsReservedRowIsRemoved)
{
    ASSERT_GT(addCode("kept row"), 0);
    const QString path = file(FileId::Code).file().path();
    file(FileId::Code).close();
    QWidget* list = openCodeList();
    ASSERT_NE(list, nullptr);
    driver.click(driver.button(list, "Insert"));
    QWidget* form = driver.window("Code Form");
    ASSERT_NE(form, nullptr);
    // The kept row and the one reserved when the form opened, before anything has been typed or
    // saved.
    EXPECT_EQ(count(FileId::Code), 2) << "the reserved row";
    file(FileId::Code).close();

    OtherStation other(path);
    ASSERT_TRUE(other.holds());
    LiveWindow live;
    driver.click(driver.button(form, "Cancel"));
    EXPECT_TRUE(driver.waitFor([&] { return live.paints > 5; }));
    // The window must still be there while the file is held, since the reserved row cannot be
    // removed yet.
    EXPECT_EQ(driver.windows("Code Form").size(), 1) << "closed before its row was removed";
    other.letGo();
    EXPECT_TRUE(driver.gone("Code Form"));
    // Only "kept row" is left, so the cancel removed its own row and no other.
    EXPECT_EQ(count(FileId::Code), 1) << "the reserved row is gone";
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    EXPECT_EQ(fatalEnds, 0);
}

} // namespace
