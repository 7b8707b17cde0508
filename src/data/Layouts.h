/*
 * Declares the data files, their fields and keys, and the older layouts of those that can be
 * converted. Each list is a macro that takes another macro and applies it to every entry, so one
 * list yields both the enums here and the run-time layouts in Layouts.cpp. List order therefore
 * matters twice: an enumerator's value is also the position of its field or key in the layout.
 * Older layouts are worked out backwards from the current lists. Changing a current list of a
 * convertible file thus changes its older layouts as well, unless a new version entry undoes the
 * change for them.
 */
#pragma once

#include "platform/storage/FieldRef.h"
#include "platform/storage/FileLayout.h"

// The fourteen data files, in the order in which the dictionary declares them.
enum class FileId : int {
    // Counting starts at 0. The values index the array in layoutOf() and the version table, and
    // older layouts have them in their file numbers, so a new file needs the same place here and
    // in that array, and FileCount must grow with it.
    SystemLevels,
    Config,
    // Has no older list, so layoutVersions() gives 1 and layoutVersion() accepts only version 1,
    // the current layout.
    Location,
    // Value 3, which gives its three older layouts the numbers 1049, 1050 and 1051.
    Printers,
    Department,
    Buildings,
    // The label in Layouts.cpp has the same spelling, capital S included, and a conversion of a
    // single file is asked for by label.
    SystemUSer,
    Computers,
    Devices,
    Toners,
    Sub_Depts,
    // Value 11; its older layout has the number 1000 + 11 * 16 + 1 = 1177, the highest in use.
    Code,
    MaintenanceFile,
    // Value 13. As the last entry it fixes FileCount at 14.
    Staff,
};

// Must equal the number of entries in FileId: it sizes the layout array and bounds the loop that
// builds the version table. Too small a value would leave the last file without a chain.
constexpr int FileCount = 14;
// The file numbers of older layouts (FileLayout::file): 1000 + file * 16 + version.
constexpr int OlderLayoutFiles = 1000;

// The declared layout of a file, and its label as the program names it.
const FileLayout& layoutOf(FileId file);
// An older layout has the same label as its file, so a text that must tell the versions apart
// needs versionLabel().
QString labelOf(FileId file);

// Convertible files also keep their older layouts: a list of versions,
// newest first, each given by how it differs from the version after it
// (VELMORA_DROP, VELMORA_DROP_FROM a field to the end, VELMORA_RETYPE,
// VELMORA_ADD_BEFORE / VELMORA_ADD_AFTER a field, VELMORA_KEY_KIND,
// VELMORA_NO_KEYS). The current layout is the newest version. Fields keep
// their names across versions, and so do keys and BLOBs; a version's label is
// the file's label followed by "Ver" and its number ("PrintersVer2").
// The number of layouts a file has: 1 when it has no older one.
int layoutVersions(FileId file);
// A layout by its version, 1 the oldest; the newest is layoutOf(file).
const FileLayout& layoutVersion(FileId file, int version);
// For the newest version too the number is added: version 4 of Printers gives "PrintersVer4",
// while its layout is labelled "Printers".
QString versionLabel(FileId file, int version);

// One list per file declares its fields (name, type, width, places) and its
// keys (name, kind, description shown by the messages or "" for the key's own
// name, components). The field and key enums below and the layouts of
// Layouts.cpp are both made from these lists; offsets and the stored
// signature derive from the layouts.
#define VELMORA_SYSTEMLEVELS_FIELDS(F)                                                             \
    F(LevelsID, Long, 4, 0)                                                                        \
    F(UserID, Long, 4, 0)                                                                          \
    F(Printers, Byte, 1, 0)                                                                        \
    F(Computers, Byte, 1, 0)                                                                       \
    F(Servers, Byte, 1, 0)                                                                         \
    F(Toners, Byte, 1, 0)                                                                          \
    F(Devices, Byte, 1, 0)                                                                         \
    F(ControlCodes, Byte, 1, 0)                                                                    \
    F(Staff, Byte, 1, 0)                                                                           \
    F(AddUsers, Long, 4, 0)
// Only LevelsID identifies a record. KeyUserID allows duplicates, so a lookup by user can meet
// more than one record.
#define VELMORA_SYSTEMLEVELS_KEYS(K)                                                               \
    K(KeyLevelID, Primary, "", LevelsID)                                                           \
    K(KeyUserID, Duplicates, "", UserID)
