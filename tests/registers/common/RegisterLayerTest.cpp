/*
 * These tests drive register lists, update forms and in-place lists through real windows,
 * comparing what the widgets show with what the files store. A test adds records, describes a list
 * or form as a spec and starts it on a program thread; it then clicks and types, and waits on the
 * event loop until the expected state appears. The fixtures share the globals, the file managers
 * and the recorder of message boxes. Results come back through variables that outlive the window,
 * so a list or form has to end before what its callbacks point to is gone. Answers to questions
 * are queued before the click that may raise them.
 */
#include "registers/common/InPlaceList.h"
#include "registers/common/RegisterForm.h"
#include "registers/common/RegisterList.h"
#include "registers/organisation/CodesFixture.h"
#include "support/OtherStation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

// A simple register as its description: the buildings list in file order,
// its form and its select list by id.
FormSpec buildingForm()
{
    // The trailing true on the id field makes its entry read-only, so only the name can be typed.
    // The picture @n03 pads the id to three digits: 1 is shown as 001.
    return {
        .procedure = QStringLiteral("UpdateBuildings"),
        .title = QStringLiteral("Buildings"),
        .file = FileId::Buildings,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Building ID:"), dbo_bldn::BuildingID, QStringLiteral("@n03"),
                    FieldSpec::Kind::Entry, true},
                   {QStringLiteral("Building:"), dbo_bldn::Building, QStringLiteral("@s35")}}}}};
}

ListSpec buildingList(bool select)
{
    // Both variants share file, columns and form; only the procedure name and the order depend on
    // `select`. The form's description is built anew at each call, so the callback holds nothing
    // that could go out of scope.
    ListSpec list{
        .procedure = select ? QStringLiteral("SelectBuilding") : QStringLiteral("Buildings"),
        .title = QStringLiteral("Buildings"),
        .file = FileId::Buildings,
        .columns = {{QStringLiteral(" ID"), dbo_bldn::BuildingID, QStringLiteral("@n03"), 25,
                     Qt::AlignCenter},
                    {QStringLiteral("Building"), dbo_bldn::Building, QStringLiteral("@s35"), 80}},
        .form = [](RegisterList&, int) { return formOf(buildingForm()); },
    };
    // The select list runs by the id key with its locator on the id, so typed digits seek an id.
    // The plain list has neither key nor locator and shows the records in file order.
    if (select)
        list.orders = {
            {QStringLiteral("Building"), dbo_bldn::KeyBuildingID, dbo_bldn::BuildingID, false}};
    else
        list.orders = {{QStringLiteral("Record Order"), std::nullopt, std::nullopt, false}};
    return list;
}

// Wraps the shared fixture with helpers to open a list or form, to read widgets back as plain
// strings, and to add the records the tests need. Windows are looked up by title together with a
// flag: true finds lists, false finds forms, which keeps apart a list and a form that are both
// called Buildings.
struct RegisterLayer : ::testing::Test, CodesFixture
{
    // A computer's operating system chosen from the codes of category OS,
    // copying `copy` from the chosen code.
    static FieldSpec osDropList(std::vector<std::pair<FieldRef, FieldRef>> copy = {})
    {
        // Offers the description of each code in category OS, in the order of the code key and not
        // of the text: LNX comes before W10, so Linux stands above Windows 10. Each pair in `copy`
        // names the code's field first and the computer's field second.
        return {QStringLiteral("Operating System:"),
                dbo_comps::Operating_System,
                QStringLiteral("@s35"),
                FieldSpec::Kind::DropList,
                false,
                true,
                ChoicesSpec{FileId::Code, dbo_cod::KeyCode_Type, dbo_cod::Description,
                            Filter::equal(dbo_cod::Code, QStringLiteral("OS")), std::move(copy)}};
    }
    // Gives null when no window with the list's title appears in time, so a caller has to check
    // the result before using it.
    QWidget* open(ListSpec spec)
    {
        const QString title = spec.title;
        // The spec is copied into the callback because the list goes on running after this helper
        // has returned.
        start([this, spec](ProgramThread& t) { return runList(t, globals, spec); });
        waitFor([&] { return !windows(true, title).isEmpty(); });
        return windows(true, title).value(0);
    }
    // One string per row, the visible cells joined by a slash. An empty cell still leaves its
    // slash, so PC1 without a tag but with user Adam reads PC1//Adam.
    static QStringList rows(QWidget* w)
    {
        QStringList out;
        QAbstractItemModel* m = table(w)->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!table(w)->isColumnHidden(c))
                    cells << m->index(r, c).data().toString();
            out << cells.join('/');
        }
        return out;
    }
    // Waits until the window is really gone, so that a following list with the same title is not
    // mistaken for this one. A failed assertion here leaves only this helper; the test itself goes
    // on.
    void closeList(QWidget* w, const QString& title)
    {
        click(button(w, "Close"));
        ASSERT_TRUE(waitFor([&] { return windows(true, title).isEmpty(); }));
    }
    // Returns the id of the new computer, for linking other records to it. `type` goes to CodeID,
    // by which the tests tell PCs (1) from servers (2).
    qint64 computer(const QString& id, const char* cost, qint64 type = 1)
    {
        return add(FileId::Computers, [&](Record& r) {
            r.setText(dbo_comps::Comp_ID, id);
            EXPECT_TRUE(r.setValue(dbo_comps::Cost, QString::fromLatin1(cost)));
            EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, type));
        });
    }
    // Links a staff record to a computer by its id. Several members may share one computer, which
    // is how the join test gets two matches for one row.
    void member(const QString& name, qint64 computerId)
    {
        add(FileId::Staff, [&](Record& r) {
            r.setText(dbo_sta::FirstName, name);
            EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, computerId));
        });
    }
    void grant(std::initializer_list<dbo_usr_lvl::Field> flags)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            for (dbo_usr_lvl::Field f : flags)
                EXPECT_TRUE(r.setNumber(f, 1));
        });
    }
    // Calls the form of `spec` for a new record as a browse would; its result
    // reaches `response` when it ends. Its window, once it is open.
    QWidget* insertThrough(const FormSpec& spec, int& response)
    {
        // The form ends long after this helper has returned, so the callback keeps a pointer to
        // the caller's variable, which must live until then. Callers start it at -1 and wait for
        // it to become 0 or more.
        int* result = &response;
        start([this, spec, result](ProgramThread& t) -> QCoro::Task<> {
            // Named before the wait, so that its captures outlive it.
            ProgramThread::Procedure form = [this, spec](ProgramThread& th) {
                return runForm(th, globals, spec);
            };
            *result = co_await t.call(RecordRequest::Insert, std::move(form));
        });
        waitFor([&] { return !windows(false, spec.title).isEmpty(); });
        return windows(false, spec.title).value(0);
    }
    // A computer as stored now, read on the test's own thread.
    Record storedComputer(qint64 id)
    {
        FileManager& computers = file(FileId::Computers);
        // Opened on first use only and then left open, so that repeated calls in one test do not
        // add to the open count.
        if (computers.openCount() == 0) {
            EXPECT_TRUE(computers.open());
        }
        // The key value has to be in the buffer before the fetch, which seeks the record by it and
        // reads it into the same buffer.
        EXPECT_TRUE(computers.buffer().setNumber(dbo_comps::ComputerID, id));
        EXPECT_TRUE(computers.fetch(dbo_comps::KeyComputerID));
        return computers.buffer();
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Takes one register through its whole round: the list in file order, an insert through its form,
// the new row in the list, and then the select variant with its locator.
TEST_F(RegisterLayer, ASimpleRegisterIsItsDescription)
{
    add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "West"); });
    add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "East"); });
    QWidget* b = open(buildingList(false));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rows(b), (QStringList{"001/West", "002/East"})) << "file order, id as @n03";
    EXPECT_TRUE(button(b, "Insert")->isEnabled()) << "no right is checked";

    click(button(b, "Insert"));
    ASSERT_TRUE(waitFor([] { return !windows(false, "Buildings").isEmpty(); }));
    QWidget* f = windows(false, "Buildings").first();
    // Two buildings exist, so the next id is 3. It is already in the entry although nothing has
    // been typed or stored.
    EXPECT_EQ(entry(f, 0)->text(), "003") << "the reserved id is shown before it is saved";
    EXPECT_TRUE(entry(f, 0)->isReadOnly());
    type(entry(f, 1), "North");
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Buildings").isEmpty(); }));
    // The list stayed open under the form and shows the new row without being opened again.
    EXPECT_EQ(rows(b), (QStringList{"001/West", "002/East", "003/North"}));
    closeList(b, "Buildings");

    QWidget* s = open(buildingList(true));
    // No building name starts with 2, so reaching East is possible only if the digit is sought in
    // the id.
    QTest::keyClicks(table(s), "2");
    EXPECT_EQ(cell(s, currentRow(s), 1), "East") << "the select list's locator is on the id";
    closeList(s, "Buildings");
}

