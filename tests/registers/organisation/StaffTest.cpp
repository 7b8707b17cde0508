/*
 * Runs the staff list and its form by clicking their windows, then reads back the form's record,
 * the list's cells and the stored rows. Two plain tests check the address and icon functions; the
 * others share a fixture that fills the tables, starts the list and replaces the calls that lead
 * out of the register (open a URL, print, pick or view a computer) with recorders. Each test sets
 * the staff right and adds its rows before it opens the list. Closing a window or reading a list
 * again can finish after the click returns, so the tests wait for the window or the rows before
 * they check.
 */
#include "OrganisationFixture.h"
#include "registers/equipment/ComputerWindows.h"
#include "registers/organisation/MailAddress.h"
#include "registers/organisation/StaffBrowse.h"
#include "registers/organisation/UpdateStaffForm.h"
#include "support/OtherStation.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// The table pairs each address with the exact link it must give, or with an empty text when it
// must be refused.
TEST(MailAddressTest, OnlyAPlainMailboxBecomesTheOneRecipient)
{
    struct Case
    {
        QString address;
        QString url; // empty: refused
    };
    // Separators, a query and an ampersand are refused, not encoded: in a mailto link a comma
    // parts recipients and a question mark opens headers such as cc. The quote and the plus sign
    // may stand in a mailbox and come through as %27 and %2B. Trailing blanks are dropped, so an
    // address of blanks only counts as empty.
    const Case cases[] = {
        {"ann@example.com", "mailto:ann@example.com"},
        {"ann@example.com   ", "mailto:ann@example.com"},
        {"o'neil+tag@mail.example.co.uk", "mailto:o%27neil%2Btag@mail.example.co.uk"},
        {"", ""},
        {"   ", ""},
        {"ann smith@example.com", ""},
        {"ann@example.com,bob@example.com", ""},
        {"ann@example.com; bob@example.com", ""},
        {"ann@example.com?cc=bob@example.com", ""},
        {"ann@example.com&body=hello", ""},
        {"ann%40example.com", ""},
        {"ann", ""},
        {"@example.com", ""},
        {"ann@", ""},
        {"ann@@example.com", ""},
        {"ann@exa mple.com", ""},
        {".ann@example.com", ""},
        {"ann@example..com", ""},
        {"änn@example.com", ""},
    };
    for (const Case& c : cases) {
        QString why;
        const std::optional<QUrl> url = MailAddress::mailto(c.address, why);
        // A refusal becomes a null QString, which compares equal to the empty url in the table.
        // FullyEncoded keeps %27 and %2B visible; a prettier format could decode them and hide a
        // missing encoding.
        EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded) : QString(), c.url)
            << c.address.toStdString();
        // The reason must be filled exactly when no link comes back, so a refusal is never silent
        // and a success leaves no stale text.
        EXPECT_EQ(why.isEmpty(), bool(url)) << c.address.toStdString();
    }
}

TEST(StaffRowIconTest, DevelopmentAndThePjDepartmentsHaveIconsOfTheirOwn)
{
    // The match is case-sensitive: "development" gets icon 1, the same as Sales and an empty
    // department.
    const std::pair<QString, int> cases[] = {{"Development", 3}, {"PJV", 2}, {"PJW", 2},
                                             {"Sales", 1},       {"", 1},    {"development", 1}};
    for (const auto& [department, icon] : cases)
        EXPECT_EQ(StaffRowIcon(department), icon) << department.toStdString();
}

// The replacement calls capture this fixture, so it must outlive the list it started. A test that
// wants other calls sets them before openBrowse, as the equipment test does.
struct StaffRegister : ::testing::Test, OrganisationFixture
{
    StaffCalls calls;
    // Links in the order the form asked for them; it stays empty as long as addresses are refused.
    QList<QUrl> opened;
    int prints = 0;
    QString viewedHeader;
    // Counts over the whole test, so a test with several views compares against the count it took
    // before.
    int views = 0;

