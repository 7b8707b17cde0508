/*
 * Starts code browse windows, each on a ProgramThread, and checks where they land: in the frame's
 * QMdiArea while a MainFrame exists, as top-level windows once it is deleted. The fixture opens
 * the Code and Config relations before a test builds its frame and closes them after the frame is
 * gone. Each test keeps its frame in the fixture's pointer, which the destructor deletes.
 */
#include "ShellFixture.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "shell/MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// The windows started while the frame is open live in its workspace.
class FrameWorkspaceTest : public ::testing::Test, public ShellFixture
{
protected:
    FrameWorkspaceTest()
    {
        for (FileId id : {FileId::Code, FileId::Config})
            EXPECT_TRUE(dictionary().relations(id).open());
    }
    // Takes things down in the reverse order: the browses close and are waited for while their
    // frame still exists, then the frame goes, then the relations. A null frame is fine here, as
    // deleting null does nothing.
    ~FrameWorkspaceTest() override
    {
        for (QWidget* w : driver.windows("Code Parameters"))
            driver.click(driver.button(w, "Close"));
        driver.gone("Code Parameters");
        delete frame;
        driver.settle();
        for (FileId id : {FileId::Code, FileId::Config})
            dictionary().relations(id).close();
    }
    QWidget* openCodes()
    {
        // Counted before the start, so that window() is asked for the new browse: 0 on the first
        // call, 1 on the second.
        const int open = int(driver.windows("Code Parameters").size());
        ProgramThread::start(boxes, ThreadDictionary::make, [this](ProgramThread& t) {
            return Controls_Codes(t, program.globals);
        });
        return driver.window("Code Parameters", open);
    }

    MainFrame* frame = nullptr;
};

TEST_F(FrameWorkspaceTest, WindowsOpenInsideTheFrameAndCascadeActsOnThem)
{
    frame = new MainFrame(program, thread);
    frame->show();
    ASSERT_TRUE(driver.exposed(frame, WaitMs));
    QWidget* first = openCodes();
    QWidget* second = openCodes();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QMdiArea* area = frame->mdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->subWindowList()[0]->widget(), first);
    EXPECT_FALSE(first->isWindow());
    EXPECT_GE(first->width(), first->minimumWidth()) << "opens at its opening size";
    EXPECT_GE(first->height(), first->minimumHeight());
    EXPECT_GT(first->minimumWidth(), 100);

    // Both are put at the same point, so different positions afterwards come from Cascade.
    area->subWindowList()[0]->move(0, 0);
    area->subWindowList()[1]->move(0, 0);
    QAction* cascade = driver.menuItem(frame, "Windows", "Cascade");
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    EXPECT_NE(area->subWindowList()[0]->pos(), area->subWindowList()[1]->pos());

    driver.click(driver.button(second, "Close"));
    ASSERT_TRUE(driver.waitFor([&] { return driver.windows("Code Parameters").size() == 1; }));
    driver.settle();
    EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(FrameWorkspaceTest, WithoutTheFrameWindowsAreTopLevel)
{
    frame = new MainFrame(program, thread);
    delete frame;
    // Cleared so that the fixture's destructor does not delete the frame a second time.
    frame = nullptr;
    QWidget* list = openCodes();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isWindow());
}

} // namespace
