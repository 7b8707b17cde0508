/*
 * Builds the layouts of the data files from the lists in Layouts.h, and derives the older layouts
 * of the convertible files from them. The make functions expand the field and key lists into the
 * current layouts, which layoutOf() keeps in one static array. VersionTable then walks back from
 * each current layout, applying one version's edits at a time through olderLayout(). The version
 * functions at the end read that table, so their first call builds it, and with it the current
 * layouts. The references handed out stay valid until the program's statics are destroyed.
 */
#include "data/Layouts.h"

#include <memory>

namespace {

using F = FieldType;

// The comma at the end belongs to the macro because the lists put nothing between their entries; a
// braced list accepts the last one too.
#define VELMORA_FIELD_DEF(name, type, width, places)                                               \
    {QStringLiteral(#name), F::type, width, places},
// The components come in as the variable arguments, so a key of one field and a key of three go
// through the same macro.
#define VELMORA_KEY_DEF(name, kind, description, ...)                                              \
    {QStringLiteral(#name), {__VA_ARGS__}, KeyKind::kind, QStringLiteral(description)},

// The using directive in each make function is what lets File and the bare field names in the key
// list resolve to that file's constants. With another namespace the wrong file's number would be
// stored, or the names would not compile.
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
    // The position in this list is the BLOB's index, so Picture must stay first to agree with
    // dbo_prn::Picture, which is 0. No edit touches BLOBs, so the older layouts of the file have
    // the same list.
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

namespace {

// How an older layout differs from the one after it.
struct LayoutEdit
{
    // The enumerator is KeyKindOf because one called KeyKind would hide the type KeyKind that the
    // member below needs.
    enum Kind { Drop, DropFrom, Retype, AddBefore, AddAfter, KeyKindOf, NoKeys };
    Kind kind;
    QString name;   // the field (or key) the edit applies to, or stands beside
    FieldDef added; // the new definition of Retype, AddBefore and AddAfter
    KeyKind keyKind = KeyKind::Duplicates;
};

struct OlderVersion
{
    // Goes into the older layout's file number only. layoutVersion() finds a layout by its
    // position, so the numbers of a file must run down to 1 without a gap for the two to agree.
    int number;
    std::vector<LayoutEdit> edits;
};

// Like the field macros, each edit ends in its own comma, so the lists in Layouts.h write several
// edits side by side without separators.
#define VELMORA_DROP(field) LayoutEdit{LayoutEdit::Drop, QStringLiteral(#field), {}},
#define VELMORA_DROP_FROM(field) LayoutEdit{LayoutEdit::DropFrom, QStringLiteral(#field), {}},
#define VELMORA_RETYPE(field, type, width, places)                                                 \
    LayoutEdit{LayoutEdit::Retype,                                                                 \
               QStringLiteral(#field),                                                             \
               {QStringLiteral(#field), F::type, width, places}},
#define VELMORA_ADD_BEFORE(field, name, type, width, places)                                       \
    LayoutEdit{LayoutEdit::AddBefore,                                                              \
               QStringLiteral(#field),                                                             \
               {QStringLiteral(#name), F::type, width, places}},
#define VELMORA_ADD_AFTER(field, name, type, width, places)                                        \
    LayoutEdit{LayoutEdit::AddAfter,                                                               \
               QStringLiteral(#field),                                                             \
               {QStringLiteral(#name), F::type, width, places}},
#define VELMORA_KEY_KIND(key, kind)                                                                \
    LayoutEdit{LayoutEdit::KeyKindOf, QStringLiteral(#key), {}, KeyKind::kind},
#define VELMORA_NO_KEYS() LayoutEdit{LayoutEdit::NoKeys, {}, {}},
// The edits arrive as variable arguments because their expansions contain commas of their own.
#define VELMORA_VERSION_DEF(number, ...) OlderVersion{number, {__VA_ARGS__}},

// Returns the versions newest first, the order in which VersionTable has to derive them. A file
// that gains an older layout needs a case here as well as its list in Layouts.h.
std::vector<OlderVersion> olderVersionsOf(FileId file)
{
    switch (file) {
    case FileId::SystemLevels:
        return {VELMORA_SYSTEMLEVELS_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Config:
        return {VELMORA_CONFIG_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Printers:
        return {VELMORA_PRINTERS_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Buildings:
        return {VELMORA_BUILDINGS_OLDER(VELMORA_VERSION_DEF)};
    case FileId::SystemUSer:
        return {VELMORA_SYSTEMUSER_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Computers:
        return {VELMORA_COMPUTERS_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Devices:
        return {VELMORA_DEVICES_OLDER(VELMORA_VERSION_DEF)};
    case FileId::Code:
        return {VELMORA_CODE_OLDER(VELMORA_VERSION_DEF)};
    // Location, Department, Toners, Sub_Depts, MaintenanceFile and Staff have only their current
    // layout.
    default:
        return {};
    }
}

// Matches the name exactly, case included. A name that is not found ends the program, since it can
// only come from a wrong edit list or from a key whose field an edit dropped.
int fieldPosition(const std::vector<FieldDef>& fields, const QString& name)
{
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[size_t(i)].name == name)
            return i;
    qFatal("an older layout names the unknown field %s", qPrintable(name));
}

// The layout before `newer`: its edits applied to the fields, and its keys
// and BLOBs naming the same fields, now at their positions in this layout.
FileLayout olderLayout(const FileLayout& newer, FileId file, const OlderVersion& version)
{
    // The edits work on a copy and in list order, each seeing the result of those before it. An
    // edit that stands beside a field must therefore come before the one that drops that field.
    std::vector<FieldDef> fields = newer.fields;
    std::vector<std::pair<QString, KeyKind>> kinds;
    bool keys = true;
    for (const LayoutEdit& e : version.edits) {
        switch (e.kind) {
        case LayoutEdit::Drop:
            fields.erase(fields.begin() + fieldPosition(fields, e.name));
            break;
        case LayoutEdit::DropFrom:
            fields.erase(fields.begin() + fieldPosition(fields, e.name), fields.end());
            break;
        case LayoutEdit::Retype:
            // The whole definition is replaced; the macro repeats the field's name in it, so keys
            // and steps still find the field.
            fields[size_t(fieldPosition(fields, e.name))] = e.added;
            break;
        case LayoutEdit::AddBefore:
            fields.insert(fields.begin() + fieldPosition(fields, e.name), e.added);
            break;
        case LayoutEdit::AddAfter:
            fields.insert(fields.begin() + fieldPosition(fields, e.name) + 1, e.added);
            break;
        case LayoutEdit::KeyKindOf:
            // Set aside until the keys are rebuilt below.
            kinds.emplace_back(e.name, e.keyKind);
            break;
        case LayoutEdit::NoKeys:
            keys = false;
            break;
        }
    }
    FileLayout l = newer;
    // PrintersVer2 gets 1000 + 3 * 16 + 2 = 1050, which keeps it apart from the current Printers,
    // number 3. Version 17 of a file would collide with version 1 of the next file.
    l.file = OlderLayoutFiles + int(file) * 16 + version.number;
    l.label = newer.label; // the label stays the file's; versionLabel() names the version
    l.fields = fields;
    l.keys.clear();
    if (keys) {
        // A component is an index into the newer layout, so it is looked up again by name. Without
        // Barcode, Teg_Number of Computers moves from 7 to 6, and KeyTegNumber has to follow. A
        // version that drops a key's field must drop the keys too.
        for (const KeyDef& k : newer.keys) {
            KeyDef old = k;
            old.components.clear();
            for (FieldRef c : k.components)
                old.components.push_back(
                    FieldRef::at(l.file, fieldPosition(fields, newer.field(c).name)));
            // A changed kind carries on into still older versions, since each is derived from the
            // layout after it.
            for (const auto& [name, kind] : kinds)
                if (name == k.name)
                    old.kind = kind;
            l.keys.push_back(old);
        }
    }
    return l;
}

// Every file's layouts, oldest first; the last is the current layout.
struct VersionTable
{
    std::vector<std::vector<const FileLayout*>> files;
    // Held by pointer so that the addresses in `files` and in `newer` survive when this vector
    // grows.
    std::vector<std::unique_ptr<FileLayout>> older;

    VersionTable() : files(FileCount)
    {
        for (int f = 0; f < FileCount; ++f) {
            const FileLayout* newer = &layoutOf(FileId(f));
            std::vector<const FileLayout*> chain{newer};
            // Each round starts from the layout the round before it made, so the edits describe
            // one step back, not the distance from the current layout.
            for (const OlderVersion& v : olderVersionsOf(FileId(f))) {
                older.push_back(std::make_unique<FileLayout>(olderLayout(*newer, FileId(f), v)));
                newer = older.back().get();
                // Inserting at the front turns the newest-first list round: Printers ends up as
                // versions 1, 2, 3 and the current one, which is thereby version 4.
                chain.insert(chain.begin(), newer);
            }
            files[size_t(f)] = chain;
        }
    }
};

const VersionTable& versionTable()
{
    // Built at the first call; the language lets one thread build it while others wait.
    static const VersionTable table;
    return table;
}

} // namespace

int layoutVersions(FileId file)
{
    return int(versionTable().files[size_t(file)].size());
}

const FileLayout& layoutVersion(FileId file, int version)
{
    const auto& chain = versionTable().files[size_t(file)];
    // Checked because version 0 or one past the newest would read outside the chain; a wrong
    // number ends the program.
    if (version < 1 || version > int(chain.size()))
        qFatal("%s has no layout version %d", qPrintable(labelOf(file)), version);
    return *chain[size_t(version - 1)];
}

// Only puts the text together and does not check the version.
QString versionLabel(FileId file, int version)
{
    return labelOf(file) + QStringLiteral("Ver") + QString::number(version);
}

const FileLayout& layoutOf(FileId file)
{
    // The entries must stand in the order of FileId, whose value is the index. The size FileCount
    // does not catch two that are swapped.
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
