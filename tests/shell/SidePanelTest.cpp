/*
 * Drives the side panel with real mouse clicks and checks its groups, tasks, themes, size and the
 * windows it opens. PanelHand turns titles into ids, ids into hot rectangles and those into
 * clicks. SidePanelTest opens the panel inside a MainFrame, as the program does, and the tests
 * call openFrame before using the hand. SidePanelDispatchTest runs a RecordingSidePanel without a
 * frame on a thread of its own, so starts and calls land in a log instead of opening the program's
 * windows. In both, the panel appears some time after its thread starts, so the tests wait for it
 * before the first click.
 */
#include "shell/SidePanel.h"

#include "ShellFixture.h"
#include "platform/windows/DialogUnits.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "shell/MainFrame.h"

#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The side panel's window and panel, and clicks on its groups and tasks as
// the pointer gives them, scrolling an open group until the task is in sight.
struct PanelHand
{
    // Not owned. It is null until a panel is up, and panel() follows it without a check, so wait
    // for it first.
    SidePanelWindow* side = nullptr;

    SidePanelTasks& panel() const { return *side->panel(); }
    // Grabbing renders the panel at once into a picture that is thrown away, so hot rectangles are
    // read after a paint without waiting for the window system.
    void paint() const { panel().grab(); }
    void at(const QRect& target) const
    {
        // A null rectangle means the target is not on screen. The assertion leaves only this
        // method; the caller carries on after it.
        ASSERT_FALSE(target.isNull());
        QTest::mouseClick(&panel(), Qt::LeftButton, Qt::NoModifier, target.center());
        paint();
    }
    void group(const char* title) const
    {
        paint();
        at(panel().headerHotRect(panel().groupId(QLatin1String(title))));
    }
    // Opens the group when needed and clicks the task.
    void task(const char* group, const char* title) const
    {
        SidePanelTasks& p = panel();
        const qint32 header = p.groupId(QLatin1String(group));
        const qint32 task = p.taskId(QLatin1String(group), QLatin1String(title));
        // Id 0 stands for a title the group does not have.
        ASSERT_NE(task, 0) << title;
        paint();
        // An open group is not clicked again. The "this->" is needed because the parameter named
        // group hides the method.
        if (!p.isExpanded(header))
            this->group(group);
        // Scrolled until the row ends above the docked group headers.
        const auto inSight = [&] {
            // A row can have a rectangle and still reach under the next group's header, so its
            // bottom is compared with that header's top. For the last group, value() runs past the
            // end of the list and gives 0, which means there is no header below to compare with.
            const QRect row = p.taskHotRect(header, task);
            const qint32 next = p.headerIds().value(p.headerIds().indexOf(header) + 1);
            return !row.isNull() && (next == 0 || row.bottom() < p.headerHotRect(next).top());
        };
        // At most ten scroll steps, so a task that never comes into sight ends in the assertion
        // below instead of an endless loop.
        for (int i = 0; i < 10 && !inSight(); ++i)
            at(p.scrollDownRect());
        ASSERT_TRUE(inSight()) << title;
        at(p.taskHotRect(header, task));
    }
};

// Holds the frame and the hand for the tests. The constructor only prepares data; a test that
// wants the frame calls openFrame itself, since the dispatch tests work without one.
class SidePanelTest : public ::testing::Test, public ShellFixture
{
protected:
    SidePanelTest()
    {
        // Two rows share the code and differ in description. Their order matters: the dispatch
        // test expects "Desktop computers" for the computers report and "Server room" for the
        // servers report.
        for (const char* description : {"Desktop computers", "Server room"})
            write(FileId::Code, [&](Record& r) {
                r.setText(dbo_cod::Code, QStringLiteral("CMP"));
                r.setText(dbo_cod::Description, QLatin1String(description));
            });
        // Opened on the fixture's first thread and closed again by the destructor, after the
        // windows are gone.
        for (FileId id : {FileId::Code, FileId::Config})
            EXPECT_TRUE(dictionary().relations(id).open());
    }
    ~SidePanelTest() override
    {
        // A test may stop early with browse windows still open, so these are closed first, then
        // the frame, and the files last.
        for (QWidget* w : driver.windows(QStringLiteral("Code Parameters")))
            driver.click(driver.button(w, QStringLiteral("Close")));
        driver.gone(QStringLiteral("Code Parameters"));
        // Still null when a test never opened the frame, and deleting null does nothing.
        delete frame;
        driver.settle();
        for (FileId id : {FileId::Code, FileId::Config})
            dictionary().relations(id).close();
    }

