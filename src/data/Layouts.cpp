#include "data/Layouts.h"

namespace {

using F = FieldType;

#define VELMORA_FIELD_DEF(name, type, width, places)                                               \
    {QStringLiteral(#name), F::type, width, places},
#define VELMORA_KEY_DEF(name, kind, description, ...)                                              \
    {QStringLiteral(#name), {__VA_ARGS__}, KeyKind::kind, QStringLiteral(description)},

FileLayout makeSystemLevels()
{
    using namespace dbo_usr_lvl;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("SystemLevels");
    l.prefix = QStringLiteral("dbo_usr_lvl");
    l.diskName = QStringLiteral("Data/dbo_userLevel.tps");
    l.fields = {VELMORA_SYSTEMLEVELS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_SYSTEMLEVELS_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeConfig()
{
    using namespace Con;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Config");
    l.prefix = QStringLiteral("Con");
    l.diskName = QStringLiteral("Data/dbo_system.ems");
    l.fields = {VELMORA_CONFIG_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_CONFIG_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeLocation()
{
    using namespace dbo_loc;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Location");
    l.prefix = QStringLiteral("dbo_loc");
    l.diskName = QStringLiteral("Data/dbo_locations.tps");
    l.fields = {VELMORA_LOCATION_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_LOCATION_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makePrinters()
{
    using namespace dbo_prn;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Printers");
    l.prefix = QStringLiteral("dbo_prn");
    l.diskName = QStringLiteral("Data/dbo_printers.tps");
    l.fields = {VELMORA_PRINTERS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_PRINTERS_KEYS(VELMORA_KEY_DEF)};
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeDepartment()
{
    using namespace dbo_dep;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Department");
    l.prefix = QStringLiteral("dbo_dep");
    l.diskName = QStringLiteral("Data/dbo_departments");
    l.fields = {VELMORA_DEPARTMENT_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_DEPARTMENT_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeBuildings()
{
    using namespace dbo_bldn;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Buildings");
    l.prefix = QStringLiteral("dbo_bldn");
    l.diskName = QStringLiteral("Data/dbo_buildings.tps");
    l.fields = {VELMORA_BUILDINGS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_BUILDINGS_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeSystemUSer()
{
    using namespace dbo_usr;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("SystemUSer");
    l.prefix = QStringLiteral("dbo_usr");
    l.diskName = QStringLiteral("Data/dbo_user.tps");
    l.fields = {VELMORA_SYSTEMUSER_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_SYSTEMUSER_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeComputers()
{
    using namespace dbo_comps;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Computers");
    l.prefix = QStringLiteral("dbo_comps");
    l.diskName = QStringLiteral("Data/dbo_computers.tps");
    l.fields = {VELMORA_COMPUTERS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_COMPUTERS_KEYS(VELMORA_KEY_DEF)};
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeDevices()
{
    using namespace dbo_dev;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Devices");
    l.prefix = QStringLiteral("dbo_dev");
    l.diskName = QStringLiteral("Data/dbo_devices.tps");
    l.fields = {VELMORA_DEVICES_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_DEVICES_KEYS(VELMORA_KEY_DEF)};
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeToners()
{
    using namespace dbo_ton;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Toners");
    l.prefix = QStringLiteral("dbo_ton");
    l.diskName = QStringLiteral("Data/dbo_toners.tps");
    l.fields = {VELMORA_TONERS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_TONERS_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeSub_Depts()
{
    using namespace dbo_sub;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Sub_Depts");
    l.prefix = QStringLiteral("dbo_sub");
    l.diskName = QStringLiteral("Data/dbo_subdepartments.tps");
    l.fields = {VELMORA_SUB_DEPTS_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_SUB_DEPTS_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeCode()
{
    using namespace dbo_cod;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Code");
    l.prefix = QStringLiteral("dbo_cod");
    l.diskName = QStringLiteral("Data/dbo_codes.tps");
    l.fields = {VELMORA_CODE_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_CODE_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeMaintenanceFile()
{
    using namespace Mfile;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("MaintenanceFile");
    l.prefix = QStringLiteral("Mfile");
    l.diskName = QStringLiteral("Data/Maintenance.tps");
    l.fields = {VELMORA_MAINTENANCEFILE_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_MAINTENANCEFILE_KEYS(VELMORA_KEY_DEF)};
    return l;
}

FileLayout makeStaff()
{
    using namespace dbo_sta;
    FileLayout l;
    l.file = int(File);
    l.label = QStringLiteral("Staff");
    l.prefix = QStringLiteral("dbo_sta");
    l.diskName = QStringLiteral("Data/dbo_staff.tps");
    l.fields = {VELMORA_STAFF_FIELDS(VELMORA_FIELD_DEF)};
    l.keys = {VELMORA_STAFF_KEYS(VELMORA_KEY_DEF)};
    return l;
}

} // namespace

const FileLayout& layoutOf(FileId file)
{
    static const FileLayout layouts[FileCount] = {
        makeSystemLevels(),    makeConfig(),    makeLocation(),   makePrinters(),
        makeDepartment(),      makeBuildings(), makeSystemUSer(), makeComputers(),
        makeDevices(),         makeToners(),    makeSub_Depts(),  makeCode(),
        makeMaintenanceFile(), makeStaff(),
    };
    return layouts[int(file)];
}

QString labelOf(FileId file)
{
    return layoutOf(file).label;
}