    StaffRegister()
    {
        // Records the link and returns true without starting a mail program.
        calls.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        calls.printStaff = [this] { ++prints; };
        // A one-column list is enough to pick from. Its title is the one the look-up test waits
        // for, so the two must change together.
        calls.selectComputers = [](ProgramThread& t, const Globals& g) {
            return runList(t, g,
                           ListSpec{.procedure = QStringLiteral("SelectComputers"),
                                    .title = QStringLiteral("Computers Information"),
                                    .file = FileId::Computers,
                                    .columns = {{QStringLiteral("Comp"), dbo_comps::Comp_ID,
                                                 QStringLiteral("@s20"), 30}}});
        };
        // A view form that spoils the Staff buffer: the staff form must not mind.
        calls.viewingComputer = [this](ProgramThread& t, const Globals&, QString header, QString,
                                       qint32) -> QCoro::Task<> {
            viewedHeader = header;
            ++views;
            // The write goes to the Staff buffer of the form's own thread. A form that read its
            // fields from there after the view would show "Spoilt" in place of the typed name.
            ThreadDictionary::of(t).buffer(FileId::Staff).setText(dbo_sta::FirstName, "Spoilt");
            co_return;
        };
    }

    // Without the right the user still gets a row, with 0 in it, so the tests cover a right that
    // is withheld and not a missing row.
    void grantStaff(bool on)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Staff, on ? 1 : 0));
        });
    }
    // Returns the id of the new row, which member() takes as its computerId. The classId is the id
    // of a Code row, as addCode returns it; 0 leaves the computer without a class.
    qint64 computer(const QString& comp, const QString& description, const QString& model,
                    qint64 classId = 0)
    {
        return add(FileId::Computers, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, classId));
            r.setText(dbo_comps::Comp_ID, comp);
            r.setText(dbo_comps::Description, description);
            r.setText(dbo_comps::Model, model);
        });
    }
    // A 0 for either id means none: such a member shows no computer description and is left out of
    // the tabs whose key holds that id. DepartmentID is not set here, so a test that needs it adds
    // its row by hand.
    qint64 member(const QString& first, const QString& department, qint64 computerId = 0,
                  qint64 staffId = 0)
    {
        return add(FileId::Staff, [&](Record& r) {
            r.setText(dbo_sta::FirstName, first);
            r.setText(dbo_sta::Department, department);
            EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, computerId));
            EXPECT_TRUE(r.setNumber(dbo_sta::StaffID, staffId));
        });
    }
    // Staff runs on the program's thread, so the list is found by waiting for its title and not
    // through a return value.
    QWidget* openBrowse()
    {
        start([this](ProgramThread& t) { return Staff(t, globals, calls); });
        return listTitled("Staff Information");
    }
    // The register opened and Change of its current member: the form's window.
    QWidget* changeCurrentMember()
    {
        // ASSERT works only in functions returning void, so a missing list is passed on as null
        // and the calling test asserts on it.
        QWidget* b = openBrowse();
        if (!b)
            return nullptr;
        click(button(b, "Change"));
        return formTitled("Staff Information");
    }
    // Reaches the form object behind the window, for its record and its buttons. The cast gives
    // null when the window belongs to another kind of procedure.
    static UpdateStaffForm* staffForm(QWidget* f)
    {
        return qobject_cast<UpdateStaffForm*>(WindowDriver::procedure(f));
    }
    static QComboBox* dropList(QWidget* f, FieldRef field)
    {
        return WindowDriver::control<QComboBox>(f, field);
    }
    static QLineEdit* entryOf(QWidget* f, FieldRef field)
    {
        return WindowDriver::control<QLineEdit>(f, field);
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. The index is set first, so that a handler already finds the new choice in
    // the box.
    static void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Each stored row as its fields joined by slashes. It shows what OK has written, while
    // form->record() shows what the form holds before that.
    QStringList staffRows() { return rowsOf(FileId::Staff); }
};

