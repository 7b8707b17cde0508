/*
 * Tests the code list and its update form through real windows: inserting, changing, deleting,
 * locating, picking a value for a caller, and what changes without the right or in view mode. Most
 * tests seed rows and rights, open a list with openBrowse or openSelect, act on it, and then
 * compare the stored rows from codes() with what the screen shows. Rights are added before the
 * list opens. Where a test opens several windows in turn, it waits for the old one to go, because
 * the helpers return the first match.
 */
#include "CodesFixture.h"
#include "platform/windows/LetterScrollBar.h"
#include "platform/windows/Wallpaper.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "registers/organisation/UpdateCodeForm.h"

#include <QHeaderView>
#include <QMenu>
#include <QTabBar>

namespace {

struct ControlCodes : ::testing::Test, CodesFixture
{
    // Returns the first list found, so no other list may be open when this is called. A test that
    // needs a second list starts the procedure itself and tells the two apart by pointer.
    QWidget* openBrowse()
    {
        start([this](ProgramThread& t) { return Controls_Codes(t, globals); });
        return list();
    }

    // Opens the select list from a procedure of its own thread, as a form would,
    // and records what it returned and what the Code buffer then held.
    struct Outcome
    {
        bool done = false;
        int response = -1;
        QString description;
    };
    QWidget* openSelect(const QString& category, Outcome& outcome, const QString& callerHas = {})
    {
        // The procedure goes on after openSelect has returned, so category and callerHas are
        // copied into it. outcome is held by reference and has to stay alive until done is true.
        start([this, category, &outcome, callerHas](ProgramThread& t) -> QCoro::Task<> {
            Record& code = ThreadDictionary::of(t).buffer(FileId::Code);
            // Puts a known value in the caller's buffer, so a test can tell a cancelled pick,
            // which leaves it, from a completed one, which replaces it.
            code.setText(dbo_cod::Description, callerHas);
            // Named, not a temporary inside co_await (see CONTRIBUTING.md).
            ProgramThread::Procedure select = [&](ProgramThread& th) {
                return SelectControls_Codes(th, globals, category);
            };
            // The expected answers are 1 after a pick and 2 after Esc. The -1 that Outcome starts
            // with matches neither, so a call that has not returned shows up.
            outcome.response = co_await t.call(RecordRequest::Select, std::move(select));
            outcome.description = code.text(dbo_cod::Description);
            // Set last, so a test that sees done also finds the response and description filled
            // in.
            outcome.done = true;
        });
        return list();
    }

    QStringList column(QWidget* w, int c)
    {
        QStringList out;
        for (int r = 0; r < table(w)->model()->rowCount(); ++r)
            out << cell(w, r, c);
        return out;
    }

    // Inserts through the browse's form, typing `type` and `description`.
    void insertThrough(QWidget* browse, const QString& type, const QString& description)
    {
        // Entry 0 is left alone, so the new row keeps the Code that the list supplied, which is
        // what the callers check. A failed ASSERT here leaves this helper but not the test that
        // called it.
        click(button(browse, "Insert"));
        QWidget* f = form();
        ASSERT_NE(f, nullptr);
        // The parameter named type hides the helper of that name, so the call has to be qualified.
        CodesFixture::type(entry(f, 1), type);
        CodesFixture::type(entry(f, 2), description);
        click(button(f, "OK"));
        ASSERT_TRUE(noForm());
    }
};

// Each insert feeds the next. The empty list supplies CMP, giving CMP/DVC. The highlight then
// stands on that row, so its CodeType DVC becomes the next Code, giving DVC/CRT, and CRT in turn
// gives CRT/15.
TEST_F(ControlCodes, NewRowsTakeCmpOnAnEmptyListThenTheHighlightedCode)
{
    grantControlCodes(true);
    QWidget* b = openBrowse();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(button(b, "Change")->isEnabled());
    EXPECT_FALSE(button(b, "Delete")->isEnabled());
    EXPECT_TRUE(button(b, "Insert")->isEnabled());
    // Select belongs to the list opened for a caller and stays hidden when the list is opened for
    // upkeep.
    EXPECT_FALSE(button(b, "Select")->isVisible());

    click(button(b, "Insert"));
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, 0)->text(), "CMP");
    EXPECT_FALSE(b->isEnabled()) << "the browse takes no input while its form is open";
    type(entry(f, 1), "DVC");
    type(entry(f, 2), "Device types");
    click(button(f, "OK"));
    ASSERT_TRUE(noForm());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(codes(), QStringList{"CMP/DVC/Device types"});

    insertThrough(b, "CRT", "Monitor");
    EXPECT_EQ(codes().last(), "DVC/CRT/Monitor") << "the highlighted row's code is the category";
    EXPECT_EQ(cell(b, currentRow(b), 2), "CRT") << "the list stands on the new row";
    insertThrough(b, "15", "Fifteen inch");
    EXPECT_EQ(codes().last(), "CRT/15/Fifteen inch");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// An insert stores its row when the form opens, so Cancel has to remove it again: one seeded row