    // The frame, with the side panel it starts once its window is open.
    void openFrame()
    {
        frame = new MainFrame(program, thread);
        frame->show();
        ASSERT_TRUE(driver.exposed(frame, WaitMs));
        // The panel starts on another thread after the frame shows, so its widget is looked up
        // again on each try until the procedure behind it has built its panel. The hand is filled
        // in by the same lookup.
        ASSERT_TRUE(driver.waitFor([&] {
            auto* body = frame->sidePanelArea()->findChild<QWidget*>(QStringLiteral("SidePanel"));
            hand.side = qobject_cast<SidePanelWindow*>(WindowProcedure::of(body));
            return hand.side && hand.side->panel();
        }));
        hand.paint();
    }
    QWidget* codesWindow() { return driver.window(QStringLiteral("Code Parameters")); }

    // Owned by the fixture and deleted in the destructor.
    MainFrame* frame = nullptr;
    PanelHand hand;
};

TEST_F(SidePanelTest, OpensBesideTheWorkspaceWithSwitchBoardOpenAndItsFiveTasks)
{
    openFrame();
    // The panel runs on a thread other than the one that opened the frame, and the program keeps
    // that thread's number.
    EXPECT_NE(program.SidePanelThread, thread.number());
    EXPECT_TRUE(ProgramThread::exists(program.SidePanelThread));
    EXPECT_EQ(hand.side->thread().number(), program.SidePanelThread);
    EXPECT_EQ(hand.side->window()->parentWidget(), frame->sidePanelArea());
    EXPECT_LE(frame->sidePanelArea()->geometry().right(), frame->mdiArea()->geometry().left());

    SidePanelTasks& p = hand.panel();
    QStringList groups;
    for (qint32 id : p.headerIds())
        groups << p.headerTitle(id);
    EXPECT_EQ(groups, QStringList({"Switch Board", "Reports", "Contol Parameters", "Company Info.",
                                   "Help & About", "Themes"}));
    const qint32 board = p.groupId(QStringLiteral("Switch Board"));
    EXPECT_TRUE(p.isExpanded(board));
    QStringList shown;
    // Only tasks with a place on screen are collected, which leaves out the two hidden ones
    // checked below.
    for (qint32 id : p.taskIds(board))
        if (!p.taskHotRect(board, id).isNull())
            shown << p.taskTitle(board, id);
    EXPECT_EQ(shown, QStringList(
                         {"Staff Information", "Computers", "Servers", "Accessories", "Printers"}));
    for (const char* never : {"Toners/Ink Catridges", "Software"}) {
        const qint32 id = p.taskId(QStringLiteral("Switch Board"), QLatin1String(never));
        EXPECT_FALSE(p.isTaskVisible(board, id)) << never;
        EXPECT_FALSE(p.isTaskEnabled(board, id)) << never;
    }
    // Every group's and task's icon comes from the icon theme.
    for (qint32 id : p.headerIds()) {
        EXPECT_TRUE(p.hasIcon(id)) << p.headerTitle(id).toStdString();
        for (qint32 task : p.taskIds(id))
            EXPECT_TRUE(p.hasIcon(id, task)) << p.taskTitle(id, task).toStdString();
    }
    EXPECT_EQ(p.taskColors().gradientFrom, QColor(255, 0, 0));
    EXPECT_EQ(p.panelColors().gradientTo, QColor(99, 117, 214));
    EXPECT_EQ(p.panelStyle(), TaskPanel::Style::Gradient);
    EXPECT_EQ(p.appName(), QStringLiteral("Velmora.EXE"));
}