TEST_F(StaffRegister, TheMailButtonOpensOnlyAPlainAddressThroughTheSeam)
{
    grantStaff(true);
    member("Ann", "Sales");
    QWidget* f = changeCurrentMember();
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    ASSERT_NE(form->mailButton(), nullptr);

    // The member was added without an address, so the first click meets a blank field.
    click(form->mailButton());
    EXPECT_EQ(boxes.titles(), QStringList{"E-mail Address"}) << "a blank address opens nothing";
    // A query after a good mailbox must be refused as a whole, not cut off: a second message
    // appears and no link is opened.
    type(entryOf(f, dbo_sta::Email), "ann@example.com?bcc=eve@example.com");
    click(form->mailButton());
    EXPECT_EQ(boxes.titles().size(), 2);
    EXPECT_TRUE(opened.isEmpty());
    type(entryOf(f, dbo_sta::Email), "ann@example.com");
    click(form->mailButton());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), "mailto:ann@example.com");
    // Still two messages, so the successful opening showed none.
    EXPECT_EQ(boxes.titles().size(), 2);
}

TEST_F(StaffRegister, LookUpsCopyTheirFieldsCutToTheMemberAndACancelledOneLeavesThem)
{
    grantStaff(true);
    const qint64 research = department("Research and Development Labs 12");
    department("Sales");
    subDepartment("Optics", research);
    // Sales was added right after the research department, so its id is research + 1 and Export
    // belongs to Sales.
    subDepartment("Export", research + 1);
    add(FileId::Buildings,
        [](Record& r) { r.setText(dbo_bldn::Building, "Headquarters North Wing"); });
    add(FileId::Location, [](Record& r) { r.setText(dbo_loc::Location, "Ground floor"); });
    const qint64 pc = computer("PC-7", "Workstation", "T480");
    member("Ann", "");
    QWidget* b = openBrowse();
    click(button(b, "Change"));
    QWidget* f = formTitled("Staff Information");
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    EXPECT_EQ(dropList(f, dbo_sta::SubDepartment)->count(), 0) << "no department, none offered";

    // Department through ">>": name cut to 30, id copied, sub-departments follow.
    click(form->lookupButton(1));
    QWidget* s = listTitled("Department");
    ASSERT_NE(s, nullptr);
    pickRow(s, 0);
    click(button(s, "Select"));
    ASSERT_TRUE(waitFor([] { return windows(true, "Department").isEmpty(); }));
    // The name has 32 characters. The first 30 end in the blank before "12", and the text read
    // back comes without that blank.
    EXPECT_EQ(form->record().text(dbo_sta::Department), "Research and Development Labs")
        << "cut to 30";
    EXPECT_EQ(form->record().number(dbo_sta::DepartmentID), research);
    EXPECT_EQ(dropList(f, dbo_sta::SubDepartment)->itemText(0), "Optics");
    EXPECT_EQ(dropList(f, dbo_sta::SubDepartment)->count(), 1);

    // The drop list stores both name and id too.
    choose(dropList(f, dbo_sta::Department), 1);
    EXPECT_EQ(form->record().number(dbo_sta::DepartmentID), research + 1);
    EXPECT_EQ(dropList(f, dbo_sta::SubDepartment)->itemText(0), "Export");

    struct Case
    {
        int lookup;
        QString title;
        bool choose;
    };
    // Buildings and computers are taken with Select on the row the list opens on; Locations is
    // closed without a choice, although it has a row to offer.
    for (const Case& c : {Case{2, "Buildings", true}, Case{3, "Locations", false},
                          Case{5, "Computers Information", true}}) {
        SCOPED_TRACE(c.title.toStdString());
        // Where lookupButton has no button for a number and gives null, the button named
        // PickComputer is clicked in its place.
        click(form->lookupButton(c.lookup) ? form->lookupButton(c.lookup)
                                           : f->findChild<QPushButton*>("PickComputer"));
        QWidget* l = listTitled(c.title);
        ASSERT_NE(l, nullptr);
        click(button(l, c.choose ? "Select" : "Close"));
        ASSERT_TRUE(waitFor([&] { return windows(true, c.title).isEmpty(); }));
    }
    // Cut to 20 characters: "Headquarters North Wing" has 23, so "ing" is lost.
    EXPECT_EQ(form->record().text(dbo_sta::Building), "Headquarters North W");
    EXPECT_EQ(form->record().text(dbo_sta::Location), "") << "the cancelled look-up left it";
    EXPECT_EQ(form->record().number(dbo_sta::ComputerID), pc);
    EXPECT_EQ(form->record().text(dbo_sta::Comp_ID), "PC-7");
    // Description and model are read from the computer's own row, so they must change with the
    // pick and not only after OK.
    EXPECT_EQ(form->descriptionEntry()->text(), "Workstation") << "shown at once";
    EXPECT_EQ(form->modelEntry()->text(), "T480");

    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Staff Information").isEmpty(); }))
        << boxes.titles().join(",").toStdString() << " "
        << (boxes.shown().isEmpty() ? "" : boxes.shown().last().text.toStdString());
    // The row ends in department id 2 for Sales, computer id 1 and PC-7. The empty field after
    // Sales shows that offering Export did not also store it.
    EXPECT_EQ(staffRows().first(), "1/0/Ann//Sales/////Headquarters North W//2/1/PC-7");
    // The list behind the form has taken up the new computer as well: column 10 shows its
    // description.
    EXPECT_EQ(cell(b, 0, 10), "Workstation");
}