// Version 1 is made from version 2 in four edits. Modems and then Keyboards go in before
// ControlCodes, ControlCodes is dropped, and Monitors follows Staff, which leaves Devices, Modems,
// Keyboards, Staff, Monitors at the end. The drop must come after both insertions, which use
// ControlCodes as their mark. On the way up LayoutChain fills ControlCodes from Keyboards; Modems
// and Monitors have no namesake in version 2 and are left behind.
#define VELMORA_SYSTEMLEVELS_OLDER(V)                                                              \
    V(2, VELMORA_DROP(AddUsers))                                                                   \
    V(1, VELMORA_ADD_BEFORE(ControlCodes, Modems, Byte, 1, 0)                                      \
             VELMORA_ADD_BEFORE(ControlCodes, Keyboards, Byte, 1, 0) VELMORA_DROP(ControlCodes)    \
                 VELMORA_ADD_AFTER(Staff, Monitors, Byte, 1, 0))

// The reserved fields take part in the layout like the others. Removing one would shift every
// field after it and no longer describe the files already written.
#define VELMORA_CONFIG_FIELDS(F)                                                                   \
    F(SystemConfigID, Long, 4, 0)                                                                  \
    F(Reserved1, String, 50, 0)                                                                    \
    F(Reserved2, Long, 4, 0)                                                                       \
    F(CompanyName, String, 60, 0)                                                                  \
    F(Telephone, String, 20, 0)                                                                    \
    F(Facsmile, String, 20, 0)                                                                     \
    F(PIN, String, 20, 0)                                                                          \
    F(VatReg, String, 20, 0)                                                                       \
    F(Address, String, 40, 0)                                                                      \
    F(City, String, 40, 0)                                                                         \
    F(State, String, 2, 0)                                                                         \
    F(ZipCode, String, 6, 0)                                                                       \
    F(Email, String, 50, 0)                                                                        \
    F(WebSite, String, 100, 0)                                                                     \
    F(Reserved3, String, 10, 0)                                                                    \
    F(Reserved4, Long, 4, 0)                                                                       \
    F(Reserved5, Long, 4, 0)
// A single key on the first field, which version 1 shares unchanged.
#define VELMORA_CONFIG_KEYS(K) K(KeySystemConfigID, Primary, "", SystemConfigID)
// The older Reserved3 is 80 characters wide and the current one 10, so raising a record keeps the
// first 10 characters and cuts the rest. The other fields are the same in both versions.
#define VELMORA_CONFIG_OLDER(V) V(1, VELMORA_RETYPE(Reserved3, String, 80, 0))

// Both the file and its second field are called Location. FileId::Location and dbo_loc::Location
// are different types, so one cannot be passed for the other.
#define VELMORA_LOCATION_FIELDS(F)                                                                 \
    F(Location_ID, Long, 4, 0)                                                                     \
    F(Location, String, 25, 0)
// KeyLocation allows duplicates, so two records may have the same text and still differ in
// Location_ID.
#define VELMORA_LOCATION_KEYS(K)                                                                   \
    K(KeyLocationID, Primary, "", Location_ID)                                                     \
    K(KeyLocation, Duplicates, "", Location)

// The two maintenance fields stand last, and the version 3 entry below relies on it: it cuts the
// list from TotalMaintenance to the end. A field added after them would disappear from the older
// layouts with them; one added before them would need an entry of its own.
#define VELMORA_PRINTERS_FIELDS(F)                                                                 \
    F(Printer_ID, Long, 4, 0)                                                                      \
    F(Model, String, 20, 0)                                                                        \
    F(Status, String, 20, 0)                                                                       \
    F(Port_Type, String, 20, 0)                                                                    \
    F(IP_Address, String, 255, 0)                                                                  \
    F(Building, String, 20, 0)                                                                     \
    F(Location, String, 20, 0)                                                                     \
    F(Share, String, 20, 0)                                                                        \
    F(Host_Name_Server, String, 200, 0)                                                            \
    F(Tray1, String, 3, 0)                                                                         \
    F(Tray2, String, 3, 0)                                                                         \
    F(Tray3, String, 3, 0)                                                                         \
    F(BW, String, 3, 0)                                                                            \
    F(Color, String, 3, 0)                                                                         \
    F(IP_Adrress_Link, String, 60, 0)                                                              \
    F(Department, String, 20, 0)                                                                   \
    F(Sub_Department, String, 20, 0)                                                               \
    F(Cost, Decimal, 4, 2)                                                                         \
    F(TotalMaintenance, Decimal, 4, 2)                                                             \
    F(NextScheduleMaintenance, Long, 4, 0)