TEST_F(SidePanelTest, AGroupClickOpensItAndClosesTheOther)
{
    openFrame();
    SidePanelTasks& p = hand.panel();
    const qint32 board = p.groupId(QStringLiteral("Switch Board"));
    const qint32 parameters = p.groupId(QStringLiteral("Contol Parameters"));
    hand.group("Contol Parameters");
    EXPECT_TRUE(p.isExpanded(parameters));
    EXPECT_FALSE(p.isExpanded(board));
    // A second click on the same header must not close the group.
    hand.group("Contol Parameters");
    EXPECT_TRUE(p.isExpanded(parameters)) << "the open group stays open";

    // A task opens its window on a thread of its own and changes nothing in
    // the panel.
    hand.task("Contol Parameters", "Locations");
    EXPECT_TRUE(p.isExpanded(parameters));
    // The scrolling that hand.task did to bring "Locations" into sight is still there after the
    // click; opening a window does not reset it.
    EXPECT_EQ(p.scrollPosition(), 1);
    QWidget* locations = driver.window(QStringLiteral("Locations"));
    ASSERT_NE(locations, nullptr);
    driver.click(driver.button(locations, QStringLiteral("Close")));
    EXPECT_TRUE(driver.gone(QStringLiteral("Locations")));

    // "Help & About" has short rows.
    hand.group("Help & About");
    const qint32 help = p.groupId(QStringLiteral("Help & About"));
    for (qint32 id : p.taskIds(help))
        EXPECT_EQ(p.taskHotRect(help, id).height(), TaskPanel::SmallTaskRowHeight);
    const qint32 reports = p.groupId(QStringLiteral("Reports"));
    hand.group("Reports");
    // Opening "Reports" after the short rows shows that row height belongs to the group and does
    // not carry over to the next one opened.
    EXPECT_EQ(p.taskHotRect(reports, p.taskIds(reports).first()).height(),
              TaskPanel::TaskRowHeight);
}

TEST_F(SidePanelTest, ThemeTasksSwitchBetweenFlatAndGradientHeaders)
{
    openFrame();
    SidePanelTasks& p = hand.panel();
    const qint32 themes = p.groupId(QStringLiteral("Themes"));
    // One theme task with the look it must give: the full header height tells flat from gradient,
    // the border colour tells gray from blue.
    struct Case
    {
        const char* task;
        int height;
        QColor border; // the theme's header outline
    };
    // Flat and gradient take turns, so each click after the first has to change the header height.
    // Each border colour appears once with each height, which shows that the two vary
    // independently.
    const Case cases[] = {
        {"Outlook XP - Gray", TaskPanel::FlatHeaderHeight, QColor(129, 128, 124)},
        {"Outlook 2003 - Blue", TaskPanel::GradientHeaderHeight, QColor(26, 76, 167)},
        {"Outlook XP - Blue", TaskPanel::FlatHeaderHeight, QColor(26, 76, 167)},
        {"Outlook 2003 - Gray", TaskPanel::GradientHeaderHeight, QColor(129, 128, 124)},
    };
    for (const Case& c : cases) {
        hand.task("Themes", c.task);
        EXPECT_EQ(p.headerColors().border, c.border) << c.task;
        // The first header is a closed one here, because "Themes" is the open group.
        const QRect first = p.headerHotRect(p.headerIds().first());
        // A closed header's hot rectangle leaves out its top row and the row
        // it shares with the next header.
        EXPECT_EQ(first.height(), c.height - 1) << c.task;
        EXPECT_TRUE(p.isExpanded(themes));
        // The header icon's place, left of the title: drawn in the gradient
        // look, the plain header fill in the flat one.
        const QImage image = p.grab().toImage();
        const QRect header = p.headerHotRect(themes);
        // Counts pixels that differ from the plain fill in a block 16 wide (left + 3 to left + 18)
        // and 12 high, 192 in all. The flat look must give 0, the gradient look at least 1.
        int differing = 0;
        for (int x = header.left() + 3; x < header.left() + 19; ++x)
            for (int y = header.center().y() - 6; y < header.center().y() + 6; ++y)
                differing += image.pixel(x, y) != p.headerColors().background.rgb();
        EXPECT_EQ(differing > 0, c.height == TaskPanel::GradientHeaderHeight) << c.task;
    }
}

TEST_F(SidePanelTest, ControlsCodesStartsTheRegisterOnAThreadOfItsOwn)
{
    openFrame();
    hand.task("Contol Parameters", "Controls Codes");
    QWidget* codes = codesWindow();
    ASSERT_NE(codes, nullptr);
    // The browse must not share the panel's thread, otherwise it would be a call and not a start.
    EXPECT_NE(WindowDriver::procedure(codes)->thread().number(), program.SidePanelThread);
    EXPECT_TRUE(hand.side->window()->isEnabled()) << "START returns at once";
    // The browse is the one window in the workspace, so it opened inside the frame and not beside
    // it.
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
}