// A department without sub-departments: one added through ">>" and chosen
// there is offered by the drop list at once, shown as its choice and open
// to another choice; one added and not chosen is offered too.
TEST_F(StaffRegister, ASubDepartmentAddedThroughItsLookUpIsOfferedByTheDropList)
{
    grantStaff(true);
    const qint64 sales = department("Sales");
    // The row is added by hand because member() leaves DepartmentID at nothing, and
    // sub-departments hang on the department's id.
    add(FileId::Staff, [&](Record& r) {
        r.setText(dbo_sta::FirstName, "Ann");
        r.setText(dbo_sta::Department, "Sales");
        EXPECT_TRUE(r.setNumber(dbo_sta::DepartmentID, sales));
    });
    QWidget* f = changeCurrentMember();
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    QComboBox* subs = dropList(f, dbo_sta::SubDepartment);
    ASSERT_EQ(subs->count(), 0);

    struct Case
    {
        QString name;
        bool choose;
    };
    // Export is selected and Import only added, so the drop list has to be filled again after a
    // cancelled look-up too.
    for (const Case& c : {Case{"Export", true}, Case{"Import", false}}) {
        SCOPED_TRACE(c.name.toStdString());
        click(form->lookupButton(4));
        QWidget* s = listTitled("Sub Departments");
        ASSERT_NE(s, nullptr);
        click(button(s, "Insert"));
        QWidget* added = formTitled("Sub Departments");
        ASSERT_NE(added, nullptr);
        type(WindowDriver::control<QLineEdit>(added, dbo_sub::Sub_Department), c.name);
        click(button(added, "OK"));
        ASSERT_TRUE(waitFor([] { return windows(false, "Sub Departments").isEmpty(); }));
        // A closed form does not yet mean that the list shows the new row, so its name is awaited
        // before its position is looked up.
        ASSERT_TRUE(waitFor([&] { return column(s, 2).contains(c.name); }));
        pickRow(s, int(column(s, 2).indexOf(c.name)));
        click(button(s, c.choose ? "Select" : "Close"));
        ASSERT_TRUE(waitFor([] { return windows(true, "Sub Departments").isEmpty(); }));
    }
    // Still Export: closing the second look-up without a choice left the first one in the record.
    EXPECT_EQ(form->record().text(dbo_sta::SubDepartment), "Export");
    EXPECT_TRUE(subs->isEnabled());
    ASSERT_EQ(subs->count(), 2);
    EXPECT_EQ(subs->currentText(), "Export") << "shown as the list's own choice";
    // Qt shows a placeholder when no entry is current, so an empty one confirms that "Export" is a
    // real choice in the list.
    EXPECT_EQ(subs->placeholderText(), "");
    // Import was never selected in its look-up, so storing it proves that the refreshed entry can
    // be used and is not just shown.
    choose(subs, subs->findText("Import"));
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Staff Information").isEmpty(); }));
    EXPECT_TRUE(staffRows().first().contains("/Sales/Import/"))
        << staffRows().first().toStdString();
}

