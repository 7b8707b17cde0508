/*
 * Describes the staff list as data and hands it to runList. The description joins each member to a
 * computer, ties the list to a right and carries callbacks for the row icon, Print and the edit
 * form. These callbacks hold copies of what they need from `calls`, so the description may outlive
 * that argument. A row's icon is found in two steps: StaffRowIcon turns the department's name into
 * a number, and iconOf turns the number into an icon.
 */
#include "registers/organisation/StaffBrowse.h"

#include "platform/windows/IconMap.h"
#include "registers/organisation/UpdateStaffForm.h"

namespace {

// `size` becomes part of the picture, so 20 gives "@s20". `source` names the record the field is
// read from: 0 is the staff row, 1 the first joined file.
BrowseColumn text(const QString& header, FieldRef field, int size, int width, int source = 0)
{
    return {header, field, QStringLiteral("@s%1").arg(size), width, Qt::AlignLeft, source};
}

// `number` must be 1 to 3, as StaffRowIcon returns it, because it indexes the array after
// subtracting 1. The icons are loaded on the first call and shared afterwards.
QIcon iconOf(int number)
{
    static const QIcon icons[] = {IconMap::icon(QStringLiteral("~dude2.ico")),
                                  IconMap::icon(QStringLiteral("~dude5.ico")),
                                  IconMap::icon(QStringLiteral("~dude4.ico"))};
    return icons[number - 1];
}

} // namespace

// The comparison is exact and case-sensitive: "development" or an empty name gets 1.
int StaffRowIcon(const QString& department)
{
    if (department == QLatin1String("Development"))
        return 3;
    if (department == QLatin1String("PJV") || department == QLatin1String("PJW"))
        return 2;
    return 1;
}

ListSpec StaffSpec(const StaffCalls& calls)
{
    BrowseColumn icon{QStringLiteral(": :"), dbo_sta::ID, QStringLiteral("@n-14"), 10,
                      Qt::AlignRight};
    icon.iconOnly = true;
    // The two computer columns carry source 1 for the single entry in `joins`; a join put before
    // it would mean renumbering them. Orders given only a caption have no key and no field. The
    // {0} of the Print button is the index of the first tab, so moving that order moves the
    // button's place too.
    return {
        .procedure = QStringLiteral("Staff"),
        .title = QStringLiteral("Staff Information"),
        .file = FileId::Staff,
        .columns = {icon,
                    {QStringLiteral("Staff ID"), dbo_sta::StaffID, QStringLiteral("@n03"), 26,
                     Qt::AlignCenter},
                    text(QStringLiteral("First Name"), dbo_sta::FirstName, 20, 50),
                    text(QStringLiteral("Last Name"), dbo_sta::LastName, 20, 45),
                    text(QStringLiteral("Department"), dbo_sta::Department, 30, 60),
                    text(QStringLiteral("Sub Department"), dbo_sta::SubDepartment, 30, 0),
                    text(QStringLiteral("User Name"), dbo_sta::UserName, 20, 0),
                    text(QStringLiteral("email"), dbo_sta::Email, 50, 0),
                    text(QStringLiteral("Building"), dbo_sta::Building, 20, 0),
                    text(QStringLiteral("Location"), dbo_sta::Location, 20, 0),
                    text(QStringLiteral("Description"), dbo_comps::Description, 20, 0, 1),
                    text(QStringLiteral("Model"), dbo_comps::Model, 20, 0, 1)},
        .orders = {{QStringLiteral("&1) KeyPrimaryID"), dbo_sta::KeyPrimaryID, dbo_sta::ID},
                   {QStringLiteral("&2) StaffID"), dbo_sta::KeyStaffID, dbo_sta::StaffID},
                   {QStringLiteral("&3) First Name"), dbo_sta::KeyFirstName, dbo_sta::FirstName},
                   {QStringLiteral("&4) Last Name"), dbo_sta::KeyLastName, dbo_sta::LastName},
                   {QStringLiteral("&5) Department"), dbo_sta::KeyDepartment, dbo_sta::Department},
                   {QStringLiteral("&6) KeyDepartmentID"), dbo_sta::KeyDepartmentID,
                    dbo_sta::DepartmentID},
                   {QStringLiteral("&7) KeyComputerID"), dbo_sta::KeyComputerID,
                    dbo_sta::ComputerID},
                   {QStringLiteral("&8) KeyMonitorID")},
                   {QStringLiteral("&9) KeyKeyBoardID")},
                   {QStringLiteral("&10) KeyPrinterID")},
                   {QStringLiteral("&11) KeyMouseID")},
                   {QStringLiteral("&12) KeyApplicationID")},
                   {QStringLiteral("&13) KeySubDepartment"), dbo_sta::KeySubDepartment,
                    dbo_sta::SubDepartment}},
        .heading = QStringLiteral("Staff Information"),
        // A member without a computer, or whose computer is gone, is listed
        // with blank computer columns.
        .joins = {{FileId::Computers,
                   dbo_comps::KeyComputerID,
                   {{dbo_sta::ComputerID, dbo_comps::ComputerID}}}},
        .right = {.flag = dbo_usr_lvl::Staff},
        .viewWithoutRight = true,
        .colours = BrowseModel::RowColours::Alternating,
        .rowIcon =
            [](const View::Row& row) {
                // primary() is the staff row, not the joined computer. The icon depends on the
                // department name stored with the member, not on the department's id.
                return iconOf(StaffRowIcon(row.primary().text(dbo_sta::Department)));
            },
        .headerSort = true,
        .resize = ResizeStrategy::Lists,
        .buttons = {{QStringLiteral("Print"),
                     {0},
                     [print = calls.printStaff](RegisterList&) {
                         // Calling an empty std::function would throw.
                         if (print)
                             print();
                     }}},
        .form = [calls](RegisterList&, int) { return UpdateStaffProcedure(calls); },
    };
}

// `calls` is taken by value so that the coroutine has its own copy while it is suspended.
QCoro::Task<> Staff(ProgramThread& thread, const Globals& globals, StaffCalls calls)
{
    ListSpec spec = StaffSpec(calls);
    co_await runList(thread, globals, std::move(spec));
}