// becomes two, then one. The question about lost changes depends on whether something was typed.
TEST_F(ControlCodes, CancelOfAnUntouchedInsertLeavesNoRowAndTypingAsksFirst)
{
    grantControlCodes(true);
    addCode("DVC", "CRT", "Monitor");
    QWidget* b = openBrowse();
    click(button(b, "Insert"));
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(codes().size(), 2) << "the new id is reserved while the form is open";
    click(button(f, "Cancel"));
    ASSERT_TRUE(noForm());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(codes(), QStringList{"DVC/CRT/Monitor"});

    click(button(b, "Insert"));
    f = form();
    type(entry(f, 2), "typed");
    // No keeps the form open with its text, so the second Cancel below asks again and needs its
    // own answer.
    boxes.answerNext(MessageButton::No);
    key(f, Qt::Key_Escape);
    ASSERT_EQ(boxes.titles(), QStringList{"Changes will be lost!"});
    EXPECT_EQ(boxes.shown().last().text, "Are you sure you want to cancel?");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->focusWidget(), entry(f, 0)) << "No returns to the first field";
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(noForm());
    EXPECT_EQ(codes(), QStringList{"DVC/CRT/Monitor"});
}

// Three deletes are tried: one answered No, one confirmed but refused because a device uses the
// row, and one confirmed on a row that nothing refers to. Just the last one removes a row.
TEST_F(ControlCodes, DeleteAskedNoKeepsTheRowAndAUsedDeviceTypeIsRefused)
{
    grantControlCodes(true);
    const qint64 crt = addCode("DVC", "CRT", "Monitor");
    addCode("DVC", "MCE", "Mouse");
    // This device row holds the id of CRT, which makes that code referenced while MCE stays free.
    add(FileId::Devices, [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, crt)); });
    QWidget* b = openBrowse();
    ASSERT_EQ(cell(b, 0, 2), "CRT");

    boxes.answerNext(MessageButton::No);
    key(table(b), Qt::Key_Delete);
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }));
    EXPECT_EQ(boxes.titles(), QStringList{"Confirm Delete"});
    EXPECT_TRUE(windows(false).isEmpty()) << "a delete never shows the form";
    EXPECT_EQ(codes().size(), 2);

    boxes.clear();
    boxes.answerNext(MessageButton::Yes);
    click(button(b, "Delete"));
    // Two boxes are expected: the confirmation, answered Yes, and then the refusal. The check for
    // references therefore comes after the user has agreed.
    ASSERT_TRUE(waitFor([&] { return boxes.shown().size() == 2; }));
    EXPECT_EQ(boxes.titles().last(), "Referential Integrity Delete Error");
    EXPECT_TRUE(boxes.shown().last().text.startsWith("This record is referenced from the file"));
    EXPECT_EQ(codes().size(), 2);

    // Empties the record of boxes, so the ones counted so far do not mix with those of the next
    // delete.
    boxes.clear();
    // Row 1 is MCE, since both rows share the category DVC and CRT sorts before it.
    table(b)->setCurrentIndex(table(b)->model()->index(1, 0));
    boxes.answerNext(MessageButton::Yes);
    click(button(b, "Delete"));
    ASSERT_TRUE(waitFor([&] { return codes().size() == 1; }));
    EXPECT_EQ(codes(), QStringList{"DVC/CRT/Monitor"});
    EXPECT_EQ(column(b, 2), QStringList{"CRT"});
}