TEST_F(StaffRegister, TwoMembersShareAComputerAndViewingItLeavesTheFormsRecordIntact)
{
    grantStaff(true);
    addCode("CMP", "PC", "Computers");
    // The computer gets the second class, so a header of "Servers" can only come from looking the
    // class up by its id, not from taking the first Code row.
    const qint64 servers = addCode("CMP", "SRV", "Servers");
    const qint64 pc = computer("PC-1", "Desktop", "M90", servers);
    member("Ann", "Sales", pc);
    member("Bob", "Sales", pc);
    member("Cy", "Sales");
    QWidget* b = openBrowse();
    EXPECT_EQ(column(b, 2), (QStringList{"Ann", "Bob", "Cy"}));
    // Ann and Bob share one computer row and both show its description; Cy has none and shows an
    // empty cell.
    EXPECT_EQ(column(b, 10), (QStringList{"Desktop", "Desktop", ""}));

    pickRow(b, 1);
    click(button(b, "Change"));
    QWidget* f = formTitled("Staff Information");
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    // The name is typed but not stored when the view opens, so it exists only in the form and
    // would be lost if the record were read again.
    type(entryOf(f, dbo_sta::FirstName), "Robert");
    click(form->viewButton());
    ASSERT_TRUE(waitFor([&] { return views == 1; }));
    EXPECT_EQ(viewedHeader, "Servers") << "the view form is headed by the computer's class";
    EXPECT_EQ(entryOf(f, dbo_sta::FirstName)->text(), "Robert") << "the typed name is kept";
    EXPECT_EQ(form->descriptionEntry()->text(), "Desktop");
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Staff Information").isEmpty(); }));
    // OK writes the typed name to Bob's row alone. "Spoilt", left in the shared buffer by the
    // view, must not reach any row.
    EXPECT_EQ(column(b, 2), (QStringList{"Ann", "Robert", "Cy"}));

    // Cy has no computer: the button answers with a message and the count of views stays at 1.
    pickRow(b, 2);
    click(button(b, "Change"));
    f = formTitled("Staff Information");
    EXPECT_EQ(staffForm(f)->descriptionEntry()->text(), "");
    click(staffForm(f)->viewButton());
    EXPECT_EQ(boxes.titles(), QStringList{"No Assigned computer"});
    EXPECT_EQ(boxes.shown().last().text, "Staff has no computer assigned");
    EXPECT_EQ(views, 1);
}

// "View Computer" reads the member's computer and then its class again; a
// read of either that another station's commit holds up waits for it, the
// form taking no input and the other windows painting, and the view then
// opens headed by the class, without a message.
TEST_F(StaffRegister, ViewComputerHeldUpByAnotherStationsCommitOpensOnceItLetsGo)
{
    grantStaff(true);
    addCode("CMP", "PC", "Computers");
    const qint64 servers = addCode("CMP", "SRV", "Servers");
    member("Ann", "Sales", computer("PC-1", "Desktop", "M90", servers));
    QWidget* f = changeCurrentMember();
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    // One round for each of the two reads: first the computer is held, then its class.
    for (const FileId held : {FileId::Computers, FileId::Code}) {
        SCOPED_TRACE(held == FileId::Code ? "Code" : "Computers");
        // The path is taken before the file is closed. Closing it here makes the form open it anew
        // while the other station holds it.
        const QString path = file(held).file().path();
        file(held).close();
        const int before = views;
        OtherStation other(path);
        ASSERT_TRUE(other.holds());
        click(form->viewButton());
        // The form gets a turn to act while the file is held. Without it the unchanged count below
        // would prove nothing.
        EXPECT_TRUE(WindowDriver::letTurn());
        EXPECT_EQ(views, before) << "viewed before it was read";
        other.letGo();
        // The count goes on over both rounds, from 0 to 1 and then from 1 to 2, so each round
        // compares with its own start.
        ASSERT_TRUE(waitFor([&] { return views == before + 1; }))
            << boxes.titles().join(", ").toStdString();
        EXPECT_EQ(viewedHeader, "Servers");
        EXPECT_EQ(form->descriptionEntry()->text(), "Desktop");
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.titles().join(", ").toStdString();
    }
}

