/*
 * Checks that report pages do not outlive the program that wrote them. Child processes end by exit
 * or by signal, and the parent then looks for what is left and has removeLeftovers take the rest.
 * The last test shows the limit of that cleaning: a folder whose program still runs is kept.
 */
#include "platform/reporting/ReportFolder.h"

#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList reportFoldersIn(const QString& parent)
{
    return QDir(parent).entryList({"velmora-report-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

void writePage(const QString& folder)
{
    QFile page(QDir(folder).filePath("page00001.wmf"));
    if (page.open(QIODevice::WriteOnly))
        page.write("Staff name, e-mail address");
}

} // namespace

TEST(ReportFolder, PagesGoAtEveryWayOutOfTheProgram)
{
    enum class Way { Exit, Terminated, Interrupted, Killed };
    const struct
    {
        Way way;
        const char* name;
        bool goneAtOnce;
    } cases[] = {
        {Way::Exit, "exit()", true},
        {Way::Terminated, "SIGTERM", true},
        {Way::Interrupted, "SIGINT", true},
        // Nothing runs at a kill: the next start removes what it left.
        {Way::Killed, "SIGKILL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder parent;
        // The child sends one byte once its signal handling is set and its page written, so the
        // signal cannot arrive too early. The exit case sends none, so the parent does not read
        // there.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t program = fork();
        if (program == 0) {
            ReportFolder::removeAtSignals();
            // A report whose preview is still open: its folder is never destroyed.
            auto* open = new ReportFolder(parent.path());
            writePage(open->path());
            // exit() does not destroy objects made with new, so the folder has to go by some way
            // other than its destructor.
            if (c.way == Way::Exit)
                std::exit(0);
            (void)!write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        if (c.way != Way::Exit) {
            char r;
            ASSERT_EQ(read(ready[0], &r, 1), 1);
            ::kill(program, c.way == Way::Terminated    ? SIGTERM
                            : c.way == Way::Interrupted ? SIGINT
                                                        : SIGKILL);
        }
        ::close(ready[0]);
        ::close(ready[1]);
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        if (c.way == Way::Terminated || c.way == Way::Interrupted) {
            EXPECT_TRUE(WIFSIGNALED(status)) << "the program still ends by its signal";
        }
        EXPECT_EQ(reportFoldersIn(parent.path()).isEmpty(), c.goneAtOnce);
        // After a kill exactly one folder is left to remove; in the other cases 0 confirms that it
        // had already gone.
        EXPECT_EQ(ReportFolder::removeLeftovers(parent.path()), c.goneAtOnce ? 0 : 1);
        EXPECT_TRUE(reportFoldersIn(parent.path()).isEmpty());
    }
}

TEST(ReportFolder, TheNextStartLeavesTheFoldersOfARunningProgram)
{
    TestFolder parent;
    ReportFolder running(parent.path());
    ASSERT_TRUE(running.isValid());
    writePage(running.path());
    // The folder's owner is this very process, so nothing may be counted or removed.
    EXPECT_EQ(ReportFolder::removeLeftovers(parent.path()), 0);
    EXPECT_TRUE(QFile::exists(QDir(running.path()).filePath("page00001.wmf")));
    EXPECT_TRUE(running.remove());
    EXPECT_TRUE(reportFoldersIn(parent.path()).isEmpty());
}
