/*
 * Runs ProgramMain to its end and checks what it leaves behind: the exit code, the desktop's
 * dragging setting and the program's settings. Each test builds its own folder, message boxes,
 * Program and ProgramThread, and passes a short coroutine as Main that records what it sees while
 * the program is running. A normal end comes back through runProgram, which waits for the exit
 * code. A fatal end never comes back, so that test runs in a forked child and reads the result
 * from the child's exit status.
 */
#include "shell/ProgramMain.h"

#include "TestFolder.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "support/WindowDriver.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts calls to set, even those that change nothing, so a test can tell a setting that was
// restored from one that was never touched.
class FakeDrag : public DragFullWindows
{
public:
    explicit FakeDrag(bool on) : m_on(on) {}
    bool isOn() const override { return m_on; }
    void set(bool on) override
    {
        m_on = on;
        ++changes;
    }
    int changes = 0;

private:
    bool m_on;
};

// Runs ProgramMain with a Main that records what it saw, and waits for the end.
int runProgram(Program& program, ProgramThread& thread, const MainProcedure& main)
{
    // Stays -1 when the run does not end in time, so a caller expecting 0 fails as well.
    int code = -1;
    bool done = false;
    ProgramMain(program, thread, main).then([&](int c) {
        code = c;
        done = true;
    });
    // Main may suspend, so ProgramMain can return before the program has ended; the continuation
    // above marks the real end.
    EXPECT_TRUE(WindowDriver::waitFor([&] { return done; }, 5000));
    return code;
}

} // namespace

TEST(ProgramMain, DraggingIsOffWhileRunningAndRestoredAfterANormalEnd)
{
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    for (bool before : {true, false}) {
        FakeDrag drag(before);
        Program program(boxes, drag);
        ProgramThread thread(boxes, nullptr);
        bool draggingDuringMain = true;
        bool settingsOpen = false;
        const int code =
            runProgram(program, thread, [&](Program& p, ProgramThread&) -> QCoro::Task<> {
                // Read inside Main, because by the time runProgram returns the setting is already
                // back to its old value.
                draggingDuringMain = p.dragSetting.isOn();
                settingsOpen =
                    p.settings != nullptr && p.fuzzy.ignoresCase() && !p.fuzzy.wordOnly();
                // Makes Main suspend and resume through the event loop, so the run does not finish
                // within the first call.
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(5);
                co_await timer;
            });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(draggingDuringMain);
        EXPECT_TRUE(settingsOpen);
        EXPECT_EQ(drag.isOn(), before);
        // Starting on, the setting goes off and on again, which is 2 changes; starting off, set is
        // not called at all.
        EXPECT_EQ(drag.changes, before ? 2 : 0);
        EXPECT_EQ(program.settings, nullptr);
    }
}

TEST(ProgramMain, AFatalEndLeavesDraggingOff)
{
    TestFolder folder;
    FakeDrag drag(true);
    ScriptedMessageBoxes boxes;
    Program program(boxes, drag);
    // The fatal end leaves the process from inside Main: here a forked child
    // ends the way the program does, and the parent looks at what it left.
    const pid_t child = fork();
    if (child == 0) {
        ProgramThread thread(boxes, nullptr);
        // The exit status carries the answer to the parent: 2 for dragging on, 3 for off. _exit
        // skips the destructors of the objects the child shares by copy with the parent.
        ErrorReporter::setFatalHandler([&] { _exit(drag.isOn() ? 2 : 3); });
        ProgramMain(program, thread, [](Program&, ProgramThread& t) -> QCoro::Task<> {
            t.errors().report(ErrorMessage::FileAccessError, {});
            co_return;
        });
        // Reached only when the fatal handler did not end the child; status 0 then fails the
        // parent's check for 3.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // ended with dragging still off
}

// This desktop has no such setting: the program's run leaves the dragging
// step idle and writes no settings file of its own anywhere.
TEST(ProgramMain, WithoutADesktopSettingTheDraggingStepDoesNothing)
{
    TestFolder folder;
    DesktopDragFullWindows drag;
    ScriptedMessageBoxes boxes;
    Program program(boxes, drag);
    ProgramThread thread(boxes, nullptr);
    // QSettings works out the path itself; asking for the name writes no file.
    const QString oldFile = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                      QStringLiteral("Velmora"), QStringLiteral("desktop"))
                                .fileName();
    // A file that was there before the run proves nothing, so the check at the end is made only
    // when there was none.
    const bool existedBefore = QFileInfo::exists(oldFile);
    bool ranWith = true;
    EXPECT_EQ(runProgram(program, thread,
                         [&](Program&, ProgramThread&) -> QCoro::Task<> {
                             ranWith = drag.isOn();
                             co_return;
                         }),
              0);
    EXPECT_FALSE(ranWith);
    drag.set(true);
    EXPECT_FALSE(drag.isOn());
    if (!existedBefore) {
        EXPECT_FALSE(QFileInfo::exists(oldFile)) << oldFile.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