TEST_F(ControlCodes, EachTabHasItsOrderAndLocator)
{
    grantControlCodes(true);
    // The rows go in out of order, and one category is in lower case. The expected DVC, MDL, mtc,
    // STS shows that sorting ignores case, as plain character order would put mtc last.
    addCode("STS", "ACT", "Active");
    addCode("MDL", "ZX1", "Zed");
    addCode("DVC", "MCE", "Mouse");
    addCode("mtc", "BAT", "Battery");
    QWidget* b = openBrowse();
    auto* tabs = b->findChild<QTabBar*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "&1) KeyCodeID");
    EXPECT_EQ(tabs->tabText(1), "&2) KeyCodeType");
    EXPECT_TRUE(table(b)->isColumnHidden(0)) << "Code ID has width 0";
    EXPECT_EQ(column(b, 1), (QStringList{"DVC", "MDL", "mtc", "STS"}));

    struct Case
    {
        int tab;
        QString typed;
        QString expected; // the current row's category/code afterwards
    };
    // The cases run in order and each starts from the row the one before left. Each key is a
    // search of its own: joined together, m and s would look for MS and stop on mtc, but STS is
    // expected. On the second tab the order is ACT, BAT, MCE, ZX1, so m finds MCE, whose category
    // is DVC.
    const Case cases[] = {
        {0, "m", "MDL/ZX1"},                      // case ignored; first category starting with M
        {0, "m", "MDL/ZX1"},                      // already on an M row: no move
        {0, "s", "STS/ACT"}, {0, "a", "DVC/MCE"}, // nothing before D: first row at or after
        {0, "z", "STS/ACT"},                      // nothing at or after: the last row
        {1, "m", "DVC/MCE"}, {1, "b", "mtc/BAT"}, {1, "z", "MDL/ZX1"},
    };
    for (const Case& c : cases) {
        tabs->setCurrentIndex(c.tab);
        QTest::keyClicks(table(b), c.typed);
        const int r = currentRow(b);
        EXPECT_EQ(cell(b, r, 1) + "/" + cell(b, r, 2), c.expected)
            << "tab " << c.tab << " typed " << c.typed.toStdString();
    }
    tabs->setCurrentIndex(1);
    EXPECT_EQ(column(b, 2), (QStringList{"ACT", "BAT", "MCE", "ZX1"}));
    auto* letters = b->findChild<LetterScrollBar*>();
    ASSERT_NE(letters, nullptr);
    QTest::keyClicks(table(b), "m");
    // The bar counts letters from A as 0, so a list standing on MCE puts the thumb at 12.
    EXPECT_EQ(letters->value(), 'M' - 'A');
    // Position 1 stands for B. SliderMove is the action a dragged thumb sends, so the list reacts
    // as it would to the mouse and goes to BAT.
    letters->setSliderPosition('B' - 'A');
    letters->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(cell(b, currentRow(b), 2), "BAT") << "the thumb moves the list by letter";
}

TEST_F(ControlCodes, WithoutTheRightInsertChangeAndDeleteDoNothing)
{
    struct Case
    {
        const char* name;
        bool hasRow;
    };
    addCode("DVC", "CRT", "Monitor");
    // Both ways of lacking the right must act alike: no rights row at all, and a row whose flag is
    // 0. The second case adds its row to the same data, so the order of the two matters.
    for (const Case& c : {Case{"no rights row", false}, Case{"flag 0", true}}) {
        SCOPED_TRACE(c.name);
        if (c.hasRow)
            grantControlCodes(false);
        QWidget* b = openBrowse();
        for (const char* name : {"Insert", "Change", "Delete"})
            EXPECT_FALSE(button(b, name)->isEnabled()) << name;
        // Keys and double clicks can reach an action without its button, so disabled buttons alone
        // would not prove that nothing happens.
        key(table(b), Qt::Key_Insert);
        key(table(b), Qt::Key_Delete);
        key(table(b), Qt::Key_Return, Qt::ControlModifier);
        key(table(b), Qt::Key_Return);
        doubleClickRow(b, 0);
        // There is no event to wait for when nothing should happen, so the test gives a wrongly
        // opened form 50 ms to appear.
        waitFor([] { return false; }, 50);
        EXPECT_TRUE(windows(false).isEmpty());
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(codes().size(), 1);
        click(button(b, "Close"));
        // The list has to be gone before the next case, or openBrowse could return the old window.
        ASSERT_TRUE(noList());
    }
}