TEST_F(SidePanelTest, TheHeightFollowsTheFrameWithinTheRoomBesideTheWorkspace)
{
    openFrame();
    QWidget* body = hand.side->window();
    // The three heights are worked out once, before the first resize. A frame 600 high is thus
    // tried at 720, 400 and 40, not at heights built on each other.
    for (int height : {frame->height() + 120, frame->height() - 200, 40}) {
        frame->resize(frame->width(), height);
        driver.settle();
        // The frame's height in whole dialog units, less 30. For a very low frame this goes below
        // zero: 40 pixels at 2 pixels a unit give 20 - 30 = -10, which the next line turns into a
        // height of 0.
        const int code = int(frame->height() / frame->dialogUnitY()) - 30;
        const int wanted = std::max(0, DialogUnits::y(body->font(), code));
        // The room beside the workspace is the upper limit, even when the frame's height asks for
        // more.
        EXPECT_EQ(body->height(), std::min(wanted, frame->sidePanelArea()->height())) << height;
        // The panel fills its window from top to bottom at every size.
        EXPECT_EQ(hand.panel().height(), body->height());
    }
}

TEST_F(SidePanelTest, TheSidePanelEndsWithTheFrame)
{
    openFrame();
    // Taken before the frame closes, so the wait asks about the thread that was running, whatever
    // the program's field holds later.
    const int number = program.SidePanelThread;
    driver.close(frame);
    EXPECT_TRUE(driver.waitFor([&] { return !ProgramThread::exists(number); }));
}

// A side panel whose starts and calls are recorded; a call opens the
// control-codes browse on the panel's thread in place of the window called.
class RecordingSidePanel : public SidePanelWindow
{
public:
    // The log belongs to the caller and is kept by reference, so it must outlive this window.
    RecordingSidePanel(Program& program, ProgramThread& thread, QStringList& log)
        : SidePanelWindow(program, thread, nullptr), m_program(program), m_log(log)
    {
    }

protected:
    bool startProcedure(const QString& name, const QString& parameter) override
    {
        // The parameter follows the name with nothing between, so a start without one is logged as
        // the bare name, such as "start Staff".
        m_log << QStringLiteral("start ") + name + parameter;
        return false;
    }
    ProgramThread::Procedure procedureFor(const QString& name, const QString& parameter) override
    {
        // Logged with "=" before the parameter, as in "call Computers=1", so calls and starts
        // cannot be mistaken for each other.
        m_log << QStringLiteral("call ") + name + QLatin1Char('=') + parameter;
        // The procedure keeps a pointer to this window and reads m_program when it runs, so the
        // window must still exist at that moment.
        return [this](ProgramThread& t) { return Controls_Codes(t, m_program.globals); };
    }

private:
    Program& m_program;
    QStringList& m_log;
};

// The window lives inside this coroutine, from before Run until after it. The hand points at it
// just for that time and is cleared first on the way out, so nobody clicks on a finished panel.
// The arguments are references, so their owner has to wait for ended before it goes away.
QCoro::Task<> runRecording(ProgramThread& thread, Program& program, QStringList& log,
                           PanelHand& hand, bool& ended)
{
    RecordingSidePanel side(program, thread, log);
    hand.side = &side;
    co_await side.Run();
    hand.side = nullptr;
    ended = true;
}

// Starts the recording panel in the constructor and ends it in the destructor, so each test finds
// it ready and painted.
class SidePanelDispatchTest : public SidePanelTest
{
protected:
    SidePanelDispatchTest()
    {
        ProgramThread::start(boxes, ThreadDictionary::make, [this](ProgramThread& t) {
            return runRecording(t, program, log, hand, ended);
        });
        EXPECT_TRUE(driver.waitFor([&] { return hand.side && hand.side->panel(); }));
        hand.paint();
    }
    ~SidePanelDispatchTest() override
    {
        // The hand is already empty if the panel ended by itself. Otherwise the posted request
        // makes Run return.
        if (hand.side)
            hand.side->post(RequestResult::Completed);
        // The running coroutine still refers to log, hand and ended, so the members may go only
        // after it has finished.
        EXPECT_TRUE(driver.waitFor([&] { return ended; }));
    }

    QStringList log;
    bool ended = false;
};