// A character typed into a list is sought only by a locator, and a number
// locator seeks only digits: a letter typed into the devices list once went
// to its key's leading number field (dbo_dev:CodeID), failed as a value that
// does not fit, and emptied the list.
TEST_F(RegisterLayer, ATypedLetterNeverSeeksANumberField)
{
    // The type numbers follow the names' order here: by the key on CodeID, West (1) comes first
    // and is highlighted on opening, East (2) second. A move to East therefore shows that a seek
    // took place.
    for (const auto& [type, name] : {std::pair{1, "West"}, {2, "East"}})
        add(FileId::Devices, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, type));
            r.setText(dbo_dev::Description, QString::fromLatin1(name));
        });
    // The key is the same in each case and starts with the number field; only the locator differs.
    // This separates what the order sorts by from what typing may seek.
    const auto devices = [](std::optional<FieldRef> locator) {
        return ListSpec{
            .procedure = QStringLiteral("BrowseDevices"),
            .title = QStringLiteral("Devices"),
            .file = FileId::Devices,
            .columns = {{QStringLiteral("Description"), dbo_dev::Description,
                         QStringLiteral("@s35"), 80}},
            .orders = {{QString(), dbo_dev::KeyCodeID, locator, false}},
        };
    };
    struct Case
    {
        const char* what;
        ListSpec spec;
        const char* typed;
        const char* current; // the device highlighted afterwards
    };
    // The letter E would match East by name, so staying on West shows that it was not sought at
    // all. The digit 2 finds East only where CodeID is the locator.
    const Case cases[] = {
        {"key without a locator, a letter", devices(std::nullopt), "E", "West"},
        {"key without a locator, a digit", devices(std::nullopt), "2", "West"},
        {"number locator, a letter", devices(dbo_dev::CodeID), "E", "West"},
        {"number locator, a digit", devices(dbo_dev::CodeID), "2", "East"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages gathered in the previous case are dropped, so the check for none below speaks
        // for this case alone.
        boxes.clear();
        QWidget* l = open(c.spec);
        ASSERT_NE(l, nullptr);
        QTest::keyClicks(table(l), QString::fromLatin1(c.typed));
        // Both rows must still be there: a seek that finds nothing may not empty the list.
        EXPECT_EQ(rows(l), (QStringList{"West", "East"}));
        EXPECT_EQ(cell(l, currentRow(l), 0), c.current);
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
        closeList(l, "Devices");
    }
}