// Enter on a list opened for upkeep changes the row, while on a select list it picks it. Ctrl+H
// fills the focused field with that field's value from the last form closed with OK on the same
// thread.
TEST_F(ControlCodes, EnterChangesInTheBrowseAndCtrlHRecallsTheLastOk)
{
    grantControlCodes(true);
    addCode("DVC", "CRT", "Monitor");
    addCode("DVC", "MCE", "Mouse");
    QWidget* b = openBrowse();
    key(table(b), Qt::Key_Return);
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, 2)->text(), "Monitor");
    // Nothing has been accepted yet, so the recall replaces Monitor with an empty text.
    key(entry(f, 2), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(entry(f, 2)->text(), "") << "blank before the first OK on this thread";
    type(entry(f, 2), "Screen");
    click(button(f, "OK"));
    ASSERT_TRUE(noForm());
    EXPECT_EQ(codes().first(), "DVC/CRT/Screen");

    table(b)->setCurrentIndex(table(b)->model()->index(1, 0));
    click(button(b, "Change"));
    f = form();
    entry(f, 2)->setFocus();
    key(entry(f, 2), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(entry(f, 2)->text(), "Screen");
    // CRT was not edited in the first form but is recalled all the same, so OK remembers the
    // fields as they stood and not just the changed ones.
    key(entry(f, 1), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(entry(f, 1)->text(), "CRT");
    // The recalled values count as changes to the MCE row, so Cancel asks. After Yes the stored
    // row is still DVC/MCE/Mouse.
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(noForm());
    EXPECT_EQ(codes().last(), "DVC/MCE/Mouse");

    // Unchanged OK closes completed without writing or asking.
    click(button(b, "Change"));
    f = form();
    click(button(f, "OK"));
    ASSERT_TRUE(noForm());
    // The boxes were not cleared, so the single title is the one from Cancel above and the
    // unchanged OK added none.
    EXPECT_TRUE(boxes.titles() == QStringList{"Changes will be lost!"});
}

// Code keeps 3 characters and Description 35: ABCDEF becomes ABC, and 50 letters d become 35. The
// extra characters are dropped as they are typed, since entry 0 already reads ABC before OK. The
// quote and percent sign in X'% are stored as typed.
TEST_F(ControlCodes, TextLongerThanThePictureIsCut)
{
    grantControlCodes(true);
    QWidget* b = openBrowse();
    click(button(b, "Insert"));
    QWidget* f = form();
    type(entry(f, 0), "ABCDEF");
    type(entry(f, 1), "X'%");
    type(entry(f, 2), QString(50, 'd'));
    EXPECT_EQ(entry(f, 0)->text(), "ABC");
    click(button(f, "OK"));
    ASSERT_TRUE(noForm());
    EXPECT_EQ(codes(), QStringList{"ABC/X'%/" + QString(35, 'd')});
}

TEST_F(ControlCodes, SelectListLimitedToItsCategory)
{
    grantControlCodes(true);
    addCode("MTC", "CLN", "Cleaning");
    addCode("DVC", "CRT", "Monitor");
    addCode("MTC", "FAN", "Fan replaced");
    addCode("M'C", "Q", "Quoted");

    struct Case
    {
        QString category;
        QStringList listed;
    };
    // M% lists nothing although three categories start with M, so the percent sign is no wildcard.
    // An empty category lists every row, in category order: DVC, M'C, then the two MTC rows.
    const Case cases[] = {
        {"MTC", {"CLN", "FAN"}},
        {"M'C", {"Q"}}, // a quote is a character of the value, not of a filter
        {"M%", {}},
        {"", {"CRT", "Q", "CLN", "FAN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        Outcome outcome;
        QWidget* s = openSelect(c.category, outcome, "caller's");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(column(s, 2), c.listed);
        EXPECT_TRUE(button(s, "Select")->isVisible());
        // An empty list still opens and can be left with Esc, but there is no row to pick, so
        // Select is disabled.
        EXPECT_EQ(button(s, "Select")->isEnabled(), !c.listed.isEmpty());
        key(table(s), Qt::Key_Escape);
        // outcome is local to this pass of the loop, so the procedure has to finish with it before
        // the pass ends.
        ASSERT_TRUE(waitFor([&] { return outcome.done; }));
        EXPECT_EQ(outcome.response, 2);
        EXPECT_EQ(outcome.description, "caller's") << "Esc leaves the caller's value";
    }
}

TEST_F(ControlCodes, EnterSelectsAndInsertFromTheSelectListTakesItsCategory)
{
    grantControlCodes(true);
    addCode("MTC", "CLN", "Cleaning");
    addCode("MTC", "FAN", "Fan replaced");
    Outcome outcome;
    QWidget* s = openSelect("MTC", outcome);
    // The highlight is on CLN, which an upkeep list would use as the new Code. A select list uses
    // its own category instead, so the row becomes MTC/PSU.
    insertThrough(s, "PSU", "Power supply");
    EXPECT_EQ(codes().last(), "MTC/PSU/Power supply");
    EXPECT_EQ(column(s, 2), (QStringList{"CLN", "FAN", "PSU"}));
    // The insert left the highlight on PSU, so it is moved to FAN to make sure that the pick
    // follows the current row.
    table(s)->setCurrentIndex(table(s)->model()->index(1, 0));
    key(table(s), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.response, 1);
    EXPECT_EQ(outcome.description, "Fan replaced");
}

// The right guards changes to the codes, not their use: a user without it can still pick a row by
// double click, and the caller gets answer 1 and the description.
TEST_F(ControlCodes, SelectListWithoutTheRightOnlyPicks)
{
    addCode("MTC", "CLN", "Cleaning");
    Outcome outcome;
    QWidget* s = openSelect("MTC", outcome);
    for (const char* name : {"Insert", "Change", "Delete"})
        EXPECT_FALSE(button(s, name)->isEnabled()) << name;
    key(table(s), Qt::Key_Insert);
    waitFor([] { return false; }, 30);
    EXPECT_TRUE(windows(false).isEmpty());
    doubleClickRow(s, 0);
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.response, 1);
    EXPECT_EQ(outcome.description, "Cleaning");
}

// The menu follows the list's purpose. An upkeep list offers Insert, Change and Delete with no
// Select, and a select list puts Select first.
TEST_F(ControlCodes, PopupMenuListsTheActionsThatExist)
{
    grantControlCodes(true);
    addCode("MTC", "CLN", "Cleaning");
    QWidget* b = openBrowse();
    auto* browse = b->findChild<QTableView*>();
    ASSERT_NE(browse, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            browse->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(browse->viewport(), &event);
    QMenu* menu = nullptr;
    // The menu is created as a child of the table, so it is looked for there. The assignment
    // inside the condition keeps the pointer that ended the wait.
    waitFor([&] { return (menu = browse->findChild<QMenu*>()) != nullptr; });
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"&Insert", "&Change", "&Delete"}));
    menu->close();
    click(button(b, "Close"));
    ASSERT_TRUE(noList());

    Outcome outcome;
    QWidget* s = openSelect("MTC", outcome);
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(table(s)->viewport(), &again);
    waitFor([&] { return (menu = table(s)->findChild<QMenu*>()) != nullptr; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), "&Select");
    // Triggering the menu item has to complete the pick just as the button or Enter does, so the
    // caller gets answer 1.
    menu->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.response, 1);
}