// All components lie before TotalMaintenance, so every older layout still has them and can keep
// all six keys.
#define VELMORA_PRINTERS_KEYS(K)                                                                   \
    K(KeyPrinterID, Primary, "", Printer_ID)                                                       \
    K(KeyModel, Duplicates, "", Model)                                                             \
    K(KeyBuilding, Duplicates, "", Building)                                                       \
    K(KeyLocation, Duplicates, "", Location)                                                       \
    K(KeyDepartment, Duplicates, "", Department)                                                   \
    K(KeySubDepartment, Duplicates, "", Sub_Department)
// Read downwards, the entries go back in time. Version 3 lacks the two maintenance fields, version
// 2 also has 20 characters instead of 3 for the trays, BW and Color, and version 1 also has 25
// instead of 200 for Host_Name_Server. A record of version 1 goes the other way: the host name is
// copied into the wider field, the five texts are cut to 3 characters, and the maintenance fields
// start at zero.
#define VELMORA_PRINTERS_OLDER(V)                                                                  \
    V(3, VELMORA_DROP_FROM(TotalMaintenance))                                                      \
    V(2, VELMORA_RETYPE(Tray1, String, 20, 0) VELMORA_RETYPE(Tray2, String, 20, 0)                 \
             VELMORA_RETYPE(Tray3, String, 20, 0) VELMORA_RETYPE(BW, String, 20, 0)                \
                 VELMORA_RETYPE(Color, String, 20, 0))                                             \
    V(1, VELMORA_RETYPE(Host_Name_Server, String, 25, 0))

// No older layout is kept for this file. A change to a field here has no earlier version to be
// raised from until a list of older versions and a case in olderVersionsOf() are added.
#define VELMORA_DEPARTMENT_FIELDS(F)                                                               \
    F(DepartmentID, Long, 4, 0)                                                                    \
    F(Department, String, 35, 0)
// KeyDepartment gives its own description, so messages show "Department" for it, while the empty
// one of KeyDepartmentID makes them show the key's name.
#define VELMORA_DEPARTMENT_KEYS(K)                                                                 \
    K(KeyDepartmentID, Primary, "", DepartmentID)                                                  \
    K(KeyDepartment, Duplicates, "Department", Department)

// These are the fields of both versions; the two differ in their keys alone.
#define VELMORA_BUILDINGS_FIELDS(F)                                                                \
    F(BuildingID, Long, 4, 0)                                                                      \
    F(Building, String, 35, 0)
// Building has no key of its own, so this file offers no key order by name.
#define VELMORA_BUILDINGS_KEYS(K) K(KeyBuildingID, Primary, "", BuildingID)
// Version 1 has the same two fields but no key at all, so the layout derived for it has an empty
// key list. A still older version would inherit that, since keys are taken from the layout after
// it and no edit adds one.
#define VELMORA_BUILDINGS_OLDER(V) V(1, VELMORA_NO_KEYS())

// Version 1 has the same fields with the same types and widths, so a step between the two copies
// each value as it stands.
#define VELMORA_SYSTEMUSER_FIELDS(F)                                                               \
    F(UserID, Long, 4, 0)                                                                          \
    F(FirstName, String, 15, 0)                                                                    \
    F(LastName, String, 15, 0)                                                                     \
    F(UserName, String, 20, 0)                                                                     \
    F(Password, String, 20, 0)                                                                     \
    F(AccessLevel, String, 20, 0)
// Primary applies to the current layout only; the entry below gives the same key another kind in
// version 1.
#define VELMORA_SYSTEMUSER_KEYS(K) K(KeyUserID, Primary, "", UserID)
// The key keeps its name and its component and changes only its kind. LayoutStep maps fields and
// BLOBs and does not look at keys, so raising a record cannot tell whether its UserID occurs
// twice.
#define VELMORA_SYSTEMUSER_OLDER(V) V(1, VELMORA_KEY_KIND(KeyUserID, Duplicates))