// Puts many optional parts of a list into one spec, because they meet in the same rows: the join
// supplies the User column and decides the icon, and the filter narrows both the rows and the
// total.
TEST_F(RegisterLayer, JoinsColoursIconsTabButtonsHeaderSortAndTotals)
{
    const qint64 pc1 = computer("PC1", "100.50");
    computer("PC2", "20.00");
    // A server with a large cost. If the filter were passed over, it would show as a third row and
    // lift the total from 120.50 to 1119.50.
    computer("SRV", "999.00", 2);
    // Two members on one computer. By the first-name key Adam comes before Zoe, so Adam is the one
    // joined to PC1, and PC1 stays a single row.
    member("Zoe", pc1);
    member("Adam", pc1);
    // The callbacks below write to this and to `clicked` by reference, and read `mark` the same
    // way, so all three are declared before the list and the list is closed before the test ends.
    Decimal stored(0, 2);
    // Starts at -1 because the first order has number 0: a 0 afterwards means that the handler ran
    // and saw the first tab.
    int clicked = -1;
    const QIcon mark(QPixmap(4, 4));
    // Record 0 of a row is the computer and record 1 the joined staff record. The 1 at the end of
    // the User column and the index in the icon callback both refer to the latter. The button's
    // {0} ties it to the first tab.
    ListSpec spec{
        .procedure = QStringLiteral("Computers"),
        .title = QStringLiteral("Computers"),
        .file = FileId::Computers,
        .columns = {{QStringLiteral("Computer"), dbo_comps::Comp_ID, QStringLiteral("@s20"), 40},
                    {QStringLiteral("Tag"), dbo_comps::Teg_Number, QStringLiteral("@s20"), 40},
                    {QStringLiteral("User"), dbo_sta::FirstName, QStringLiteral("@s20"), 40,
                     Qt::AlignLeft, 1}},
        .orders = {{QStringLiteral("&1) Computer"), dbo_comps::KeyComp_ID, dbo_comps::Comp_ID},
                   {QStringLiteral("&2) Tag"), dbo_comps::KeyTegNumber, dbo_comps::Teg_Number}},
        .joins = {{FileId::Staff,
                   dbo_sta::KeyFirstName,
                   {{dbo_comps::ComputerID, dbo_sta::ComputerID}}}},
        .filter = [](RegisterList&) { return Filter::equal(dbo_comps::CodeID, 1); },
        .colours = BrowseModel::RowColours::Alternating,
        .rowIcon =
            [&](const View::Row& r) {
                // A computer without staff has an empty joined record and not a missing one, so
                // the name can be read without a check and its emptiness decides the icon.
                return r.records.at(1).text(dbo_sta::FirstName).isEmpty() ? QIcon() : mark;
            },
        .headerSort = true,
        .buttons = {{QStringLiteral("&Print"),
                     {0},
                     [&](RegisterList& l) { clicked = l.sortOrder(); }}},
        .total =
            TotalSpec{dbo_comps::Cost, {}, [&](const Decimal& d, RegisterList&) { stored = d; }},
    };
    QWidget* w = open(spec);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(w), (QStringList{"PC1//Adam", "PC2//"}))
        << "the staff file is read with each row, a shared computer once, servers filtered out";
    EXPECT_FALSE(table(w)->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(table(w)->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(table(w)->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
              QColor(208, 208, 255));

    QPushButton* printButton = nullptr;
    // A button's text keeps the ampersand of its shortcut, so it is compared with the ampersand in
    // place.
    for (QPushButton* p : w->findChildren<QPushButton*>())
        if (p->text() == "&Print")
            printButton = p;
    ASSERT_NE(printButton, nullptr);
    EXPECT_TRUE(printButton->isVisible());
    click(printButton);
    EXPECT_EQ(clicked, 0);
    auto* tabs = w->findChild<QTabBar*>();
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(printButton->isVisible()) << "the button belongs to the first tab";
    QHeaderView* header = table(w)->horizontalHeader();
    // A header takes its mouse events in its viewport, so the click is sent there, a little inside
    // the first section and at half height. That column belongs to the first order while the
    // second tab is current, which makes a wrong change of tab visible.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(tabs->currentIndex(), 1) << "a click on a heading sorts within the tab";
    EXPECT_FALSE(printButton->isVisible());

    // The total is counted beside the window.
    EXPECT_TRUE(waitFor([&] { return stored.toString() == "120.50"; }))
        << "over the filtered view, PC1 counted once: " << stored.toString().toStdString();
    closeList(w, "Computers");
}

// Runs the same list and form twice for one user, with one of the two needed flags and then with
// both, and checks that the buttons and the form's entry follow the rule.
TEST_F(RegisterLayer, ARightsRuleTurnsChangeIntoView)
{
    computer("SRV", "1.00", 2);
    // Both flags for servers.
    const RightSpec servers{.rule = [](const Record& levels) {
        return levels.number(dbo_usr_lvl::Computers) != 0 &&
               levels.number(dbo_usr_lvl::Servers) != 0;
    }};
    // The form carries the same right as the list. The list lets Change through without the right,
    // so it is the form that has to turn the entry read-only.
    const FormSpec form{
        .procedure = QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computer"),
        .file = FileId::Computers,
        .tabs = {{QString(),
                  {{QStringLiteral("Computer:"), dbo_comps::Comp_ID, QStringLiteral("@s20")}}}},
        .right = servers};
    // `viewWithoutRight` keeps Change enabled for a user without the right, while Insert and
    // Delete are disabled. The form's spec is captured by value, so the list owns its own copy.
    const ListSpec list{
        .procedure = QStringLiteral("Servers"),
        .title = QStringLiteral("Servers"),
        .file = FileId::Computers,
        .columns = {{QStringLiteral("Computer"), dbo_comps::Comp_ID, QStringLiteral("@s20"), 40}},
        .orders = {{QString(), dbo_comps::KeyComp_ID, dbo_comps::Comp_ID}},
        .right = servers,
        .viewWithoutRight = true,
        .form = [form](RegisterList&, int) { return formOf(form); },
    };
    struct Case
    {
        const char* name;
        std::vector<dbo_usr_lvl::Field> flags;
        bool granted;
    };
    const Case cases[] = {
        {"computers only", {dbo_usr_lvl::Computers}, false},
        {"both flags", {dbo_usr_lvl::Computers, dbo_usr_lvl::Servers}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileManager& levels = file(FileId::SystemLevels);
        if (levels.openCount() == 0) {
            ASSERT_TRUE(relations(FileId::SystemLevels).open());
        }
        ASSERT_TRUE(levels.buffer().setNumber(dbo_usr_lvl::UserID, globals.UserID));
        // The user's record from the previous case is removed first. Otherwise the second case
        // would add another record for the same user, and the flags read could be those of either.
        if (levels.fetch(dbo_usr_lvl::KeyUserID)) {
            ASSERT_TRUE(levels.deleteRecord());
        }
        // Only the flags named by the case are set to 1; the others are left as they are in a new
        // record, which the rule has to read as not granted.
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            for (dbo_usr_lvl::Field f : c.flags)
                EXPECT_TRUE(r.setNumber(f, 1));
        });
        QWidget* w = open(list);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(button(w, "Insert")->isEnabled(), c.granted);
        EXPECT_EQ(button(w, "Delete")->isEnabled(), c.granted);
        EXPECT_TRUE(button(w, "Change")->isEnabled()) << "Change stays, to view";
        click(button(w, "Change"));
        ASSERT_TRUE(waitFor([] { return !windows(false, "Computer").isEmpty(); }));
        QWidget* f = windows(false, "Computer").first();
        // The same click on Change opens the form in both cases; whether the entry can be typed
        // into is what tells a view from a change.
        EXPECT_EQ(entry(f, 0)->isReadOnly(), !c.granted);
        boxes.answerNext(MessageButton::Yes);
        click(button(f, "Cancel"));
        ASSERT_TRUE(waitFor([] { return windows(false, "Computer").isEmpty(); }));
        closeList(w, "Servers");
    }
}