TEST_F(ControlCodes, ViewRequestHasNoActionsAndRunAnswersTwo)
{
    grantControlCodes(true);
    addCode("MTC", "CLN", "Cleaning");
    Controls_CodesBrowse* browse = nullptr;
    quint8 runResult = 0;
    bool done = false;
    start([&](ProgramThread& t) -> QCoro::Task<> {
        // The request is set on the thread before the list is built, so the list runs for viewing
        // although the user holds the right.
        t.ThreadRequest = quint8(RecordRequest::View);
        Controls_CodesBrowse b(t, globals, false);
        browse = &b;
        QObject::connect(&b, &WindowProcedure::opened, &b, [&] {
            // The list and result are passed as parameters because a coroutine keeps those in its
            // own frame. Captures would live in the lambda object, which is gone once this
            // statement ends, while the coroutine may still be waiting.
            [](Controls_CodesBrowse& list, quint8& out) -> QCoro::Task<> {
                out = co_await list.Run(1, RecordRequest::Change);
            }(b, runResult);
        });
        co_await b.Run();
        browse = nullptr;
        done = true;
    });
    QWidget* w = list();
    ASSERT_NE(w, nullptr);
    // Asking for a change directly gives 2, the same answer as a cancelled form, and opens no
    // window. The starting value 0 shows that the call did answer.
    EXPECT_EQ(runResult, 2);
    for (const char* name : {"Insert", "Change", "Delete"})
        EXPECT_FALSE(button(w, name)->isEnabled()) << name;
    // The list object lives inside the procedure, which is still waiting in Run, so the pointer
    // can be used until the window is closed.
    EXPECT_EQ(browse->InsertControl(), nullptr);
    key(table(w), Qt::Key_Return);
    key(table(w), Qt::Key_Insert);
    waitFor([] { return false; }, 30);
    EXPECT_TRUE(windows(false).isEmpty());
    click(button(w, "Close"));
    ASSERT_TRUE(waitFor([&] { return done; }));
}

