/*
 * Drives real list and form windows the way a user does and checks what becomes of keys, clicks,
 * scroll bar moves and column sorts. openList runs a CodeList on a program thread and hands back
 * its window; the driver then sends input to it and waits for windows to appear, change or go.
 * Tests read the outcome from the cells shown, the message boxes and the file itself. The
 * fixture's destructor closes windows a failed test leaves open, so they do not run on into the
 * next one.
 */
#include "platform/windows/BrowseProcedure.h"

#include "data/DataFixture.h"
#include "platform/windows/CodeWindows.h"
#include "platform/windows/FormProcedure.h"
#include "platform/windows/LetterScrollBar.h"
#include "support/WindowDriver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// What a register may not do once Init has set its rules: the state of a
// window is read-only to callers and to subclasses alike.
template <typename T>
concept ActionsWritable = requires(T& b)
{
    // The assignment compiles only if the call gives back something that can be written to. Inside
    // a concept a failure to compile just makes it false, which is what the assertions below ask
    // for.
    b.InsertControl() = nullptr;
};
template <typename T>
concept ActionsMembersReachable = requires(T& b)
{
    // Access counts too: a private or protected member named from here makes the concept false.
    b.m_insertControl;
};
template <typename T>
concept RequestWritable = requires(T& w)
{
    w.Request() = RecordRequest::Insert;
};
template <typename T>
concept ResponseWritable = requires(T& w)
{
    w.setResponse(RequestResult::Completed);
};
template <typename T>
concept OkControlWritable = requires(T& f)
{
    f.OkControl() = nullptr;
};
static_assert(!ActionsWritable<BrowseProcedure> && !ActionsMembersReachable<BrowseProcedure>);
static_assert(!RequestWritable<WindowProcedure> && !ResponseWritable<WindowProcedure>);
static_assert(!OkControlWritable<FormProcedure>);

struct BrowseProcedureTest : ::testing::Test, DataFixture
{
    WindowDriver driver{boxes};

    ~BrowseProcedureTest() override
    {
        // Stops when at most one thread is left, or after ten rounds, so that a stuck window
        // cannot hang the run. Forms go first because a list is disabled while its form is open.
        // The Yes is queued before the click, for the question about lost changes.
        for (int round = 0; round < 10 && ProgramThread::running() > 1; ++round) {
            for (QWidget* f : driver.windows("Code Form")) {
                driver.answer(MessageButton::Yes);
                driver.click(driver.button(f, "Cancel"));
            }
            for (QWidget* l : driver.windows("Code List"))
                if (l->isEnabled())
                    driver.click(driver.button(l, "Close"));
            driver.waitFor([] { return false; }, 20);
        }
        // The host set by a test refers to a workspace local to that test, which is gone by now,
        // while the setting itself outlives the fixture.
        WindowProcedure::setWindowHost(nullptr);
    }

    void addCodes(int n)
    {
        for (int i = 0; i < n; ++i)
            add(FileId::Code, [&](Record& r) {
                r.setText(dbo_cod::Code, QString(QChar(u'A' + i % 26)));
                // Types are all different here, and ids count up from 1, so id 1 is row 0 and id n
                // is row n - 1.
                r.setText(dbo_cod::CodeType, QString::number(i));
                r.setText(dbo_cod::Description, QStringLiteral("row %1").arg(i));
            });
        file(FileId::Code).close();
    }
    QWidget* openList(KeyRef key, bool refusingForm = false)
    {
        ProgramThread::start(boxes, ThreadDictionary::make, [key, refusingForm](ProgramThread& t) {
            // The coroutine takes copies: a capturing coroutine lambda dies with its closure.
            return [](ProgramThread& th, KeyRef order, bool refusing) -> QCoro::Task<> {
                // The list lives in the coroutine's frame, so it lasts as long as Run is under
                // way.
                CodeList list(th, order, refusing);
                co_await list.Run();
            }(t, key, refusingForm);
        });
        return driver.window("Code List");
    }
    QString description(int id)
    {
        FileManager& fm = file(FileId::Code);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(dbo_cod::CodeID, id));
        // Looks the record up by the id just put in the buffer and gives an empty string when
        // there is none. The file stays open afterwards, so a caller that goes on to open another
        // list closes it first.
        return fm.fetch(dbo_cod::KeyCodeID) ? fm.buffer().text(dbo_cod::Description) : QString();
    }
    static LetterScrollBar* bar(QWidget* list) { return list->findChild<LetterScrollBar*>(); }
    int currentId(QWidget* list) { return driver.cell(list, driver.currentRow(list), 0).toInt(); }
};

