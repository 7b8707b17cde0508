/*
 * Opens the organisation lists one after another, some started alone and some called as a form
 * would, and checks that each has exactly one tab, with the right text and visible. A case holds
 * how to run its list, so one loop serves both kinds.
 */
#include "OrganisationFixture.h"
#include "registers/organisation/DepartmentSelects.h"
#include "registers/organisation/DepartmentsBrowse.h"
#include "registers/organisation/NameRegisters.h"

#include <QTabBar>

namespace {

struct OneOrderTabs : ::testing::Test, OrganisationFixture
{
};

// A list with a single sort order still shows its one tab, which names the
// order the rows are in; it once hid the sheet whenever there was one tab.
TEST_F(OneOrderTabs, EachListShowsTheTabOfItsOneOrder)
{
    const qint64 sales = department("Sales");
    subDepartment("Export", sales);
    struct Case
    {
        QString title;
        std::function<QCoro::Task<>(ProgramThread&)> run;
        bool select; // called by a form, not started on its own
        QString tab;
    };
    const Globals* g = &globals;
    const auto list = [g](ListSpec spec) {
        // The spec is copied into the procedure, which runs after this lambda has returned; the
        // globals are shared through a pointer to the fixture's own.
        return [g, spec](ProgramThread& t) { return runList(t, *g, spec); };
    };
    const Case cases[] = {
        {"Department", [g](ProgramThread& t) { return Departments(t, *g); }, false,
         "&1) Department"},
        {"Buildings", list(BuildingsSpec()), false, "Record Order"},
        {"Locations", list(LocationsSpec()), false, "&1) KeyLocation"},
        {"Department", [g](ProgramThread& t) { return SelectDepartments(t, *g); }, true,
         "Department"},
        {"Sub Departments",
         [g, sales](ProgramThread& t) { return SelectSubDepartments(t, *g, qint32(sales)); }, true,
         "Sub Department"},
        {"Buildings", list(SelectBuildingSpec()), true, "Building"},
        {"Locations", list(selectLocationSpec()), true, "Location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        Outcome outcome;
        if (c.select)
            callSelect(FileId::Department, c.run, outcome);
        else
            start(c.run);
        QWidget* w = listTitled(c.title);
        ASSERT_NE(w, nullptr);
        auto* browse = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w));
        ASSERT_NE(browse, nullptr);
        ASSERT_EQ(browse->tabs()->count(), 1);
        EXPECT_EQ(browse->tabs()->tabText(0), c.tab);
        // A widget counts as visible only if its parents are shown too, so a hidden sheet around
        // the tab would also fail here.
        EXPECT_TRUE(browse->tabs()->isVisible());
        click(button(w, "Close"));
        ASSERT_TRUE(noWindow(c.title));
    }
}

} // namespace