// A drop list read again as the user comes to it waits for another
// station's commit, offering what it offered meanwhile, and then offers the
// codes as they are stored; no message.
TEST_F(RegisterLayer, ADropListRefillHeldUpByAnotherStationsCommitOffersTheCodesOnceItLetsGo)
{
    addCode("OS", "W10", "Windows 10");
    const FormSpec spec{
        .procedure = QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computer"),
        .file = FileId::Computers,
        .tabs = {{QStringLiteral("&1) General"), {osDropList()}}},
    };
    int response = -1;
    QWidget* f = insertThrough(spec, response);
    ASSERT_NE(f, nullptr);
    auto* box = f->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(items(box), QStringList{"Windows 10"});
    // Stored after the form had filled its box, so the box can show Linux only by reading the
    // codes again.
    addCode("OS", "LNX", "Linux"); // added by another window meanwhile
    const QString codes = file(FileId::Code).file().path();

    // Holds the codes file from here until letGo(), so a read started in between cannot finish. It
    // is taken after the code above was added, so that the test's own write is not held up.
    OtherStation other(codes);
    ASSERT_TRUE(other.holds());
    // The focus event is sent straight to the box, so the refill starts without depending on which
    // window the desktop has made active.
    QFocusEvent comes(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &comes);
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_EQ(items(box), QStringList{"Windows 10"}) << "kept while the read waits";
    other.letGo();
    // Once the file is free the waiting read completes by itself, with no second focus event. LNX
    // sorts before W10, so the added code comes first.
    EXPECT_TRUE(waitFor([&] {
        return items(box) == QStringList{"Linux", "Windows 10"};
    })) << items(box).join(", ").toStdString();
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    // A refill that the focus started while the file was held ends on its
    // next step, once the form is gone; it is let end before the test does.
    WindowDriver::letTurn(20);
}

// Follows two ways of filling fields from another file: a chosen code copies its id and type along
// with the text, and a look-up button passes the typed value to a procedure and takes the answer
// back.
TEST_F(RegisterLayer, DropListsFromAFileAndLookUpsCopyTheirFields)
{
    addCode("OS", "W10", "Windows 10");
    // A code of another category. It must stay out of the box, which shows that the choices are
    // filtered and not the whole codes file.
    addCode("STS", "ACT", "Active");
    const qint64 linux = addCode("OS", "LNX", "Linux");
    add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "West"); });
    QString seenBefore;
    // Plays the select list behind the look-up button. It notes what the form put into the
    // buildings buffer, places another name there and reports a completed request. East exists
    // only in that buffer while the file holds West, so East in the form must have come through
    // the buffer.
    const RegisterProcedure pickBuilding = [&](ProgramThread& t, const Globals&) -> QCoro::Task<> {
        Record& b = ThreadDictionary::of(t).buffer(FileId::Buildings);
        seenBefore = b.text(dbo_bldn::Building);
        b.setText(dbo_bldn::Building, "East");
        t.ThreadResponse = quint8(RequestResult::Completed);
        co_return;
    };
    // In each pair the source comes first. The look-up's first set of pairs runs from the computer
    // to the building before the call, the second from the building back to the computer after it.
    const FormSpec spec{
        .procedure = QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computer"),
        .file = FileId::Computers,
        .tabs = {{QStringLiteral("&1) General"),
                  {osDropList({{dbo_cod::CodeID, dbo_comps::CodeID_OS},
                               {dbo_cod::CodeType, dbo_comps::CodeType_OS}}),
                   {QStringLiteral("Owned via:"), dbo_comps::Owned_Via, QStringLiteral("@s20"),
                    FieldSpec::Kind::Entry, false, true, std::nullopt, 1}}}},
        .lookups = {{FileId::Buildings,
                     pickBuilding,
                     {{dbo_comps::Owned_Via, dbo_bldn::Building}},
                     {{dbo_bldn::Building, dbo_comps::Owned_Via}}}},
    };
    int response = -1;
    QWidget* f = insertThrough(spec, response);
    ASSERT_NE(f, nullptr);
    auto* box = f->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(items(box), (QStringList{"Linux", "Windows 10"})) << "only category OS, by code";
    // Setting the index from code does not emit activated(), which Qt reserves for a choice by the
    // user. The test emits it itself, so that the form takes the choice and copies the code's
    // fields.
    box->setCurrentIndex(0);
    emit box->activated(0);

    QLineEdit* owned = nullptr;
    // An editable combo box has a line edit of its own as a child, which this search would find
    // too. Skipping those whose parent is the box leaves the Owned via entry.
    for (QLineEdit* e : f->findChildren<QLineEdit*>())
        if (e->parentWidget() != box)
            owned = e;
    ASSERT_NE(owned, nullptr);
    // Typed before the look-up is clicked and not yet saved, so the procedure sees it only if the
    // form hands over what is on the screen.
    type(owned, "Typed");
    QPushButton* lookup = nullptr;
    for (QPushButton* p : f->findChildren<QPushButton*>())
        if (p->text() == "...")
            lookup = p;
    ASSERT_NE(lookup, nullptr);
    click(lookup);
    ASSERT_TRUE(waitFor([&] { return owned->text() == "East"; }));
    EXPECT_EQ(seenBefore, "Typed") << "fields are copied before the call";
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 1);

    // The file held no computer before, so the inserted one has id 1. The record is read from the
    // file and not from the form, to check what was really stored.
    const Record stored = storedComputer(1);
    EXPECT_EQ(stored.text(dbo_comps::Operating_System), "Linux");
    EXPECT_EQ(stored.number(dbo_comps::CodeID_OS), linux);
    EXPECT_EQ(stored.text(dbo_comps::CodeType_OS), "LNX");
    EXPECT_EQ(stored.text(dbo_comps::Owned_Via), "East");
}