// Positions count from 0: Barcode is 4, Teg_Number 7 and TotalMaintenance 42 of 44 fields. Barcode
// lies in the middle, so version 1, which lacks it, has every later field one place lower. That is
// why code for an older layout must go by name or by that layout's own references, not by the
// constants below.
#define VELMORA_COMPUTERS_FIELDS(F)                                                                \
    F(ComputerID, Long, 4, 0)                                                                      \
    F(Comp_ID, String, 20, 0)                                                                      \
    F(CodeType, String, 3, 0)                                                                      \
    F(Description, String, 20, 0)                                                                  \
    F(Barcode, CString, 35, 0)                                                                     \
    F(Status, String, 20, 0)                                                                       \
    F(Model, String, 20, 0)                                                                        \
    F(Teg_Number, String, 20, 0)                                                                   \
    F(CodeID_OS, Long, 4, 0)                                                                       \
    F(CodeType_OS, String, 3, 0)                                                                   \
    F(Operating_System, String, 20, 0)                                                             \
    F(CodeID_SP, Long, 4, 0)                                                                       \
    F(CodeType_SP, String, 3, 0)                                                                   \
    F(Service_Pack, String, 20, 0)                                                                 \
    F(Product_Key, String, 40, 0)                                                                  \
    F(Computer_Name, String, 20, 0)                                                                \
    F(Dinamic_IP, String, 6, 0)                                                                    \
    F(Static_IP, String, 6, 0)                                                                     \
    F(IP_Address, String, 255, 0)                                                                  \
    F(Subnet_Mask, String, 20, 0)                                                                  \
    F(Default_Gateway, String, 20, 0)                                                              \
    F(DHCP, String, 20, 0)                                                                         \
    F(DNS, String, 20, 0)                                                                          \
    F(WINS, String, 20, 0)                                                                         \
    F(MAC_Address, String, 20, 0)                                                                  \
    F(CPU_Model, String, 20, 0)                                                                    \
    F(CPU_Speed, String, 20, 0)                                                                    \
    F(Total_Memory, String, 20, 0)                                                                 \
    F(Total_Hard_Drive, String, 20, 0)                                                             \
    F(Network_Card, String, 20, 0)                                                                 \
    F(DVD_Drive, String, 6, 0)                                                                     \
    F(CD_Drive, String, 6, 0)                                                                      \
    F(Floppy_Drive, String, 6, 0)                                                                  \
    F(Purchase_Date, Long, 4, 0)                                                                   \
    F(Cost, Decimal, 4, 2)                                                                         \
    F(Staff_ID, Long, 4, 0)                                                                        \
    F(Mouse_ID, Long, 4, 0)                                                                        \
    F(Owned_Via, String, 20, 0)                                                                    \
    F(CodeID, Long, 4, 0)                                                                          \
    F(Comp_Type_Description, String, 35, 0)                                                        \
    F(MonitorID, Long, 4, 0)                                                                       \
    F(KeyBoardID, Long, 4, 0)                                                                      \
    F(TotalMaintenance, Decimal, 4, 2)                                                             \
    F(NextScheduleMaintenance, Long, 4, 0)
// Comp_ID must differ from record to record, as its key is Unique, though ComputerID is the
// primary key. In version 1 the components after Barcode are found one place lower: KeyBoardID
// moves from 41 to 40.
#define VELMORA_COMPUTERS_KEYS(K)                                                                  \
    K(KeyComputerID, Primary, "", ComputerID)                                                      \
    K(KeyComp_ID, Unique, "", Comp_ID)                                                             \
    K(KeyTegNumber, Duplicates, "", Teg_Number)                                                    \
    K(KeyStaff_ID, Duplicates, "", Staff_ID)                                                       \
    K(KeyMouse_ID, Duplicates, "", Mouse_ID)                                                       \
    K(KeyMonitorID, Duplicates, "", MonitorID)                                                     \
    K(KeyKeyBoardID, Duplicates, "", KeyBoardID)
// Version 2 has 42 fields and version 1 has 41. Raising a record of version 1 leaves Barcode blank
// in the first step and the two maintenance fields at zero in the second, as none of them has a
// namesake to copy from.
#define VELMORA_COMPUTERS_OLDER(V)                                                                 \
    V(2, VELMORA_DROP_FROM(TotalMaintenance))                                                      \
    V(1, VELMORA_DROP(Barcode))