TEST_F(StaffRegister, TabsIconsAndPrint)
{
    grantStaff(true);
    const qint64 pc = computer("PC-1", "Desktop", "M90");
    // Dev has both a computer and Staff ID 5, New has neither, so the two differ on every tab with
    // a key on those fields.
    member("Dev", "Development", pc, 5);
    member("New", "PJW");
    QWidget* b = openBrowse();
    auto* tabs = b->findChild<QTabBar*>();
    ASSERT_EQ(tabs->count(), 13);
    EXPECT_EQ(cell(b, 0, 0), "") << "the first column shows only the icon";
    // The icon is given as decoration data, while the cell's text stays empty.
    EXPECT_FALSE(table(b)->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    QPushButton* print = nullptr;
    for (QPushButton* p : b->findChildren<QPushButton*>())
        if (p->text() == "Print")
            print = p;
    ASSERT_NE(print, nullptr);
    click(print);
    EXPECT_EQ(prints, 1);

    // Tab 0 comes last, so that the rows of the first tab and the Print button are seen to return
    // after other tabs have been in force.
    const std::pair<int, QStringList> cases[] = {
        {1, {"Dev"}},        // a Staff ID of 0 is not in its key
        {6, {"Dev"}},        // nor a member without a computer
        {8, {"Dev", "New"}}, // no key: file order
        {0, {"Dev", "New"}},
    };
    for (const auto& [tab, names] : cases) {
        tabs->setCurrentIndex(tab);
        EXPECT_EQ(column(b, 2), names) << "tab " << tab;
        // Print belongs to tab 0 alone and is hidden on the others.
        EXPECT_EQ(print->isVisible(), tab == 0) << "tab " << tab;
    }
}

// A click on a heading sorts the rows of the tab in force: the tab, its rows
// and the highlighted member stay, also when a second click reverses it.
TEST_F(StaffRegister, AHeadingSortKeepsTheTabItsRowsAndTheCurrentMember)
{
    grantStaff(true);
    // Bob has no last name. An index that skips empty keys would drop him from the sorted list, so
    // his row has to stay.
    for (const auto& [first, last] : {std::pair{"Ann", "Young"}, {"Bob", ""}, {"Cid", "Adams"}})
        add(FileId::Staff, [&](Record& r) {
            r.setText(dbo_sta::FirstName, first);
            r.setText(dbo_sta::LastName, last);
        });
    QWidget* b = openBrowse();
    ASSERT_NE(b, nullptr);
    auto* tabs = b->findChild<QTabBar*>();
    QTableView* list = table(b);
    // The column is found by its heading, so this test does not depend on the order of the
    // columns; -1 means there is none.
    int lastName = -1;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (list->model()->headerData(c, Qt::Horizontal).toString() == "Last Name")
            lastName = c;
    ASSERT_GE(lastName, 0);
    list->selectRow(0);
    // Column 2 holds the first name, which tells the members apart once sorting has moved their
    // rows.
    const QString current = cell(b, 0, 2);
    QHeaderView* header = list->horizontalHeader();
    // Bob's empty last name sorts first in rising order and last when the second click reverses
    // it.
    const struct
    {
        const char* click;
        QStringList lastNames;
    } clicks[] = {{"first", {"", "Adams", "Young"}}, {"second", {"Young", "Adams", ""}}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.click);
        // The click lands 5 pixels inside the heading's left edge at half its height, in viewport
        // coordinates, which take scrolling into account.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(lastName) + 5, header->height() / 2));
        // The list is read again off the window's thread; it shows the order when done.
        waitFor([&] { return column(b, lastName) == c.lastNames; });
        // The wait above is not asserted on: if the order never comes, the comparison of the last
        // names fails and prints the rows that were found.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(column(b, lastName), c.lastNames) << "the member without a last name stays";
        EXPECT_EQ(cell(b, currentRow(b), 2), current) << "the highlight stays on the member";
    }
}