// A drop list shows no more of a choice than its field holds: a description
// longer than the field is offered cut to it, also when the list is read
// again as the user comes back to it, and what is stored is what was shown.
TEST_F(RegisterLayer, ADropListShowsNoMoreOfAChoiceThanItsFieldHolds)
{
    // The text has 30 characters. Its first 20 are "Windows Server 2019 " with a blank at the end,
    // and without that blank the choice reads "Windows Server 2019".
    const QString longName = "Windows Server 2019 Datacenter"; // the field holds 20
    addCode("OS", "W19", longName);
    addCode("OS", "LNX", "Linux");
    const FormSpec spec{
        .procedure = QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computer"),
        .file = FileId::Computers,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Operating System:"), dbo_comps::Operating_System,
                    QStringLiteral("@s20"), FieldSpec::Kind::DropList, false, true,
                    ChoicesSpec{FileId::Code, dbo_cod::KeyCode_Type, dbo_cod::Description,
                                Filter::equal(dbo_cod::Code, QStringLiteral("OS"))}},
                   {QStringLiteral("Comp:"), dbo_comps::Comp_ID, QStringLiteral("@s20")}}}},
    };
    int response = -1;
    QWidget* f = insertThrough(spec, response);
    ASSERT_NE(f, nullptr);
    auto* box = f->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    const QStringList cut{"Linux", "Windows Server 2019"};
    EXPECT_EQ(items(box), cut);
    // A widget takes the focus only in an active window, so the form is activated first; otherwise
    // the next step would not trigger the second read.
    ASSERT_TRUE(WindowDriver::activate(f));
    WindowDriver::focus(box); // read again as the user comes back to it
    // The second read goes through the same cut as the first. Were it to bring back the full text,
    // the box would offer more than the field can store.
    EXPECT_EQ(items(box), cut);
    box->setCurrentIndex(1);
    emit box->activated(1);
    click(button(f, "OK"));
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 1);
    EXPECT_EQ(storedComputer(1).text(dbo_comps::Operating_System), "Windows Server 2019");
}

// A computer form whose second page lists the computer's maintenance rows,
// edited in place, their costs summed into the computer's total.
FormSpec computerWithMaintenance()
{
    // The second page has no fields; the list's leading 1 places it on that page, counted from 0.
    // After the file and its key come the row's owner field and the computer's id it must equal.
    // The last two entries name the column to sum and the computer's field that takes the sum,
    // which is read-only on the first page.
    return {
        .procedure = QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computer"),
        .file = FileId::Computers,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Comp:"), dbo_comps::Comp_ID, QStringLiteral("@s20")},
                   {QStringLiteral("Total Maintenance:"), dbo_comps::TotalMaintenance,
                    QStringLiteral("@N$-10.2"), FieldSpec::Kind::Entry, true}}},
                 {QStringLiteral("&2) Maintenance"), {}}},
        .lists = {{1,
                   FileId::MaintenanceFile,
                   Mfile::KeyComputerID,
                   Mfile::ComputerID,
                   dbo_comps::ComputerID,
                   {{QStringLiteral("Date"), Mfile::Date, QStringLiteral("@D02"), 58},
                    {QStringLiteral("Maintenance Description"), Mfile::Description,
                     QStringLiteral("@s255"), 123},
                    {QStringLiteral("Performed By"), Mfile::PerformedBy, QStringLiteral("@s20"),
                     65},
                    {QStringLiteral("Cost"), Mfile::Cost, QStringLiteral("@N$-10.2"), 40,
                     Qt::AlignRight}},
                   Mfile::Cost,
                   dbo_comps::TotalMaintenance}},
    };
}

