/*
 * Builds the list and form descriptions of two small name files and runs them. Each list function
 * fills a NameList, which listOf turns into a ListSpec; each form function returns its FormSpec
 * directly. The coroutines at the end make a fresh description per call and move it into runList
 * or runForm, so no state is shared between windows. A file's browse and select list use the same
 * title and form.
 */
#include "registers/organisation/NameRegisters.h"

namespace {

// What one list of names differs in from the other three.
struct NameList
{
    QString procedure;
    QString title;
    FileId file;
    std::vector<BrowseColumn> columns;
    OrderSpec order;
    ResizeStrategy resize;
    FormSpec (*form)();
};

ListSpec listOf(const NameList& d)
{
    // The form callback copies the function pointer and does not refer to `d`, which is a
    // temporary of the calling function and gone once the description is returned. It ignores the
    // list and the number it is given, and builds a new FormSpec on each call.
    return {
        .procedure = d.procedure,
        .title = d.title,
        .file = d.file,
        .columns = d.columns,
        .orders = {d.order},
        .resize = d.resize,
        .form = [form = d.form](RegisterList&, int) { return formOf(form()); },
    };
}

// These strings are constructed during static initialisation, so the descriptions must not be
// built from another source file's static initialisers, where the order is not fixed.
const QString BuildingsTitle = QStringLiteral("Buildings");
const QString LocationsTitle = QStringLiteral("Locations");

// The width of 0 keeps the id among the columns without giving it room.
BrowseColumn hiddenId(FieldRef id, const QString& header)
{
    return {header, id, QStringLiteral("@n-14"), 0, Qt::AlignRight};
}

} // namespace

// The table of differences, one entry per window.

ListSpec BuildingsSpec()
{
    // Here alone among the four lists the id column has a width, 25, with the same picture as on
    // the form.
    return listOf({
        .procedure = QStringLiteral("Buildings"),
        .title = BuildingsTitle,
        .file = FileId::Buildings,
        .columns = {{QStringLiteral(" ID"), dbo_bldn::BuildingID, QStringLiteral("@n03"), 25,
                     Qt::AlignCenter},
                    {QStringLiteral("Building"), dbo_bldn::Building, QStringLiteral("@s35"), 80}},
        // The rows in the order in which the file holds them, without a locator.
        .order = {QStringLiteral("Record Order"), std::nullopt, std::nullopt, false},
        .resize = ResizeStrategy::Lists,
        .form = UpdateBuildingsSpec,
    });
}

// The order's caption is Building, while its key and field are those of the building id.
ListSpec SelectBuildingSpec()
{
    return listOf({
        .procedure = QStringLiteral("SelectBuilding"),
        .title = BuildingsTitle,
        .file = FileId::Buildings,
        .columns = {hiddenId(dbo_bldn::BuildingID, QStringLiteral("Building ID")),
                    {QStringLiteral("Building"), dbo_bldn::Building, QStringLiteral("@s35"), 80}},
        .order = {QStringLiteral("Building"), dbo_bldn::KeyBuildingID, dbo_bldn::BuildingID, false},
        .resize = ResizeStrategy::ListsAndEntries,
        .form = UpdateBuildingsSpec,
    });
}

ListSpec LocationsSpec()
{
    return listOf({
        .procedure = QStringLiteral("Locations"),
        .title = LocationsTitle,
        .file = FileId::Location,
        .columns = {hiddenId(dbo_loc::Location_ID, QString()),
                    {QStringLiteral("Location"), dbo_loc::Location, QStringLiteral("@s25"), 80}},
        .order = {QStringLiteral("&1) KeyLocation"), dbo_loc::KeyLocation, dbo_loc::Location},
        .resize = ResizeStrategy::ListsAndEntries,
        .form = UpdateLocationSpec,
    });
}

// Columns, key and field equal those of LocationsSpec; only the procedure name and the order's
// caption differ. A change to the columns has to be made in both to keep them alike.
ListSpec selectLocationSpec()
{
    return listOf({
        .procedure = QStringLiteral("selectLocation"),
        .title = LocationsTitle,
        .file = FileId::Location,
        .columns = {hiddenId(dbo_loc::Location_ID, QString()),
                    {QStringLiteral("Location"), dbo_loc::Location, QStringLiteral("@s25"), 80}},
        .order = {QStringLiteral("Location"), dbo_loc::KeyLocation, dbo_loc::Location},
        .resize = ResizeStrategy::ListsAndEntries,
        .form = UpdateLocationSpec,
    });
}

// The two forms: a new building's reserved id is shown (read-only) before it
// is saved; a location's id is never shown.

FormSpec UpdateBuildingsSpec()
{
    // The `true` makes the id read-only. It follows the kind in the initialiser, so the kind is
    // written out even though the id is a plain entry.
    return {
        .procedure = QStringLiteral("UpdateBuildings"),
        .title = BuildingsTitle,
        .file = FileId::Buildings,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Building ID:"), dbo_bldn::BuildingID, QStringLiteral("@n03"),
                    FieldSpec::Kind::Entry, true},
                   {QStringLiteral("Building:"), dbo_bldn::Building, QStringLiteral("@s35")}}}},
    };
}

FormSpec UpdateLocationSpec()
{
    // The picture @s25 is repeated in both location lists, so a new length has to be entered in
    // all three places.
    return {
        .procedure = QStringLiteral("UpdateLocation"),
        .title = LocationsTitle,
        .file = FileId::Location,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Location:"), dbo_loc::Location, QStringLiteral("@s25")}}}},
    };
}

// In this and the coroutines below, `thread` and `globals` are held as references across the wait,
// so the caller must keep both alive until the task has finished.
QCoro::Task<> Buildings(ProgramThread& thread, const Globals& globals)
{
    ListSpec spec = BuildingsSpec();
    co_await runList(thread, globals, std::move(spec));
}

QCoro::Task<> Locations(ProgramThread& thread, const Globals& globals)
{
    ListSpec spec = LocationsSpec();
    co_await runList(thread, globals, std::move(spec));
}

QCoro::Task<> SelectBuilding(ProgramThread& thread, const Globals& globals)
{
    ListSpec spec = SelectBuildingSpec();
    co_await runList(thread, globals, std::move(spec));
}

QCoro::Task<> selectLocation(ProgramThread& thread, const Globals& globals)
{
    ListSpec spec = selectLocationSpec();
    co_await runList(thread, globals, std::move(spec));
}

// Uses the same description as the forms opened from the two building lists, so a change to it
// reaches all of them.
QCoro::Task<> UpdateBuildings(ProgramThread& thread, const Globals& globals)
{
    FormSpec spec = UpdateBuildingsSpec();
    co_await runForm(thread, globals, std::move(spec));
}

QCoro::Task<> UpdateLocation(ProgramThread& thread, const Globals& globals)
{
    FormSpec spec = UpdateLocationSpec();
    co_await runForm(thread, globals, std::move(spec));
}