// Size has no decimal places, so its raw number is the value itself; Cost and TotalMaintenance
// have two, so 12.50 is the raw number 1250. Note the order of the last two fields, which is the
// reverse of that in Printers and Computers.
#define VELMORA_DEVICES_FIELDS(F)                                                                  \
    F(DeviceID, Long, 4, 0)                                                                        \
    F(CodeID, Long, 4, 0)                                                                          \
    F(CodeType, String, 3, 0)                                                                      \
    F(Comp_Type_Description, String, 35, 0)                                                        \
    F(ComputerID, Long, 4, 0)                                                                      \
    F(Description, String, 35, 0)                                                                  \
    F(Type, String, 20, 0)                                                                         \
    F(Status, String, 20, 0)                                                                       \
    F(Teg_Number, String, 20, 0)                                                                   \
    F(Building, String, 35, 0)                                                                     \
    F(BuildingID, Long, 4, 0)                                                                      \
    F(LocationID, Long, 4, 0)                                                                      \
    F(Location, String, 30, 0)                                                                     \
    F(DepartmentID, Long, 4, 0)                                                                    \
    F(Department, String, 35, 0)                                                                   \
    F(SubDepartmentID, Long, 4, 0)                                                                 \
    F(SubDepartment, String, 30, 0)                                                                \
    F(UserName, String, 20, 0)                                                                     \
    F(Password, String, 20, 0)                                                                     \
    F(Model, String, 30, 0)                                                                        \
    F(Purchase_Date, Long, 4, 0)                                                                   \
    F(Cost, Decimal, 4, 2)                                                                         \
    F(ISP, String, 50, 0)                                                                          \
    F(PPP_User_Name, String, 30, 0)                                                                \
    F(PPP_Password, String, 20, 0)                                                                 \
    F(Public_IP_Address, String, 255, 0)                                                           \
    F(LAN_IP_Address, String, 255, 0)                                                              \
    F(LAN_User_Name, String, 20, 0)                                                                \
    F(LAN_Password, String, 20, 0)                                                                 \
    F(Phone_No, String, 20, 0)                                                                     \
    F(Phone_Ext, String, 20, 0)                                                                    \
    F(Size, Decimal, 4, 0)                                                                         \
    F(NextScheduleMaintenance, Long, 4, 0)                                                         \
    F(TotalMaintenance, Decimal, 4, 2)
// KeyCodeID_Type_Desc begins with CodeID, the sole component of KeyCodeID, and goes on by type and
// description among records of equal CodeID. Component order is part of the key: swapping two of
// them gives another sort order.
#define VELMORA_DEVICES_KEYS(K)                                                                    \
    K(KeyDeviceID, Primary, "", DeviceID)                                                          \
    K(KeySubDepartmentID, Duplicates, "", SubDepartmentID)                                         \
    K(KeyComputerID, Duplicates, "", ComputerID)                                                   \
    K(KeyCodeID, Duplicates, "", CodeID)                                                           \
    K(KeyCodeID_Type_Desc, Duplicates, "", CodeID, CodeType, Comp_Type_Description)                \
    K(KeyType, Duplicates, "", Type)                                                               \
    K(KeyBuildingID, Duplicates, "", BuildingID)                                                   \
    K(KeyLocationID, Duplicates, "", LocationID)                                                   \
    K(KeyDepartmentID, Duplicates, "", DepartmentID)                                               \
    K(KeyModel, Duplicates, "", Model)                                                             \
    K(KeyStatus, Duplicates, "", Status)
// The cut starts at NextScheduleMaintenance because here it comes before TotalMaintenance.
// Starting at TotalMaintenance, as Printers and Computers do, would leave one field too many in
// version 1, which has 32 fields against 34 now.
#define VELMORA_DEVICES_OLDER(V) V(1, VELMORA_DROP_FROM(NextScheduleMaintenance))