// Adds what the in-place list tests need: maintenance rows, a form opened on a given computer, and
// readers for the rows as shown and as stored.
struct MaintenanceList : RegisterLayer
{
    // The form holds a table, so the shared clean-up would take it for a
    // list: it is cancelled here before the next test can find it.
    ~MaintenanceList() override
    {
        // Tries a limited number of times, so a form that will not close cannot hang the run. A
        // form that is disabled at the moment, as under a modal window, is passed over and tried
        // again in the next round.
        for (int round = 0; round < 20 && !WindowDriver::windows("Computer").isEmpty(); ++round) {
            for (QWidget* f : WindowDriver::windows("Computer"))
                if (f->isEnabled()) {
                    boxes.answerNext(MessageButton::Yes);
                    click(button(f, "Cancel"));
                }
            // The condition never holds, so this is a plain pause in which events run and the
            // cancelled form can finish before the next look.
            waitFor([] { return false; }, 30);
        }
    }
    // Only the computer's id is set as owner; the printer and device ids are left alone and read
    // back as 0. The returned id lets a test fetch the same row later.
    qint64 maintenance(qint64 computerId, const QString& description, const char* cost)
    {
        return add(FileId::MaintenanceFile, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(Mfile::ComputerID, computerId));
            r.setText(Mfile::Description, description);
            EXPECT_TRUE(r.setValue(Mfile::Cost, QString::fromLatin1(cost)));
        });
    }
    // The stored rows as "ComputerID/PrinterID/DeviceID/Description/Cost", by id.
    QStringList stored()
    {
        return allRows(FileId::MaintenanceFile, Mfile::KeyMaintenanceID, [](const Record& r) {
            // A row reads, for example, 1/0/0/Fan/90.00. Description and cost are filled in by one
            // arg() call, so a percent sign with a digit in the description is not taken for a
            // place still to be filled.
            return QStringLiteral("%1/%2/%3/%4/%5")
                .arg(r.number(Mfile::ComputerID))
                .arg(r.number(Mfile::PrinterID))
                .arg(r.number(Mfile::DeviceID))
                .arg(r.text(Mfile::Description), r.decimal(Mfile::Cost).toString());
        });
    }
    // Columns 1 and 3 are the description and the cost. The cost is the text as shown, with its
    // picture applied: Fan/$100.00 here stands for 100.00 in the file.
    static QStringList listed(InPlaceList* list)
    {
        QStringList out;
        QTableWidget* t = list->table();
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, 1)->text() + "/" + t->item(r, 3)->text();
        return out;
    }
    // Opens the form on computer `id` as `request` and returns it.
    // The form's result; a member, because a form the test leaves open ends
    // in the fixture's clean-up, after the test's own locals are gone.
    int response = -1;
    RegisterForm* openOn(qint64 id, RecordRequest request)
    {
        start([this, id, request](ProgramThread& t) -> QCoro::Task<> {
            // Named before the wait, so that its captures outlive it.
            ProgramThread::Procedure form = [this, id](ProgramThread& th) -> QCoro::Task<> {
                // The record must be in this thread's own buffer before the form starts, since a
                // change or a view works on the computer read there. The file is closed only after
                // the form has ended.
                FileManager& fm = ThreadDictionary::of(th).file(FileId::Computers);
                const bool read = fm.open() && fm.buffer().setNumber(dbo_comps::ComputerID, id) &&
                                  fm.fetch(dbo_comps::KeyComputerID);
                EXPECT_TRUE(read);
                FormSpec spec = computerWithMaintenance();
                co_await runForm(th, globals, std::move(spec));
                fm.close();
            };
            response = co_await t.call(request, std::move(form));
        });
        // The form holds a table of its own, so it is found by its title alone.
        QWidget* w = WindowDriver::window(QStringLiteral("Computer"));
        // Null when no window was found or when it is not a register form, so callers check the
        // pointer before asking it for its list.
        return w ? dynamic_cast<RegisterForm*>(WindowProcedure::of(w)) : nullptr;
    }
    // A computer with one maintenance row, "Fan" costing `cost` (its id in
    // `fan`), in its form for a change with that row in edit; null when it
    // did not come so far.
    InPlaceList* editFan(const char* cost, qint64& fan, RegisterForm*& form)
    {
        const qint64 id = computer("PC1", "0");
        fan = maintenance(id, "Fan", cost);
        form = openOn(id, RecordRequest::Change);
        InPlaceList* list = form ? form->list(1) : nullptr;
        // changeRow() is a task that yields whether the row went into edit; QCoro::waitFor runs
        // the event loop until it has ended. Null therefore covers a missing form, a missing list
        // and a refused edit alike.
        return list && QCoro::waitFor(list->changeRow(0)) ? list : nullptr;
    }
    // The cells are date, description, performed by and cost. A null string leaves its cell as it
    // is, while an empty one clears it: QString() keeps the date, "" blanks it. The row must
    // already be in edit, since only then do the cells have editors.
    static void enterRow(InPlaceList* list, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isNull()) {
                auto* e = qobject_cast<QLineEdit*>(list->cellEditor(c));
                ASSERT_NE(e, nullptr);
                e->clear();
                type(e, cells[c]);
            }
    }
    // The picture pads the amount with blanks on the left, which are trimmed to compare it as
    // $100.00.
    static QString total(RegisterForm* f)
    {
        return qobject_cast<QLineEdit*>(f->control(dbo_comps::TotalMaintenance))->text().trimmed();
    }
};

