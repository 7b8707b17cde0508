/*
 * Drives the Department browse, its sub-department list and the select list of sub-departments
 * through their windows, checking both what the lists show and what the files hold. A test adds
 * its rows first, then opens a window, clicks and types as a user would, and waits for a window to
 * go or a read to end before it looks. In the browse tests open() must come before the other
 * helpers, which work through the pointers it sets. Two tests let another station hold a file
 * while a form needs a row of it, and check that the work goes on once the hold ends.
 */
#include "OrganisationFixture.h"
#include "registers/organisation/DepartmentSelects.h"
#include "registers/organisation/DepartmentsBrowse.h"
#include "registers/organisation/UpdateSub_DeptsForm.h"
#include "support/OtherStation.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <algorithm>

namespace {

// Runs the Department browse on a thread of its own. Both pointers are null until open() has run,
// and the fixture only looks through them; it deletes neither.
struct DepartmentsWindow : ::testing::Test, OrganisationFixture
{
    DepartmentsBrowse* browse = nullptr;
    QWidget* window = nullptr;

    // Finds the window by its title and then the procedure behind it. It returns void because the
    // ASSERT macros need that, so its results go into the members.
    void open()
    {
        start([this](ProgramThread& t) { return Departments(t, globals); });
        window = listTitled("Department");
        ASSERT_NE(window, nullptr);
        browse = qobject_cast<DepartmentsBrowse*>(WindowDriver::procedure(window));
        ASSERT_NE(browse, nullptr);
    }
    // Reads the name column of the rows loaded so far. A list longer than a page gives only its
    // fetched part here, so a test that needs the whole list calls allSubs().
    QStringList subs() const
    {
        QStringList out;
        for (int r = 0; r < browse->subModel()->rowCount(); ++r)
            out << browse->subModel()->index(r, 1).data().toString();
        return out;
    }
    // Every sub-department the list gives, read to its end.
    QStringList allSubs() const
    {
        // Each fetchMore() adds rows to the same model, so once the loop ends subs() sees the
        // whole list and not just the first page.
        while (browse->subModel()->canFetchMore())
            browse->subModel()->fetchMore();
        return subs();
    }
    // Takes only the row from the current index and reads column 1 of it, so the answer is the
    // name whichever column is current.
    QString currentSub() const
    {
        return browse->subModel()
            ->index(browse->subList()->currentIndex().row(), 1)
            .data()
            .toString();
    }
    // A click on a heading of the sub-departments, and the wait for the
    // order it takes beside the window.
    void clickSubHeading(int column)
    {
        QHeaderView* header = browse->subList()->horizontalHeader();
        // The click goes to the header's viewport, which is what receives mouse events. The point
        // lies 5 pixels inside the left edge of the section, as the viewport position already
        // allows for scrolling.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 3));
        // The new order is read in the background. Looking at the rows before nothing is pending
        // could still find the old order.
        ASSERT_TRUE(waitFor([&] { return browse->subModel()->background().pending() == 0; }));
    }
    // Types `name` into the open sub-department form and presses OK.
    void fillSubForm(const QString& name)
    {
        QWidget* f = formTitled("Sub Departments");
        ASSERT_NE(f, nullptr);
        type(entry(f, 0), name);
        click(button(f, "OK"));
        // Waiting for every window of this title to go works here because the browse itself is
        // titled "Department". Where a list shares the form's title, the tests wait on
        // windows(false, ...) instead.
        ASSERT_TRUE(noWindow("Sub Departments"));
    }
};

TEST_F(DepartmentsWindow, SubDepartmentsFollowTheHighlightAndNewOnesBelongToIt)
{
    // The ids are given in the order of adding: Sales is 1 and IT is 2, Export 1, Helpdesk 2 and
    // Home 3. The expected rows further down rest on this order.
    const qint64 sales = department("Sales");
    const qint64 it = department("IT");
    subDepartment("Export", sales);
    subDepartment("Helpdesk", it);
    subDepartment("Home", sales);
    open();
    EXPECT_EQ(column(window, 1), (QStringList{"Sales", "IT"}));
    // No row has been picked yet, so the list already follows the first department, Sales, and
    // leaves out Helpdesk.
    EXPECT_EQ(subs(), (QStringList{"Export", "Home"}));

    pickRow(window, 1);
    EXPECT_EQ(subs(), QStringList{"Helpdesk"});
    click(browse->subInsertButton());
    fillSubForm("Networks");
    EXPECT_EQ(subs(), (QStringList{"Helpdesk", "Networks"}));
    // The fields are id, name and department id. rowsOf() reads in primary key order, so the last
    // row is the newest: id 4 after the three added above, with department 2 taken from the
    // highlight and not typed.
    EXPECT_EQ(rowsOf(FileId::Sub_Depts).last(), "4/Networks/2") << "it belongs to IT";
    EXPECT_EQ(browse->subModel()->index(browse->subList()->currentIndex().row(), 1).data(),
              "Networks")
        << "the list stands on the new row";

    // Enter in the sub-departments list changes its own row.
    browse->subList()->setFocus();
    key(browse->subList(), Qt::Key_Return);
    QWidget* f = formTitled("Sub Departments");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, 0)->text(), "Networks");
    type(entry(f, 0), "Network");
    click(button(f, "OK"));
    ASSERT_TRUE(noWindow("Sub Departments"));
    EXPECT_EQ(subs(), (QStringList{"Helpdesk", "Network"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Change of a sub-department reads it again first; a read that another
// station's commit holds up waits for it, the window taking no input and
// the other windows painting, and the form then opens on the row.
TEST_F(DepartmentsWindow, ChangeOfASubDepartmentHeldUpByAnotherStationsCommitOpensItOnceItLetsGo)
{
    const qint64 sales = department("Sales");
    subDepartment("Export", sales);
    subDepartment("Home", sales);
    // The path is kept for the other station, which has to hold the same file the window reads;
    // the test's own file manager is closed before the window opens.
    const QString path = file(FileId::Sub_Depts).file().path();
    file(FileId::Sub_Depts).close();
    open();
    browse->subList()->setCurrentIndex(browse->subModel()->index(1, 0));
    ASSERT_EQ(currentSub(), "Home");

    // The hold begins only after the list has loaded and Home is highlighted, so the read it meets
    // is the one that the Change button starts.
    OtherStation other(path);
    ASSERT_TRUE(other.holds());
    click(browse->subChangeButton());
    // Events get a turn before the check that no form is open; without it the check could pass
    // merely because nothing had run yet.
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_TRUE(windows(false, "Sub Departments").isEmpty()) << "opened before the row was read";
    // The hold must end before formTitled(), which waits for the very form that the hold keeps
    // back.
    other.letGo();
    QWidget* f = formTitled("Sub Departments");
    ASSERT_NE(f, nullptr) << boxes.titles().join(", ").toStdString();
    EXPECT_EQ(entry(f, 0)->text(), "Home");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.titles().join(", ").toStdString();
}

// The sub-departments sort by a click on a heading as the departments do, a
// second click reversing; the sort stays when another department is
// highlighted, lists only that department's rows, pages past the first page
// and keeps the highlighted row. Home and End go to the ends of the list.
TEST_F(DepartmentsWindow, TheSubDepartmentsSortByTheirHeadingsAndHomeAndEndGoToTheirEnds)
{
    const qint64 sales = department("Sales");
    const qint64 it = department("IT");
    QStringList byId; // more than a page of them, named out of id order
    for (int i = 0; i < 105; ++i) {
        // 37 and 105 share no factor, so the 105 names are all different: i = 0, 1, 2, 3 gives
        // S000, S037, S074, S006. Padding to three digits makes the text order the same as the
        // number order.
        const QString name = QString("S%1").arg((i * 37) % 105, 3, 10, QChar('0'));
        subDepartment(name, sales);
        byId << name;
    }
    // These two would sort before and after all the S names, so they would show at the ends if a
    // sorted list lost its department filter. Added in this order, they also tell a descending
    // name sort from the id order.
    subDepartment("Alpha", it);
    subDepartment("Zeta", it);
    open();
    ASSERT_EQ(allSubs(), byId);
    QStringList byName = byId;
    byName.sort();

    // Row 5 by id is S080, as 5 * 37 = 185 and 185 % 105 = 80. Sorted by name it moves to row 80,
    // so a highlight kept by row number instead of by row would be caught.
    browse->subList()->setCurrentIndex(browse->subModel()->index(5, 0));
    const QString highlighted = currentSub();
    clickSubHeading(1);
    EXPECT_EQ(currentSub(), highlighted) << "the highlighted row stays highlighted";
    EXPECT_EQ(allSubs(), byName) << "by name, every page, only this department's";
    clickSubHeading(1);
    QStringList reversed = byName;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(allSubs(), reversed);

    pickRow(window, 1);
    // With a sort chosen, picking another department also starts a background read, so its rows
    // are compared only when that has ended.
    ASSERT_TRUE(waitFor([&] { return browse->subModel()->background().pending() == 0; }));
    EXPECT_EQ(subs(), (QStringList{"Zeta", "Alpha"})) << "the sort stays for IT's rows";
    // A first click on another heading sorts ascending, even though the name sort before it was
    // descending.
    clickSubHeading(0);
    EXPECT_EQ(subs(), (QStringList{"Alpha", "Zeta"})) << "by id";

    // Back to Sales, now in id order through the click just above; the expected ends below are
    // taken from byId for that reason.
    pickRow(window, 0);
    ASSERT_TRUE(waitFor([&] { return browse->subModel()->background().pending() == 0; }));
    browse->subList()->setFocus();
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString current;
    };
    // End and Home take turns so that each key has to move the highlight. By id the ends are S000
    // and, for i = 104, S068 (3848 % 105), which lies past the first page.
    const Case cases[] = {
        {Qt::Key_End, Qt::NoModifier, byId.last()},
        {Qt::Key_Home, Qt::NoModifier, byId.first()},
        {Qt::Key_End, Qt::ControlModifier, byId.last()},
        {Qt::Key_Home, Qt::ControlModifier, byId.first()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        key(browse->subList(), c.key, c.modifiers);
        EXPECT_EQ(currentSub(), c.current);
    }
}

TEST_F(DepartmentsWindow, ADepartmentInUseIsRefusedUntilItsSubDepartmentsAreGone)
{
    const qint64 sales = department("Sales");
    subDepartment("Export", sales);
    open();
    // The answer is queued before the click, so that it is ready when the confirmation appears.
    boxes.answerNext(MessageButton::Yes);
    click(button(window, "Delete"));
    // Two boxes are expected: the confirmation that was answered Yes, then the refusal. Waiting
    // for both keeps the checks from running between them.
    ASSERT_TRUE(waitFor([&] { return boxes.shown().size() == 2; }));
    EXPECT_EQ(boxes.titles(),
              (QStringList{"Confirm Delete", "Referential Integrity Delete Error"}));
    EXPECT_EQ(boxes.shown().last().text,
              "This record is referenced from the file Data/dbo_subdepartments.tps. This record "
              "cannot be deleted "
              "while these references exist.");
    EXPECT_EQ(rowsOf(FileId::Department).size(), 1);
    EXPECT_EQ(subs(), QStringList{"Export"});

    // Clearing the boxes makes the last titles check count only what follows: one confirmation for
    // the sub-department and one for the department.
    boxes.clear();
    boxes.answerNext(MessageButton::Yes);
    click(browse->subDeleteButton());
    // The sub-department has to be gone before the department is deleted again, or the reference
    // would still refuse it.
    ASSERT_TRUE(waitFor([&] { return subs().isEmpty(); }));
    // With no row left there is nothing to change, so the button is off, while Insert goes off
    // only once the department is gone too.
    EXPECT_FALSE(browse->subChangeButton()->isEnabled());
    boxes.answerNext(MessageButton::Yes);
    click(button(window, "Delete"));
    ASSERT_TRUE(waitFor([&] { return rowsOf(FileId::Department).isEmpty(); }));
    EXPECT_EQ(boxes.titles(), (QStringList{"Confirm Delete", "Confirm Delete"}));
    EXPECT_FALSE(browse->subInsertButton()->isEnabled())
        << "without a department a sub-department has nothing to belong to";
}

TEST_F(DepartmentsWindow, AChangedIdIsCarriedIntoItsSubDepartmentsAndATakenIdIsRefused)
{
    const qint64 sales = department("Sales");
    department("IT");
    subDepartment("Export", sales);
    open();
    click(button(window, "Change"));
    QWidget* f = formTitled("Department");
    ASSERT_NE(f, nullptr);
    // Sales has id 1, which the form shows padded to three digits.
    EXPECT_EQ(entry(f, 0)->text(), "001");
    type(entry(f, 0), "7");
    click(button(f, "OK"));
    // The browse has the same title as the form, so waiting for no window called "Department"
    // would never end; false asks for forms only.
    ASSERT_TRUE(waitFor([&] { return windows(false, "Department").isEmpty(); }));
    // The sub-department keeps its own id 1, and its department id went from 1 to 7 along with the
    // department.
    EXPECT_EQ(rowsOf(FileId::Sub_Depts), QStringList{"1/Export/7"});

    // A new department given the id another one has: refused, the form stays,
    // and Cancel leaves nothing behind.
    click(button(window, "Insert"));
    f = formTitled("Department");
    ASSERT_NE(f, nullptr);
    // The new id is one past the highest, now 7, and not the first free one, which would be 1.
    EXPECT_EQ(entry(f, 0)->text(), "008");
    type(entry(f, 0), "2");
    type(entry(f, 1), "Copy of IT");
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }));
    EXPECT_EQ(boxes.titles(), QStringList{"Duplicate Key Error"});
    EXPECT_TRUE(f->isVisible());
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(waitFor([&] { return windows(false, "Department").isEmpty(); }));
    // Rows 2 and 7 are all that is left: neither the proposed id 8 nor the refused copy stayed in
    // the file.
    EXPECT_EQ(rowsOf(FileId::Department), (QStringList{"2/IT", "7/Sales"}));
}

