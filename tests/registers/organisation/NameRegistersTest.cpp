/*
 * Checks the building and location registers, both the browses and the select lists a form calls,
 * against three rows of each kind. The constructor adds the rows, so each test starts with the
 * same names and ids. Tables of cases run the same steps over the lists, closing one before
 * opening the next because a browse and its select list share a title.
 */
#include "registers/organisation/NameRegisters.h"

#include "OrganisationFixture.h"

namespace {

struct NameRegisters : ::testing::Test, OrganisationFixture
{
    NameRegisters()
    {
        // Adding order, name order ignoring case and plain character order all differ for these
        // names, so a list in the wrong order cannot pass. Locations by id are Lobby, attic,
        // Basement, by name attic, Basement, Lobby.
        for (const char* name : {"West", "east", "North"})
            add(FileId::Buildings, [&](Record& r) { r.setText(dbo_bldn::Building, name); });
        for (const char* name : {"Lobby", "attic", "Basement"})
            add(FileId::Location, [&](Record& r) { r.setText(dbo_loc::Location, name); });
    }
    QWidget* open(const ListSpec& spec)
    {
        // The spec is captured by value because the procedure runs on its own thread and may
        // outlive the caller's argument.
        start([this, spec](ProgramThread& t) { return runList(t, globals, spec); });
        return listTitled(spec.title);
    }
};

TEST_F(NameRegisters, EachListHasItsOrderColumnsAndLocator)
{
    struct Case
    {
        ListSpec spec;
        QStringList names; // the name column, top to bottom
        bool idShown;
        QString typed;
        QString current; // the highlighted name after typing
    };
    const Case cases[] = {
        // File order and no locator: typing does not move.
        {BuildingsSpec(), {"West", "east", "North"}, true, "3", "West"},
        // By id, and a typed digit moves to the first id at least its value.
        {SelectBuildingSpec(), {"West", "east", "North"}, false, "2", "east"},
        // By name ignoring case, each key press anew.
        {LocationsSpec(), {"attic", "Basement", "Lobby"}, false, "l", "Lobby"},
        {selectLocationSpec(), {"attic", "Basement", "Lobby"}, false, "B", "Basement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.procedure.toStdString());
        QWidget* w = open(c.spec);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(column(w, 1), c.names);
        EXPECT_EQ(!table(w)->isColumnHidden(0), c.idShown);
        EXPECT_TRUE(button(w, "Insert")->isEnabled()) << "no right is checked";
        QTest::keyClicks(table(w), c.typed);
        EXPECT_EQ(cell(w, currentRow(w), 1), c.current);
        click(button(w, "Close"));
        ASSERT_TRUE(noWindow(c.spec.title));
    }
}

TEST_F(NameRegisters, ASelectReturnsTheChosenRowAndCloseKeepsTheCallersBuffer)
{
    struct Case
    {
        FileId file;
        std::function<QCoro::Task<>(ProgramThread&, const Globals&)> select;
        QString title;
        FieldRef name;
    };
    const Case cases[] = {
        {FileId::Buildings, SelectBuilding, "Buildings", dbo_bldn::Building},
        {FileId::Location, selectLocation, "Locations", dbo_loc::Location},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        for (bool choose : {true, false}) {
            Outcome outcome;
            callSelect(
                c.file, [&](ProgramThread& t) { return c.select(t, globals); }, outcome,
                [&](Record& r) { r.setText(c.name, "as the caller had it"); });
            QWidget* s = listTitled(c.title);
            ASSERT_NE(s, nullptr);
            // A row is picked even when Close follows, which shows that Close ignores the
            // highlight: the buffer keeps the caller's text and the response is 2.
            pickRow(s, 1);
            const QString picked = cell(s, 1, 1);
            click(button(s, choose ? "Select" : "Close"));
            ASSERT_TRUE(waitFor([&] { return outcome.done; }));
            EXPECT_EQ(outcome.response, choose ? 1 : 2);
            EXPECT_EQ(outcome.buffer->text(c.name), choose ? picked : "as the caller had it");
        }
    }
}

TEST_F(NameRegisters, TheBuildingFormShowsItsReservedIdAndTheLocationFormNone)
{
    QWidget* b = open(BuildingsSpec());
    click(button(b, "Insert"));
    QWidget* f = formTitled("Buildings");
    ASSERT_NE(f, nullptr);
    // Ids 1 to 3 are taken by the constructor's rows, so the new building is offered 4, padded to
    // three digits.
    EXPECT_EQ(entry(f, 0)->text(), "004");
    EXPECT_TRUE(entry(f, 0)->isReadOnly());
    click(button(f, "Cancel"));
    ASSERT_TRUE(waitFor([] { return windows(false, "Buildings").isEmpty(); }));
    EXPECT_EQ(rowsOf(FileId::Buildings).size(), 3) << "the untouched new row is gone";
    click(button(b, "Close"));
    ASSERT_TRUE(noWindow("Buildings"));

    QWidget* l = open(LocationsSpec());
    click(button(l, "Change"));
    f = formTitled("Locations");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findChildren<QLineEdit*>().size(), 1);
    // The list opens on its first row by name, which is attic and not Lobby, the first one added.
    // The windows still open here are closed by the fixture's destructor.
    EXPECT_EQ(entry(f, 0)->text(), "attic");
    EXPECT_EQ(entry(f, 0)->maxLength(), 25);
}

} // namespace