TEST_F(BrowseProcedureTest, EnterOnAFocusedButtonPressesItAndElsewhereIsTheDefaultAction)
{
    addCodes(3);
    struct Case
    {
        const char* focused; // a button's name, or null for the list
        int key;
        bool formOpens;
        bool listEnds;
    };
    // Enter presses Help or Close when they have the focus; with the list focused it opens the
    // form, as the default action. Space on Change shows that the form opens from its button too.
    const Case cases[] = {
        {"Help", Qt::Key_Return, false, false}, {"Help", Qt::Key_Enter, false, false},
        {"Close", Qt::Key_Return, false, true}, {"Close", Qt::Key_Space, false, true},
        {"Change", Qt::Key_Space, true, false}, {nullptr, Qt::Key_Return, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused ? c.focused : "list") + " " + std::to_string(c.key));
        QWidget* list = openList(dbo_cod::KeyCodeID);
        ASSERT_NE(list, nullptr);
        QWidget* target =
            c.focused ? static_cast<QWidget*>(driver.button(list, c.focused)) : driver.list(list);
        driver.focus(target);
        driver.key(target, c.key);
        EXPECT_EQ(driver.window("Code Form", 0, 200) != nullptr, c.formOpens);
        EXPECT_EQ(driver.gone("Code List", 200), c.listEnds);
        // Asks without waiting, as the checks above have given the windows time to show or go.
        // What is still open is closed, so that the next case starts from its own list.
        if (QWidget* f = driver.window("Code Form", 0, 0)) {
            driver.click(driver.button(f, "Cancel"));
            ASSERT_TRUE(driver.gone("Code Form"));
        }
        if (QWidget* l = driver.window("Code List", 0, 0))
            driver.click(driver.button(l, "Close"));
        ASSERT_TRUE(driver.gone("Code List"));
    }
    // Cancelling a form nobody typed in asks nothing.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(BrowseProcedureTest, EnterOnAFormsFocusedCancelCancelsAndInAnEntrySaves)
{
    addCodes(1);
    struct Case
    {
        const char* focused; // a button's name, or null for the description entry
        int key;
        QString stored;
        QStringList asked;
    };
    const Case cases[] = {
        {"Cancel", Qt::Key_Return, "row 0", {"Changes will be lost!"}},
        {"Cancel", Qt::Key_Space, "row 0", {"Changes will be lost!"}},
        {"Help", Qt::Key_Return, "row 0", {"Changes will be lost!"}}, // stays open; closed below
        {nullptr, Qt::Key_Return, "typed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused ? c.focused : "entry") + " " + std::to_string(c.key));
        boxes.clear();
        QWidget* list = openList(dbo_cod::KeyCodeID);
        driver.key(driver.list(list), Qt::Key_Return);
        QWidget* f = driver.window("Code Form");
        ASSERT_NE(f, nullptr);
        auto* entry = driver.control<QLineEdit>(f, dbo_cod::Description);
        ASSERT_NE(entry, nullptr);
        driver.type(entry, "typed");
        QWidget* target = c.focused ? static_cast<QWidget*>(driver.button(f, c.focused)) : entry;
        driver.focus(target);
        // The answer has to be ready before the key is sent, since that key may bring up the
        // question.
        driver.answer(MessageButton::Yes);
        driver.key(target, c.key);
        // Enter on Help leaves the form open, so it is cancelled here, which brings the one
        // question that case expects.
        if (QWidget* still = driver.window("Code Form", 0, 100))
            driver.click(driver.button(still, "Cancel"));
        ASSERT_TRUE(driver.gone("Code Form"));
        EXPECT_EQ(description(1), c.stored);
        EXPECT_EQ(driver.messages(), c.asked);
        driver.click(driver.button(list, "Close"));
        ASSERT_TRUE(driver.gone("Code List"));
        file(FileId::Code).close();
    }
}

TEST_F(BrowseProcedureTest, TabLeavesTheListAndTheHighlightStays)
{
    addCodes(5);
    QWidget* list = openList(dbo_cod::KeyCodeID);
    QTableView* table = driver.list(list);
    driver.focus(table);
    // The list opens on id 1, so one step down gives id 2, which can be told apart from a
    // highlight that fell back to the top.
    driver.key(table, Qt::Key_Down);
    ASSERT_EQ(currentId(list), 2);
    driver.key(table, Qt::Key_Tab);
    EXPECT_NE(list->focusWidget(), table);
    EXPECT_EQ(currentId(list), 2);
}

// Home and End go to the first and last row of the whole list, with Ctrl or
// without, also when the list holds only some pages of the file: a row is
// highlighted whole, so there is no first or last column to go to.
TEST_F(BrowseProcedureTest, HomeAndEndGoToTheEndsOfTheWholeList)
{
    addCodes(60);
    QWidget* list = openList(dbo_cod::KeyCodeID);
    auto* browse = static_cast<BrowseProcedure*>(driver.procedure(list));
    browse->model()->setPageSize(10);
    // At most 30 of the 60 rows are held, so the first and the last cannot be loaded together, and
    // a jump from one to the other has to read the file again.
    browse->model()->setMaxRows(30);
    QTableView* table = driver.list(list);
    ASSERT_TRUE(driver.activate(list));
    driver.focus(table);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int id;
    };
    const Case cases[] = {
        {Qt::Key_Home, Qt::NoModifier, 1},      {Qt::Key_End, Qt::NoModifier, 60},
        {Qt::Key_Home, Qt::ControlModifier, 1}, {Qt::Key_End, Qt::ControlModifier, 60},
        {Qt::Key_Home, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        driver.key(table, c.key, c.modifiers);
        EXPECT_EQ(currentId(list), c.id);
        EXPECT_EQ(table->currentIndex().column(), 0);
        EXPECT_LE(browse->model()->rowCount(), 30) << "only some pages are held";
    }
}

TEST_F(BrowseProcedureTest, OneScrollBarWhoseThumbStandsForTheWholeFile)
{
    addCodes(300);
    QWidget* list = openList(dbo_cod::KeyCodeID);
    auto* browse = static_cast<BrowseProcedure*>(driver.procedure(list));
    // Far fewer rows held than the file has, so the list's own bar could
    // never stand for the file.
    browse->model()->setPageSize(10);
    browse->model()->setMaxRows(30);
    // The table keeps a vertical bar of its own, hidden, so the count goes by visibility and
    // should find the letter bar alone.
    int shownBars = 0;
    for (QScrollBar* b : list->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisibleTo(list))
            ++shownBars;
    EXPECT_EQ(shownBars, 1);
    LetterScrollBar* thumb = bar(list);
    ASSERT_NE(thumb, nullptr);
    ASSERT_TRUE(driver.waitFor([&] { return thumb->mode() == LetterScrollBar::Mode::Fraction; }));
    EXPECT_EQ(thumb->value(), 0);

    struct Case
    {
        int action;
        double at; // where the thumb is put first, for a move
        int id;    // the current row's id afterwards
    };
    // Ids start at 1 and the last index is 299: a thumb at 0.5 means 149.5, rounded to index 150
    // and so id 151, and 0.9 means 269.1, which is id 270. The single steps go from the row the
    // case before left, so the order of the cases matters.
    const Case cases[] = {
        {QAbstractSlider::SliderToMaximum, 0, 300},
        {QAbstractSlider::SliderMove, 0.5, 151},
        {QAbstractSlider::SliderSingleStepAdd, 0, 152},
        {QAbstractSlider::SliderSingleStepSub, 0, 151},
        {QAbstractSlider::SliderMove, 0.9, 270},
        {QAbstractSlider::SliderToMinimum, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        if (c.action == QAbstractSlider::SliderMove)
            thumb->setSliderPosition(int(c.at * LetterScrollBar::FractionSteps));
        thumb->triggerAction(QAbstractSlider::SliderAction(c.action));
        ASSERT_TRUE(driver.waitFor([&] { return currentId(list) == c.id; }))
            << "current id " << currentId(list);
        EXPECT_LE(browse->model()->rowCount(), 40);
        // Id 1 belongs to 0 and id 300 to 1. The bar has whole steps, so the thumb may be off by
        // less than one of them.
        const double expected = (c.id - 1) / 299.0;
        ASSERT_TRUE(driver.waitFor([&] {
            return std::abs(thumb->fraction() - expected) < 1.0 / LetterScrollBar::FractionSteps;
        })) << thumb->fraction()
            << " for " << expected;
    }

    // Paging down with the keyboard past the rows held moves the thumb too.
    for (int i = 0; i < 100 && currentId(list) <= 60; ++i)
        driver.key(driver.list(list), Qt::Key_PageDown);
    // Id 61 has the share 60/299, so the thumb must have gone past 59/299. The cap of 100 presses
    // ends the loop if the list stops moving.
    ASSERT_GT(currentId(list), 60);
    EXPECT_TRUE(driver.waitFor([&] { return thumb->fraction() > 59 / 299.0; }));

    // The wheel scrolls the list through its hidden bar; the thumb follows
    // the rows shown once the highlight is out of sight.
    QTableView* table = driver.list(list);
    const auto topId = [&] { return driver.cell(list, table->rowAt(0), 0).toInt(); };
    const int topBefore = topId();
    const double before = thumb->fraction();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(10, 10), table->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, -120 * 5), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table->viewport(), &wheel);
    }
    EXPECT_GT(topId(), topBefore);
    EXPECT_TRUE(driver.waitFor([&] { return thumb->fraction() > before; }));
}