// Takes one list through insert, change, abandoning, delete and insert again, checking the owner's
// total after the stored changes, and then cancels the owner to see what remains.
TEST_F(MaintenanceList, RowsOfTheOwnerAreEditedInPlaceAndSummedIntoItsTotal)
{
    const qint64 mine = computer("PC1", "0");
    const qint64 other = computer("PC2", "0");
    maintenance(mine, "Fan", "100.00");
    // A row of another computer. It must neither be listed nor be counted, and has to be unchanged
    // in the file at the end.
    maintenance(other, "Screen", "7.00");
    RegisterForm* f = openOn(mine, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    InPlaceList* list = f->list(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listed(list), (QStringList{"Fan/$100.00"})) << "only the owner's rows";
    EXPECT_EQ(total(f), "$100.00");

    // Added in place: stored with the owner's id, the sum shown at once.
    click(list->insertButton());
    // The row goes into edit only after a turn of the event loop, so the editors do not exist
    // right after the click.
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    enterRow(list, {"01/02/2026", "Belt", "Ann", "12.50"});
    QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    EXPECT_EQ(listed(list), (QStringList{"Fan/$100.00", "Belt/$12.50"}));
    EXPECT_EQ(total(f), "$112.50");

    // Changed in place: the row as stored is what the write starts from.
    ASSERT_TRUE(QCoro::waitFor(list->changeRow(0)));
    // Only the cost is typed; the other cells keep what was stored. The total becomes 90.00 +
    // 12.50 = 102.50.
    enterRow(list, {QString(), QString(), QString(), "90.00"});
    QTest::keyClick(list->cellEditor(3), Qt::Key_Enter);
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    EXPECT_EQ(total(f), "$102.50");

    // Abandoned while new: its reserved row is released.
    click(list->insertButton());
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    QTest::keyClick(list->cellEditor(0), Qt::Key_Escape);
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(list->table()->rowCount(), 2);

    // Deleted at once, without a question.
    list->table()->selectRow(1);
    click(list->deleteButton());
    ASSERT_TRUE(waitFor([&] { return list->table()->rowCount() == 1; }));
    EXPECT_EQ(total(f), "$90.00");
    click(list->insertButton());
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    // The date is left blank and Return is pressed in the first cell: a row can be saved without a
    // date, and from a cell other than the last.
    enterRow(list, {"", "Belt", "Ann", "12.50"});
    QTest::keyClick(list->cellEditor(0), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));

    // The owner's Cancel keeps the written rows and leaves its stored total.
    boxes.answerNext(MessageButton::Yes);
    click(button(WindowDriver::window(QStringLiteral("Computer")), "Cancel"));
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    const QString id = QString::number(mine);
    const QString otherId = QString::number(other);
    // Listed by maintenance id, so the second Belt comes after Screen, which was stored before it.
    // The first Belt was deleted and does not appear.
    EXPECT_EQ(stored(), (QStringList{id + "/0/0/Fan/90.00", otherId + "/0/0/Screen/7.00",
                                     id + "/0/0/Belt/12.50"}));
    // The screen showed 102.50 by then, but that sum belongs to the owner's record, which Cancel
    // did not write. The file keeps the 0.00 of the new computer.
    EXPECT_EQ(storedComputer(mine).decimal(dbo_comps::TotalMaintenance).toString(), "0.00");
}

// A refill that another station's commit holds up waits for it, the list
// keeping its rows meanwhile, and then shows the rows as they are stored.
TEST_F(MaintenanceList, ARefillHeldUpByAnotherStationsCommitShowsTheRowsOnceItLetsGo)
{
    qint64 fan = 0;
    RegisterForm* f = nullptr;
    InPlaceList* list = editFan("100.00", fan, f);
    ASSERT_NE(list, nullptr);
    // Changed by another window meanwhile: the list shows it at its next refill.
    FileManager& rows = file(FileId::MaintenanceFile);
    // The cost is changed through the test's own buffer while the list has the row in edit, so the
    // list still shows 100.00 until it reads again. This write comes before the file is held, as
    // it would otherwise have to wait itself.
    ASSERT_TRUE(rows.buffer().setNumber(Mfile::MaintenanceID, fan));
    ASSERT_TRUE(rows.fetch(Mfile::KeyMaintenanceID));
    ASSERT_TRUE(rows.buffer().setValue(Mfile::Cost, QStringLiteral("80.00")));
    ASSERT_TRUE(rows.update());

    OtherStation other(rows.file().path());
    ASSERT_TRUE(other.holds());
    QTest::keyClick(list->cellEditor(0), Qt::Key_Escape); // abandoned: the list is read again
    EXPECT_FALSE(list->isEditing());
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_EQ(listed(list), (QStringList{"Fan/$100.00"})) << "kept while the read waits";
    other.letGo();
    EXPECT_TRUE(waitFor([&] { return listed(list) == QStringList{"Fan/$80.00"}; }))
        << listed(list).join(", ").toStdString();
    // The total follows the rows of the refill and not the amount that was shown when the edit
    // began.
    EXPECT_EQ(total(f), "$80.00");
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
}

// Change and Delete read the highlighted row again first; a read that
// another station's commit holds up waits for it, the form painting on,
// and the action then goes on without a message.
TEST_F(MaintenanceList, ChangeAndDeleteOfARowHeldUpByAnotherStationsCommitActOnceItLetsGo)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "Delete" : "Change");
        // Each turn has its own computer with a single row, so the row left by the first turn
        // cannot appear in the second list.
        const qint64 id = computer(deleting ? "PC2" : "PC1", "0");
        maintenance(id, "Fan", "100.00");
        RegisterForm* f = openOn(id, RecordRequest::Change);
        ASSERT_NE(f, nullptr);
        InPlaceList* list = f->list(1);
        ASSERT_NE(list, nullptr);
        // The buttons act on the highlighted row, so its page is brought up and the row selected
        // first. Settling lets what this starts finish before the file is held, leaving the click
        // as the action that has to wait.
        f->tabs()->setCurrentIndex(1);
        list->table()->selectRow(0);
        WindowDriver::settle();
        const QString path = file(FileId::MaintenanceFile).file().path();

        OtherStation other(path);
        ASSERT_TRUE(other.holds());
        click(deleting ? list->deleteButton() : list->changeButton());
        EXPECT_TRUE(WindowDriver::letTurn());
        EXPECT_FALSE(list->isEditing());
        EXPECT_EQ(listed(list), (QStringList{"Fan/$100.00"})) << "kept while the read waits";
        other.letGo();
        // The click is not repeated: the action that was waiting goes on by itself, removing the
        // row in one turn and opening it for edit in the other.
        if (deleting)
            EXPECT_TRUE(waitFor([&] { return listed(list).isEmpty(); }))
                << listed(list).join(", ").toStdString();
        else
            EXPECT_TRUE(waitFor([&] { return list->isEditing(); }));
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();

        // After a change the row is still in edit and is abandoned first, so that Cancel concerns
        // the form alone.
        if (list->isEditing())
            QTest::keyClick(list->cellEditor(0), Qt::Key_Escape);
        boxes.answerNext(MessageButton::Yes);
        click(button(f->window(), "Cancel"));
        // The next turn finds its form by the same title, so this one has to be gone or it would
        // be picked up again.
        ASSERT_TRUE(waitFor([] { return WindowDriver::windows("Computer").isEmpty(); }));
        boxes.clear();
    }
}