TEST_F(ControlCodes, ViewModeFormIsReadOnlyOnSilverAndClosesWithoutAsking)
{
    addCode("MTC", "CLN", "Cleaning");
    // Both buttons have to give the same result in view mode: answer 2, no question and an
    // unchanged row. OK does not count as completed here.
    for (const char* closer : {"OK", "Cancel"}) {
        SCOPED_TRACE(closer);
        int response = -1;
        start([&](ProgramThread& t) -> QCoro::Task<> {
            FileManager& code = ThreadDictionary::of(t).file(FileId::Code);
            // The file has to be open before the fetch, and the close after the call matches this
            // open.
            EXPECT_TRUE(ThreadDictionary::of(t).relations(FileId::Code).open());
            // The fetch looks up the key value held in the buffer, so the id is set first. The row
            // added above is the first in its file and has id 1.
            EXPECT_TRUE(code.buffer().setNumber(dbo_cod::CodeID, 1));
            EXPECT_TRUE(code.fetch(dbo_cod::KeyCodeID));
            // Named, not a temporary inside co_await (see CONTRIBUTING.md).
            ProgramThread::Procedure update = [&](ProgramThread& th) {
                return UpdateCode(th, globals, QString());
            };
            response = co_await t.call(RecordRequest::View, std::move(update));
            ThreadDictionary::of(t).relations(FileId::Code).close();
        });
        QWidget* f = form();
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(entry(f, i)->isReadOnly());
            EXPECT_EQ(entry(f, i)->palette().color(QPalette::Base), QColor(192, 192, 192));
            // With this policy Tab passes over the entries, but a click can still put the cursor
            // in them.
            EXPECT_EQ(entry(f, i)->focusPolicy(), Qt::ClickFocus);
        }
        EXPECT_EQ(entry(f, 2)->text(), "Cleaning");
        // The keys reach a read-only entry and change nothing, so closing finds no edit to ask
        // about.
        type(entry(f, 2), "Changed?");
        click(button(f, closer));
        ASSERT_TRUE(noForm());
        EXPECT_EQ(response, 2);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(codes(), QStringList{"MTC/CLN/Cleaning"});
    }
}