TEST_F(SidePanelDispatchTest, EveryTaskStartsOrCallsItsProcedureByName)
{
    // The order here is the order expected in the log below. "Departments" and "Locations" stand
    // in two groups and lead to different procedures, which is why a task is looked up by group
    // and title together.
    const std::pair<const char*, const char*> tasks[] = {
        {"Switch Board", "Staff Information"},
        {"Switch Board", "Computers"},
        {"Switch Board", "Servers"},
        {"Switch Board", "Accessories"},
        {"Switch Board", "Printers"},
        {"Reports", "Staff Listing"},
        {"Reports", "Computers List"},
        {"Reports", "Servers List"},
        {"Reports", "Printers List"},
        {"Reports", "Devices Report"},
        {"Reports", "Departments"},
        {"Reports", "Locations"},
        {"Reports", "Buildings List"},
        {"Reports", "System Login Users"},
        {"Reports", "Control Codes List"},
        {"Contol Parameters", "Controls Codes"},
        {"Contol Parameters", "Departments"},
        {"Contol Parameters", "Buildings"},
        {"Contol Parameters", "Locations"},
        {"Contol Parameters", "System Users"},
        {"Company Info.", "Company Details"},
        {"Help & About", "IT Quorvin"},
        {"Help & About", "Backup Data"},
        {"Themes", "Outlook XP - Blue"},
    };
    for (const auto& [group, task] : tasks) {
        hand.task(group, task);
        // A called window holds the panel until it closes.
        if (QWidget* called = driver.windows(QStringLiteral("Code Parameters")).value(0)) {
            driver.click(driver.button(called, QStringLiteral("Close")));
            ASSERT_TRUE(driver.gone(QStringLiteral("Code Parameters")));
            ASSERT_TRUE(driver.waitFor([&] { return !hand.side->isCalling(); }));
        }
    }
    // There are 23 entries for 24 tasks, because the theme task changes the look and neither
    // starts nor calls anything. The computer and server lists pass 1 and 2, while their reports
    // pass the description of the matching code row.
    EXPECT_EQ(log, QStringList({"start Staff",
                                "call Computers=1",
                                "call Computers=2",
                                "start BrowseDevices",
                                "start Printers",
                                "start PrintStaff",
                                "call ReportComputers=Desktop computers",
                                "call ReportComputers=Server room",
                                "start ReportPrinters",
                                "start ReportDevices",
                                "start ReportDepartments",
                                "start ReportLocations",
                                "start ReportBuildings",
                                "start ReportUsers",
                                "start ReportControlCodes",
                                "start Controls_Codes",
                                "start Departments",
                                "start Buildings",
                                "start Locations",
                                "start SystemUsers",
                                "start CompanyInformation",
                                "start Introduction",
                                "start DataBackup"}));
}

TEST_F(SidePanelDispatchTest, ACallHoldsThePanelsClicksUntilItsWindowClosesOthersStayUsable)
{
    hand.task("Switch Board", "Computers");
    QWidget* called = codesWindow();
    ASSERT_NE(called, nullptr);
    // A call runs on the panel's own thread, unlike a start.
    EXPECT_EQ(WindowDriver::procedure(called)->thread().number(), hand.side->thread().number());
    EXPECT_TRUE(hand.side->isCalling());
    EXPECT_FALSE(hand.side->window()->isEnabled());

    // Drops the entry of the call itself, so what follows is judged on its own.
    log.clear();
    hand.task("Switch Board", "Staff Information");
    EXPECT_TRUE(log.isEmpty()) << "held while the called window is open";

    // A window of another thread opened meanwhile takes input and closes first.
    ProgramThread::start(boxes, ThreadDictionary::make,
                         [this](ProgramThread& t) { return Controls_Codes(t, program.globals); });
    QWidget* other = nullptr;
    ASSERT_TRUE(driver.waitFor([&] {
        // Both browses have the same title, so the new one is recognised by not being the called
        // window.
        for (QWidget* w : driver.windows(QStringLiteral("Code Parameters")))
            if (w != called)
                other = w;
        return other != nullptr;
    }));
    EXPECT_TRUE(other->isEnabled());
    driver.click(driver.button(other, QStringLiteral("Close")));
    ASSERT_TRUE(driver.waitFor([&] { return driver.windows("Code Parameters").size() == 1; }));
    // Closing the other thread's window must not release the panel, although the title is the
    // same.
    EXPECT_TRUE(hand.side->isCalling());

    driver.click(driver.button(called, QStringLiteral("Close")));
    ASSERT_TRUE(driver.waitFor([&] { return !hand.side->isCalling(); }));
    EXPECT_TRUE(hand.side->window()->isEnabled());
    hand.task("Switch Board", "Staff Information");
    // Exactly one entry: the click made during the call was dropped, not kept and played back
    // after the window closed.
    EXPECT_EQ(log, QStringList({"start Staff"}));
}

} // namespace