// Barcode is a String of 20 here and a CString of 35 in Computers. The two share a name but
// neither type nor width, and dbo_ton::Barcode and dbo_comps::Barcode are separate constants.
#define VELMORA_TONERS_FIELDS(F)                                                                   \
    F(TonerID, Long, 4, 0)                                                                         \
    F(Model, String, 20, 0)                                                                        \
    F(Barcode, String, 20, 0)                                                                      \
    F(Qty, Long, 4, 0)                                                                             \
    F(Cost, Decimal, 4, 2)                                                                         \
    F(PrinterID, Long, 4, 0)
// Apart from TonerID all keys allow duplicates, so a model, a printer number or a barcode may
// occur in several records.
#define VELMORA_TONERS_KEYS(K)                                                                     \
    K(KeyTonerID, Primary, "", TonerID)                                                            \
    K(KeyModel, Duplicates, "", Model)                                                             \
    K(KeyPrinterID, Duplicates, "", PrinterID)                                                     \
    K(KeyBarcode, Duplicates, "", Barcode)

// Sub_Department is 20 characters wide, the same as the field of that name in Printers.
#define VELMORA_SUB_DEPTS_FIELDS(F)                                                                \
    F(SubDeptID, Long, 4, 0)                                                                       \
    F(Sub_Department, String, 20, 0)                                                               \
    F(DepartmentID, Long, 4, 0)
// KeyDepartmentID brings the records with the same DepartmentID together, so they can be read one
// after another.
#define VELMORA_SUB_DEPTS_KEYS(K)                                                                  \
    K(KeySubDeptID, Primary, "", SubDeptID)                                                        \
    K(KeyDepartmentID, Duplicates, "", DepartmentID)                                               \
    K(KeySubDepartment, Duplicates, "", Sub_Department)

// TotalAmount is 7 bytes wide, where the other decimal fields of these lists have 4. The older
// entry below puts back the 4 bytes it has in version 1.
#define VELMORA_CODE_FIELDS(F)                                                                     \
    F(CodeID, Long, 4, 0)                                                                          \
    F(Code, String, 3, 0)                                                                          \
    F(CodeType, String, 3, 0)                                                                      \
    F(Description, String, 35, 0)                                                                  \
    F(TotalAmount, Decimal, 7, 2)
// KeyCode and KeyCode_Type share their first two components; KeyCode goes on to order equal pairs
// by Description. KeyCodeType leaves Code out and orders the records of one type by Description.
#define VELMORA_CODE_KEYS(K)                                                                       \
    K(KeyCodeID, Primary, "", CodeID)                                                              \
    K(KeyCode, Duplicates, "", Code, CodeType, Description)                                        \
    K(KeyCodeType, Duplicates, "", CodeType, Description)                                          \
    K(KeyCode_Type, Duplicates, "", Code, CodeType)
// Both versions keep two places and the newer field is wider, so each amount moves up as the same
// raw number and cannot fail to fit.
#define VELMORA_CODE_OLDER(V) V(1, VELMORA_RETYPE(TotalAmount, Decimal, 4, 2))

// Description is the widest field of all the lists, a CString of 500. MCodeID, MCode and MCodeType
// are fields of this file in their own right, so changing a record of Code does not by itself
// change them.
#define VELMORA_MAINTENANCEFILE_FIELDS(F)                                                          \
    F(MaintenanceID, Long, 4, 0)                                                                   \
    F(ComputerID, Long, 4, 0)                                                                      \
    F(PrinterID, Long, 4, 0)                                                                       \
    F(DeviceID, Long, 4, 0)                                                                        \
    F(Date, Long, 4, 0)                                                                            \
    F(Description, CString, 500, 0)                                                                \
    F(MCodeID, Long, 4, 0)                                                                         \
    F(MCode, String, 3, 0)                                                                         \
    F(MCodeType, String, 3, 0)                                                                     \
    F(Cost, Decimal, 4, 2)                                                                         \
    F(PerformedBy, String, 20, 0)
// ComputerID, PrinterID and DeviceID each have a key, so the records can be read by any one of the
// three numbers. KeyMCode_CodeType orders by MCode first, so it does not bring all records of one
// MCodeType together.
#define VELMORA_MAINTENANCEFILE_KEYS(K)                                                            \
    K(KeyMaintenanceID, Primary, "", MaintenanceID)                                                \
    K(KeyComputerID, Duplicates, "", ComputerID)                                                   \
    K(KeyPrinterID, Duplicates, "", PrinterID)                                                     \
    K(KeyDeviceID, Duplicates, "", DeviceID)                                                       \
    K(KeyMCodeID, Duplicates, "", MCodeID)                                                         \
    K(KeyMCode_CodeType, Duplicates, "", MCode, MCodeType)