// Calls the sub-department select list the way a form does, so a test can check both the list and
// what the caller gets back.
struct SubDepartmentSelect : ::testing::Test, OrganisationFixture
{
    // The sub-departments of `department` listed to choose from: the list's window.
    QWidget* openSubDepartments(qint64 department, Outcome& outcome)
    {
        // The outcome is written when the list ends, long after this function has returned, so it
        // must outlive the list. The department is captured by value for the same reason.
        callSelect(
            FileId::Sub_Depts,
            [this, department](ProgramThread& t) {
                return SelectSubDepartments(t, globals, department);
            },
            outcome);
        return listTitled("Sub Departments");
    }
};

TEST_F(SubDepartmentSelect, ANewRowBelongsToTheListsDepartmentAndMovesAwayWithItsDepartment)
{
    const qint64 sales = department("Sales");
    const qint64 it = department("IT");
    subDepartment("Export", sales);
    subDepartment("Helpdesk", it);
    Outcome outcome;
    QWidget* s = openSubDepartments(sales, outcome);
    ASSERT_NE(s, nullptr);
    // In this select list the name is in column 2, whereas the browse has it in column 1.
    EXPECT_EQ(column(s, 2), QStringList{"Export"});

    click(button(s, "Insert"));
    QWidget* f = formTitled("Sub Departments");
    ASSERT_NE(f, nullptr);
    auto* form = qobject_cast<UpdateSub_DeptsForm*>(WindowDriver::procedure(f));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->departmentName()->text(), "Sales");
    type(entry(f, 0), "Import");
    click(button(f, "OK"));
    // The select list is still open under the same title, so only forms are waited for.
    ASSERT_TRUE(waitFor([] { return windows(false, "Sub Departments").isEmpty(); }));
    EXPECT_EQ(column(s, 2), (QStringList{"Export", "Import"}));

    // ">>" moves it to IT; a cancelled choice first keeps Sales.
    click(button(s, "Change"));
    // Change opens the row just added, since the list stands on it; that is why Import is the row
    // that moves to IT.
    f = formTitled("Sub Departments");
    form = qobject_cast<UpdateSub_DeptsForm*>(WindowDriver::procedure(f));
    click(form->departmentButton());
    QWidget* d = listTitled("Department");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(column(d, 1), (QStringList{"IT", "Sales"})) << "by name";
    EXPECT_EQ(cell(d, currentRow(d), 1), "Sales") << "it opens on the current department";
    click(button(d, "Close"));
    ASSERT_TRUE(waitFor([] { return windows(true, "Department").isEmpty(); }));
    EXPECT_EQ(form->departmentName()->text(), "Sales");
    click(form->departmentButton());
    d = listTitled("Department");
    // The departments are listed by name, so row 0 is IT although its id is the higher one.
    pickRow(d, 0);
    click(button(d, "Select"));
    ASSERT_TRUE(waitFor([] { return windows(true, "Department").isEmpty(); }));
    EXPECT_EQ(form->departmentName()->text(), "IT");
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Sub Departments").isEmpty(); }));
    EXPECT_EQ(column(s, 2), QStringList{"Export"}) << "it left the list it was opened from";
    // Import got id 3 after Export and Helpdesk, and its department id is now 2, that of IT.
    EXPECT_EQ(rowsOf(FileId::Sub_Depts).last(), "3/Import/2");

    pickRow(s, 0);
    click(button(s, "Select"));
    // done is set last, after the response and the copy of the buffer, so both can be read once it
    // is true.
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.response, 1);
    EXPECT_EQ(outcome.buffer->text(dbo_sub::Sub_Department), "Export");
}