TEST_F(StaffRegister, WithoutTheRightChangeOnlyViews)
{
    grantStaff(false);
    member("Ann", "Sales");
    QWidget* b = openBrowse();
    EXPECT_FALSE(button(b, "Insert")->isEnabled());
    EXPECT_FALSE(button(b, "Delete")->isEnabled());
    // Change stays enabled without the right and opens the same form, with its entries read-only
    // and its lists and buttons disabled.
    click(button(b, "Change"));
    QWidget* f = formTitled("Staff Information");
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    // An entry is read-only and not disabled, while a drop list has no read-only state in Qt and
    // is disabled.
    EXPECT_TRUE(entryOf(f, dbo_sta::FirstName)->isReadOnly());
    EXPECT_FALSE(dropList(f, dbo_sta::Department)->isEnabled());
    for (int n : {1, 2, 3, 4})
        EXPECT_FALSE(form->lookupButton(n)->isEnabled()) << n;
    EXPECT_FALSE(form->mailButton()->isEnabled());
    EXPECT_FALSE(form->viewButton()->isEnabled());
    // The password stays masked for a user who may only view.
    EXPECT_EQ(entryOf(f, dbo_sta::Password)->echoMode(), QLineEdit::Password);
}

TEST_F(StaffRegister, WithTheEquipmentWindowsTheComputerIsPickedAndViewedOverTheForm)
{
    grantStaff(true);
    computer("PC-1", "Desktop", "M90");
    // The laptop is the second row, so the test has to pick it and cannot pass on the row the list
    // opens on.
    const qint64 laptop = computer("PC-2", "Laptop", "X1");
    member("Ann", "Sales");
    // The real windows replace the fixture's recorders. This must happen before the list is
    // opened, since calls is handed to Staff then.
    calls.selectComputers = SelectComputers;
    calls.viewingComputer = ViewingComputer;
    QWidget* f = changeCurrentMember();
    ASSERT_NE(f, nullptr);
    UpdateStaffForm* form = staffForm(f);
    type(entryOf(f, dbo_sta::FirstName), "Anna");
    click(f->findChild<QPushButton*>("PickComputer"));
    QWidget* s = listTitled("Computers Information");
    ASSERT_NE(s, nullptr);
    pickRow(s, 1);
    click(button(s, "Select"));
    ASSERT_TRUE(waitFor([] { return windows(true, "Computers Information").isEmpty(); }));
    EXPECT_EQ(form->record().number(dbo_sta::ComputerID), laptop);
    EXPECT_EQ(form->descriptionEntry()->text(), "Laptop");

    click(form->viewButton());
    QWidget* view = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Only the start of the title is compared, as the view may add to it. The visible check
        // passes over windows that are already closed.
        for (QWidget* w : WindowDriver::windows())
            if (w->windowTitle().startsWith("Computers Information") && w->isVisible())
                view = w;
        return view != nullptr;
    }));
    EXPECT_FALSE(f->isEnabled()) << "the staff form waits under the view";
    click(button(view, "Cancel"));
    // The form takes input again only after the view has gone, so this also waits for Cancel to
    // finish.
    ASSERT_TRUE(waitFor([&] { return f->isEnabled(); })) << boxes.titles().join(",").toStdString();
    EXPECT_EQ(entryOf(f, dbo_sta::FirstName)->text(), "Anna");
    EXPECT_EQ(form->record().number(dbo_sta::ComputerID), laptop) << "picked, not yet stored";
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Staff Information").isEmpty(); }));
    // Field 2, counted from 0, is the first name.
    EXPECT_EQ(staffRows().first().section('/', 2, 2), "Anna");
    // The last two fields are the computer's id and its Comp_ID, so the pick has stored both.
    EXPECT_EQ(staffRows().first().section('/', -2), QString::number(laptop) + "/PC-2");
}

} // namespace