// ID and StaffID are two different numbers: the primary key is on ID, and StaffID may repeat.
// Comp_ID is text and ComputerID a number, as in Computers, and only ComputerID has a key here.
#define VELMORA_STAFF_FIELDS(F)                                                                    \
    F(ID, Long, 4, 0)                                                                              \
    F(StaffID, Long, 4, 0)                                                                         \
    F(FirstName, String, 20, 0)                                                                    \
    F(LastName, String, 20, 0)                                                                     \
    F(Department, String, 30, 0)                                                                   \
    F(SubDepartment, String, 30, 0)                                                                \
    F(UserName, String, 20, 0)                                                                     \
    F(Password, String, 20, 0)                                                                     \
    F(Email, String, 50, 0)                                                                        \
    F(Building, String, 20, 0)                                                                     \
    F(Location, String, 20, 0)                                                                     \
    F(DepartmentID, Long, 4, 0)                                                                    \
    F(ComputerID, Long, 4, 0)                                                                      \
    F(Comp_ID, String, 20, 0)
// Four keys carry a description for the messages, such as "First Name" for KeyFirstName; the other
// four fall back on the key's own name. Descriptions are plain texts and can change without
// touching code that uses the keys.
#define VELMORA_STAFF_KEYS(K)                                                                      \
    K(KeyPrimaryID, Primary, "", ID)                                                               \
    K(KeyStaffID, Duplicates, "StaffID", StaffID)                                                  \
    K(KeyFirstName, Duplicates, "First Name", FirstName)                                           \
    K(KeyLastName, Duplicates, "Last Name", LastName)                                              \
    K(KeyDepartment, Duplicates, "Department", Department)                                         \
    K(KeyDepartmentID, Duplicates, "", DepartmentID)                                               \
    K(KeyComputerID, Duplicates, "", ComputerID)                                                   \
    K(KeySubDepartment, Duplicates, "", SubDepartment)

// Keeps the name only, so the enumerators number themselves from 0 in list order: in Computers,
// ComputerID is 0 and Comp_ID is 1.
#define VELMORA_FIELD_ENUMERATOR(name, type, width, places) name,
// The variable arguments swallow the components, so a key of three fields still gives one
// enumerator.
#define VELMORA_KEY_ENUMERATOR(name, kind, description, ...) name,
// Repeats each enumerator as a constant in the file's namespace, so code can write
// dbo_comps::Comp_ID without Field in between, although the enum is scoped.
#define VELMORA_FIELD_CONSTANT(name, type, width, places) constexpr Field name = Field::name;
// Key constants share the namespace with the field constants, so a key may not have the name of a
// field of the same file, nor may either be called File, Field or Key.
#define VELMORA_KEY_CONSTANT(name, kind, description, ...) constexpr Key name = Key::name;

// Fields, keys and BLOBs by the names the program uses: dbo_comps::Comp_ID is
// the field dbo_comps:Comp_ID, dbo_comps::KeyComp_ID its key. Each file's
// fields and keys are types of their own, so a field of one file given where
// another file's field is wanted does not compile; FieldRef and KeyRef carry
// the file along where the file is known only at run time.
#define VELMORA_FILE_NAMES(file, FIELDS, KEYS)                                                     \
    constexpr FileId File = FileId::file;                                                          \
    enum class Field : int { FIELDS(VELMORA_FIELD_ENUMERATOR) };                                   \
    enum class Key : int { KEYS(VELMORA_KEY_ENUMERATOR) };                                         \
    constexpr int fileOfField(Field)                                                               \
    {                                                                                              \
        return int(File);                                                                          \
    }                                                                                              \
    constexpr int fileOfKey(Key)                                                                   \
    {                                                                                              \
        return int(File);                                                                          \
    }                                                                                              \
    FIELDS(VELMORA_FIELD_CONSTANT)                                                                 \
    KEYS(VELMORA_KEY_CONSTANT)

namespace dbo_usr_lvl {
// UserID exists here and in dbo_usr as two constants of different types, so mixing up the two
// files is a compile error.
VELMORA_FILE_NAMES(SystemLevels, VELMORA_SYSTEMLEVELS_FIELDS, VELMORA_SYSTEMLEVELS_KEYS)
} // namespace dbo_usr_lvl