// A click on a heading that no key holds sorts in the background: the
// window shows that it is busy and keeps its rows meanwhile, Esc cancels the
// sort and leaves the list as it was, and a sort let run ends in the order.
TEST_F(BrowseProcedureTest, AColumnSortRunsInTheBackgroundAndEscCancelsIt)
{
    addCodes(60); // descriptions "row 0" ... "row 59": not in id order as text
    QWidget* list = openList(dbo_cod::KeyCodeID);
    auto* browse = static_cast<BrowseProcedure*>(driver.procedure(list));
    ASSERT_TRUE(driver.listSettled(list));
    QHeaderView* header = driver.list(list)->horizontalHeader();
    const auto clickDescription = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    };
    const QString firstBefore = driver.cell(list, 0, 2);
    ASSERT_EQ(firstBefore, "row 0");

    clickDescription();
    EXPECT_TRUE(browse->isStepping()) << "the sort is under way, not done in the click";
    EXPECT_TRUE(browse->busyIndicator()->isVisible());
    EXPECT_EQ(driver.cell(list, 0, 2), firstBefore) << "the rows stay meanwhile";
    driver.key(driver.list(list), Qt::Key_PageDown);
    EXPECT_EQ(driver.currentRow(list), 0) << "no input but Esc while the step runs";
    driver.key(driver.list(list), Qt::Key_Escape);
    EXPECT_FALSE(browse->isStepping());
    EXPECT_FALSE(browse->busyIndicator()->isVisible());
    EXPECT_EQ(browse->sortColumn(), -1) << "Esc leaves the order the list had";
    EXPECT_FALSE(header->isSortIndicatorShown());
    driver.idle(50);
    EXPECT_EQ(driver.cell(list, 0, 2), firstBefore);
    EXPECT_NE(driver.window("Code List", 0, 0), nullptr) << "Esc cancelled the step only";

    // The cancelled click does not count: sortColumn was still -1, so this one starts afresh in
    // ascending order.
    clickDescription();
    ASSERT_TRUE(driver.listSettled(list));
    EXPECT_EQ(browse->sortColumn(), 2);
    EXPECT_EQ(driver.cell(list, 0, 2), "row 0");
    EXPECT_EQ(driver.cell(list, 1, 2), "row 1");
    // Row 0 leads in id order as well, so the third row is what shows the sort: by id it would be
    // row 2.
    EXPECT_EQ(driver.cell(list, 2, 2), "row 10") << "by the text of the column";
    clickDescription();
    EXPECT_FALSE(browse->isStepping()) << "the other way round needs no second pass";
    // As text, row 9 comes after row 59, so the reversed list begins with it.
    EXPECT_EQ(driver.cell(list, 0, 2), "row 9");
}