// The form shows its department beside its fields, read again once the
// department list closes; a read that another station's commit holds up
// waits for it and then shows the department, without a message.
TEST_F(SubDepartmentSelect, TheDepartmentShownHeldUpByAnotherStationsCommitShowsOnceItLetsGo)
{
    const qint64 sales = department("Sales");
    subDepartment("Export", sales);
    const QString path = file(FileId::Department).file().path();
    file(FileId::Department).close();
    Outcome outcome;
    QWidget* s = openSubDepartments(sales, outcome);
    ASSERT_NE(s, nullptr);
    click(button(s, "Change"));
    QWidget* f = formTitled("Sub Departments");
    ASSERT_NE(f, nullptr);
    auto* form = qobject_cast<UpdateSub_DeptsForm*>(WindowDriver::procedure(f));
    ASSERT_EQ(form->departmentName()->text(), "Sales");
    click(form->departmentButton());
    QWidget* d = listTitled("Department");
    ASSERT_NE(d, nullptr);

    // The hold starts while the department list is already open, so it is met by the read that
    // follows the closing of that list.
    OtherStation other(path);
    ASSERT_TRUE(other.holds());
    click(button(d, "Close"));
    EXPECT_TRUE(WindowDriver::letTurn());
    other.letGo();
    // The list being gone is not enough: the form takes input again only when its held-up read has
    // finished, and Cancel below needs it enabled.
    ASSERT_TRUE(waitFor([&] { return windows(true, "Department").isEmpty() && f->isEnabled(); }));
    EXPECT_EQ(form->departmentName()->text(), "Sales");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.titles().join(", ").toStdString();
    // The select list ends before the outcome it writes to goes.
    click(button(f, "Cancel"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Sub Departments").isEmpty(); }));
    click(button(s, "Close"));
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
}

TEST_F(SubDepartmentSelect, DepartmentIdZeroListsNothingAndAnUnknownDepartmentShowsBlank)
{
    // Orphan does carry department id 0, so the empty list below shows that 0 means no department
    // and not a value to match.
    subDepartment("Orphan", 0);
    // No department 9 exists. The row is still listed under 9, and only the name beside the form's
    // fields stays blank.
    subDepartment("Lost", 9);
    Outcome none;
    QWidget* s = openSubDepartments(0, none);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(table(s)->model()->rowCount(), 0);
    click(button(s, "Close"));
    ASSERT_TRUE(waitFor([&] { return none.done; }));
    // Close answers 2, where a chosen row answers 1.
    EXPECT_EQ(none.response, 2);

    Outcome lost;
    s = openSubDepartments(9, lost);
    ASSERT_EQ(column(s, 2), QStringList{"Lost"});
    click(button(s, "Change"));
    QWidget* f = formTitled("Sub Departments");
    ASSERT_NE(f, nullptr);
    auto* form = qobject_cast<UpdateSub_DeptsForm*>(WindowDriver::procedure(f));
    EXPECT_EQ(form->departmentName()->text(), "");
    click(button(f, "Cancel"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Sub Departments").isEmpty(); }));
    click(button(s, "Close"));
    ASSERT_TRUE(waitFor([&] { return lost.done; }));
}

} // namespace