TEST_F(ControlCodes, WallpaperOnlyWhenSetAndTheStandardButtonsDecorated)
{
    grantControlCodes(true);
    QWidget* b = openBrowse();
    EXPECT_FALSE(Wallpaper::hasWallpaper(b));
    EXPECT_FALSE(b->autoFillBackground());
    EXPECT_EQ(button(b, "Insert")->toolTip(), "Insert Record (Alt I)");
    EXPECT_EQ(button(b, "Change")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    EXPECT_EQ(button(b, "Close")->toolTip(), "Close (Esc)");
    EXPECT_TRUE(button(b, "Change")->isDefault());
    EXPECT_FALSE(b->windowIcon().isNull());
    EXPECT_EQ(b->minimumSize(), b->size()) << "the opening size is the minimum";
    click(button(b, "Close"));
    // The first list has to be gone, or openBrowse below could return it instead of the one with
    // wallpaper.
    ASSERT_TRUE(noList());

    // The blanks after the name must not stop the picture from being used. The name is set between
    // two openings, and both the new list and the form opened from it show wallpaper.
    globals.Wallpaper = "blueback.jpg   ";
    b = openBrowse();
    EXPECT_TRUE(Wallpaper::hasWallpaper(b));
    click(button(b, "Insert"));
    QWidget* f = form();
    EXPECT_TRUE(Wallpaper::hasWallpaper(f));
    EXPECT_EQ(button(f, "OK")->toolTip(), "Ok (Alt O)");
    EXPECT_EQ(button(f, "Cancel")->toolTip(), "Cancel (Esc)");
    EXPECT_TRUE(button(f, "OK")->isDefault());
}

TEST_F(ControlCodes, DividerDoubleClickFitsTheWidestEntry)
{
    addCode("WWW", "CLN", "Cleaning");
    QWidget* b = openBrowse();
    QHeaderView* header = table(b)->horizontalHeader();
    // Makes the column too narrow for its text, so any growth after the double click comes from
    // fitting.
    header->resizeSection(1, 10);
    // The last pixel of column 1 lies on the grip of its divider. If the column starts at 0 and is
    // 10 wide, x is 9.
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_GT(header->sectionSize(1), 10);
    EXPECT_GE(header->sectionSize(1),
              table(b)->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
}

// Each list runs on its own thread, so closing one form may free just the list that opened it.
// Both closing orders are tried on the same data.
TEST_F(ControlCodes, TwoThreadsWithFormsOpenCloseInEitherOrder)
{
    grantControlCodes(true);
    addCode("DVC", "CRT", "Monitor");
    for (bool firstFirst : {true, false}) {
        SCOPED_TRACE(firstFirst ? "first thread's form closes first" : "second's first");
        QWidget* one = openBrowse();
        QWidget* two = nullptr;
        start([this](ProgramThread& t) { return Controls_Codes(t, globals); });
        ASSERT_TRUE(waitFor([] { return windows(true).size() == 2; }));
        // The order in which windows are found is not relied on: the second list is whichever is
        // not the first. The forms are told apart in the same way below.
        two = windows(true).at(0) == one ? windows(true).at(1) : windows(true).at(0);
        // The test's own thread and the two lists make three.
        ASSERT_EQ(ProgramThread::running(), 3);
        click(button(one, "Change"));
        QWidget* f1 = form();
        // The new row takes the highlighted CodeType as its Code. In the first round that row is
        // DVC/CRT, giving CRT/LRT. In the second it is CRT/LRT, giving LRT/LRT.
        click(button(two, "Insert"));
        ASSERT_TRUE(waitFor([] { return windows(false).size() == 2; }));
        QWidget* f2 = windows(false).at(0) == f1 ? windows(false).at(1) : windows(false).at(0);
        EXPECT_FALSE(one->isEnabled());
        EXPECT_FALSE(two->isEnabled());
        type(entry(f2, 1), "LRT");
        type(entry(f2, 2), "Laptop screen");
        if (firstFirst) {
            click(button(f1, "OK"));
            ASSERT_TRUE(waitFor([&] { return one->isEnabled(); }));
            // The second form is still open, so its list has to stay disabled although the other
            // thread's form has closed.
            EXPECT_FALSE(two->isEnabled());
            click(button(one, "Close"));
            ASSERT_TRUE(waitFor([] { return windows(true).size() == 1; }));
            click(button(f2, "OK"));
        } else {
            click(button(f2, "OK"));
            ASSERT_TRUE(waitFor([&] { return two->isEnabled(); }));
            click(button(two, "Close"));
            ASSERT_TRUE(waitFor([] { return windows(true).size() == 1; }));
            click(button(f1, "OK"));
        }
        ASSERT_TRUE(noForm());
        QWidget* last = list();
        click(button(last, "Close"));
        ASSERT_TRUE(noList());
        // Both procedures have to end before the next round, which again expects exactly three
        // threads.
        ASSERT_TRUE(waitFor([] { return ProgramThread::running() == 1; }));
    }
    // The second round's list opened on CRT/LRT, the first row by category.
    EXPECT_EQ(codes(),
              (QStringList{"DVC/CRT/Monitor", "CRT/LRT/Laptop screen", "LRT/LRT/Laptop screen"}));
}

} // namespace