// Tries each way to a change in turn: the three buttons, a direct call to edit the row, and the
// Delete key, which does not pass through a button.
TEST_F(MaintenanceList, AViewShowsTheRowsButChangesNone)
{
    const qint64 mine = computer("PC1", "0");
    maintenance(mine, "Fan", "100.00");
    RegisterForm* f = openOn(mine, RecordRequest::View);
    ASSERT_NE(f, nullptr);
    InPlaceList* list = f->list(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listed(list), (QStringList{"Fan/$100.00"}));
    EXPECT_FALSE(list->insertButton()->isEnabled());
    EXPECT_FALSE(list->changeButton()->isEnabled());
    EXPECT_FALSE(list->deleteButton()->isEnabled());
    // The call is refused by the list itself, so the protection does not rest on the disabled
    // button alone.
    EXPECT_FALSE(QCoro::waitFor(list->changeRow(0)));
    QTest::keyClick(list->table(), Qt::Key_Delete);
    EXPECT_EQ(stored().size(), 1);
}

// Checks that the keys reach the cells in the expected order, and that leaving a row by Tab or
// Down stores it as Return does.
TEST_F(MaintenanceList, KeysWhileEditingSaveAndMoveBetweenRows)
{
    const qint64 mine = computer("PC1", "0");
    maintenance(mine, "Fan", "1.00");
    maintenance(mine, "Disk", "2.00");
    RegisterForm* f = openOn(mine, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    InPlaceList* list = f->list(1);
    ASSERT_NE(list, nullptr);

    // Shift+Tab on the first cell stays; Tab walks the cells, on the last one saves.
    f->tabs()->setCurrentIndex(1);
    WindowDriver::settle();
    ASSERT_TRUE(QCoro::waitFor(list->changeRow(0)));
    QTest::keyClick(list->cellEditor(0), Qt::Key_Backtab);
    EXPECT_TRUE(list->cellEditor(0)->hasFocus());
    QTest::keyClick(list->cellEditor(0), Qt::Key_Tab);
    EXPECT_TRUE(list->cellEditor(1)->hasFocus());
    enterRow(list, {QString(), QString(), QString(), "3.00"});
    // From the last cell there is nowhere further to go, so Tab stores the row: 3.00 + 2.00 gives
    // 5.00.
    QTest::keyClick(list->cellEditor(3), Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    EXPECT_EQ(total(f), "$5.00");

    // Down saves and goes on editing the next row in the same column.
    ASSERT_TRUE(QCoro::waitFor(list->changeRow(0)));
    enterRow(list, {QString(), QString(), QString(), "4.00"});
    QTest::keyClick(list->cellEditor(3), Qt::Key_Down);
    // The list is in edit already when Down is pressed, so that alone would prove nothing. The
    // total of 4.00 + 2.00 shows that Fan was stored, and being in edit together with it that the
    // next row was taken up.
    ASSERT_TRUE(waitFor([&] { return total(f) == "$6.00" && list->isEditing(); }));
    EXPECT_EQ(qobject_cast<QLineEdit*>(list->cellEditor(1))->text().trimmed(), "Disk");
    EXPECT_TRUE(list->cellEditor(3)->hasFocus());
    // Escape gives up only the edit of Disk. Fan was stored on leaving it and keeps its 4.00.
    QTest::keyClick(list->cellEditor(3), Qt::Key_Escape);
    EXPECT_EQ(listed(list), (QStringList{"Fan/$4.00", "Disk/$2.00"}));
}

// The list read the row when the edit began. A write from elsewhere in between has to make the
// save fail, or the newer description would be lost without notice.
TEST_F(MaintenanceList, ARowChangedElsewhereSinceItWasReadIsNotOverwritten)
{
    qint64 fan = 0;
    RegisterForm* f = nullptr;
    InPlaceList* list = editFan("1.00", fan, f);
    ASSERT_NE(list, nullptr);

    FileManager& other = file(FileId::MaintenanceFile);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.buffer().setNumber(Mfile::MaintenanceID, fan));
    ASSERT_TRUE(other.fetch(Mfile::KeyMaintenanceID));
    // Changes another field than the one edited below, so the check at the end can tell the two
    // writes apart.
    other.buffer().setText(Mfile::Description, "Fan and filter");
    ASSERT_TRUE(other.update());

    enterRow(list, {QString(), QString(), QString(), "5.00"});
    QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return boxes.titles().contains("Record Was Not Updated"); }));
    EXPECT_TRUE(list->isEditing()) << "a refused write keeps the row in edit";
    // The stored row has the other description and the old cost of 1.00: the refused write left
    // nothing behind, not even the 5.00 in a field the other change had not touched.
    EXPECT_EQ(stored(), (QStringList{QString::number(f->record().number(dbo_comps::ComputerID)) +
                                     "/0/0/Fan and filter/1.00"}));
}

} // namespace