namespace Con {
// SystemConfigID is field 0 and KeySystemConfigID key 0, but of the types Con::Field and Con::Key,
// so the equal numbers cannot be confused.
VELMORA_FILE_NAMES(Config, VELMORA_CONFIG_FIELDS, VELMORA_CONFIG_KEYS)
} // namespace Con

namespace dbo_loc {
VELMORA_FILE_NAMES(Location, VELMORA_LOCATION_FIELDS, VELMORA_LOCATION_KEYS)
} // namespace dbo_loc

namespace dbo_prn {
// Picture below is an unscoped enumerator and so lands among the field and key constants; a field
// of that name would clash with it. Its value 0 is the index in the layout's BLOB list.
VELMORA_FILE_NAMES(Printers, VELMORA_PRINTERS_FIELDS, VELMORA_PRINTERS_KEYS)
enum Blob : int { Picture };
} // namespace dbo_prn

namespace dbo_dep {
// dbo_dep::Department is the field, FileId::Department the file and dbo_dep::KeyDepartment the
// key.
VELMORA_FILE_NAMES(Department, VELMORA_DEPARTMENT_FIELDS, VELMORA_DEPARTMENT_KEYS)
} // namespace dbo_dep

namespace dbo_bldn {
// KeyBuildingID exists here and in dbo_dev. A function with using directives for both namespaces
// would find the plain name ambiguous.
VELMORA_FILE_NAMES(Buildings, VELMORA_BUILDINGS_FIELDS, VELMORA_BUILDINGS_KEYS)
} // namespace dbo_bldn

namespace dbo_usr {
// The namespace follows the prefix set in makeSystemUSer(), not the name of the file, as it does
// for the other files.
VELMORA_FILE_NAMES(SystemUSer, VELMORA_SYSTEMUSER_FIELDS, VELMORA_SYSTEMUSER_KEYS)
} // namespace dbo_usr

namespace dbo_comps {
// These constants give positions in the current layout. In version 1 index 4 is Status, whereas
// dbo_comps::Barcode is 4.
VELMORA_FILE_NAMES(Computers, VELMORA_COMPUTERS_FIELDS, VELMORA_COMPUTERS_KEYS)
enum Blob : int { Picture };
} // namespace dbo_comps

namespace dbo_dev {
// The last two constants, 32 and 33, have no field behind them in version 1, whose fields end with
// Size at 31.
VELMORA_FILE_NAMES(Devices, VELMORA_DEVICES_FIELDS, VELMORA_DEVICES_KEYS)
enum Blob : int { Picture };
} // namespace dbo_dev

namespace dbo_ton {
// Model, Cost and Barcode here are this file's own and do not stand for the fields of the same
// names in other files.
VELMORA_FILE_NAMES(Toners, VELMORA_TONERS_FIELDS, VELMORA_TONERS_KEYS)
} // namespace dbo_ton

namespace dbo_sub {
// KeyDepartmentID is on the number, KeySubDepartment on the text; the two constants have the
// values 1 and 2, the places of their keys in the list.
VELMORA_FILE_NAMES(Sub_Depts, VELMORA_SUB_DEPTS_FIELDS, VELMORA_SUB_DEPTS_KEYS)
} // namespace dbo_sub

namespace dbo_cod {
// dbo_cod::Code is a field and FileId::Code the file; the scoped enum keeps the two names apart.
VELMORA_FILE_NAMES(Code, VELMORA_CODE_FIELDS, VELMORA_CODE_KEYS)
} // namespace dbo_cod

namespace Mfile {
// File is 12 here, so fileOfField() and fileOfKey() return 12 for this namespace's fields and
// keys; the argument's type alone selects the overload.
VELMORA_FILE_NAMES(MaintenanceFile, VELMORA_MAINTENANCEFILE_FIELDS, VELMORA_MAINTENANCEFILE_KEYS)
} // namespace Mfile

namespace dbo_sta {
// Within a function that uses this namespace, ID is the primary number and StaffID another field,
// at positions 0 and 1.
VELMORA_FILE_NAMES(Staff, VELMORA_STAFF_FIELDS, VELMORA_STAFF_KEYS)
} // namespace dbo_sta