TEST_F(BrowseProcedureTest, AReservedRowIsFreedWhenTheFormFailsToOpen)
{
    addCodes(2);
    QWidget* list = openList(dbo_cod::KeyCodeID, true);
    driver.click(driver.button(list, "Insert"));
    // The list can be used again once the failed attempt is over. Looking at the file earlier
    // could still find the row reserved for the insert.
    ASSERT_TRUE(driver.waitFor([&] { return list->isEnabled(); }));
    driver.settle();
    EXPECT_EQ(count(FileId::Code), 2) << "no reserved row is left behind";
    EXPECT_FALSE(dict().file(FileId::Code).isPrimed());
    EXPECT_EQ(driver.window("Code Form", 0, 0), nullptr);
}

TEST_F(BrowseProcedureTest, WindowsOpenInTheHostsWorkspaceAndLeaveIt)
{
    addCodes(2);
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // The host puts each new window into the workspace. It holds a reference to area and must not
    // be used after this test, which is why the fixture's destructor clears it.
    WindowProcedure::setWindowHost([&area](QWidget* w) { area.addSubWindow(w)->show(); });
    QWidget* list = openList(dbo_cod::KeyCodeID);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isWindow());
    driver.click(driver.button(list, "Change"));
    QWidget* form = driver.window("Code Form");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(area.subWindowList()[1]->widget(), form);
    EXPECT_EQ(area.subWindowList()[1]->windowTitle(), "Code Form");
    area.cascadeSubWindows();
    EXPECT_NE(area.subWindowList()[0]->pos(), area.subWindowList()[1]->pos());

    // The workspace's close box asks the window, which ends as Cancel would.
    area.subWindowList()[1]->close();
    ASSERT_TRUE(driver.gone("Code Form"));
    // The frame may outlast the window in it until pending events are handled, so the frames are
    // counted after that.
    driver.settle();
    EXPECT_EQ(area.subWindowList().size(), 1) << "no empty frame is left";
    driver.click(driver.button(list, "Close"));
    ASSERT_TRUE(driver.gone("Code List"));
    driver.settle();
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

} // namespace
