#include "data/Layouts.h"

namespace {

using F = FieldType;

FileLayout makeSystemLevels()
{
    using namespace dbo_usr_lvl;
    FileLayout l;
    l.label = QStringLiteral("SystemLevels");
    l.prefix = QStringLiteral("dbo_usr_lvl");
    l.diskName = QStringLiteral("Data/dbo_userLevel.tps");
    l.fields = {
        {QStringLiteral("LevelsID"), F::Long, 4, 0},
        {QStringLiteral("UserID"), F::Long, 4, 0},
        {QStringLiteral("Printers"), F::Byte, 1, 0},
        {QStringLiteral("Computers"), F::Byte, 1, 0},
        {QStringLiteral("Servers"), F::Byte, 1, 0},
        {QStringLiteral("Toners"), F::Byte, 1, 0},
        {QStringLiteral("Devices"), F::Byte, 1, 0},
        {QStringLiteral("ControlCodes"), F::Byte, 1, 0},
        {QStringLiteral("Staff"), F::Byte, 1, 0},
        {QStringLiteral("AddUsers"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeyLevelID"), {LevelsID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyUserID"), {UserID}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makeConfig()
{
    using namespace Con;
    FileLayout l;
    l.label = QStringLiteral("Config");
    l.prefix = QStringLiteral("Con");
    l.diskName = QStringLiteral("Data/dbo_system.ems");
    l.fields = {
        {QStringLiteral("SystemConfigID"), F::Long, 4, 0},
        {QStringLiteral("Reserved1"), F::String, 50, 0},
        {QStringLiteral("Reserved2"), F::Long, 4, 0},
        {QStringLiteral("CompanyName"), F::String, 60, 0},
        {QStringLiteral("Telephone"), F::String, 20, 0},
        {QStringLiteral("Facsmile"), F::String, 20, 0},
        {QStringLiteral("PIN"), F::String, 20, 0},
        {QStringLiteral("VatReg"), F::String, 20, 0},
        {QStringLiteral("Address"), F::String, 40, 0},
        {QStringLiteral("City"), F::String, 40, 0},
        {QStringLiteral("State"), F::String, 2, 0},
        {QStringLiteral("ZipCode"), F::String, 6, 0},
        {QStringLiteral("Email"), F::String, 50, 0},
        {QStringLiteral("WebSite"), F::String, 100, 0},
        {QStringLiteral("Reserved3"), F::String, 10, 0},
        {QStringLiteral("Reserved4"), F::Long, 4, 0},
        {QStringLiteral("Reserved5"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeySystemConfigID"), {SystemConfigID}, KeyKind::Primary, QString()},
    };
    return l;
}

FileLayout makeLocation()
{
    using namespace dbo_loc;
    FileLayout l;
    l.label = QStringLiteral("Location");
    l.prefix = QStringLiteral("dbo_loc");
    l.diskName = QStringLiteral("Data/dbo_locations.tps");
    l.fields = {
        {QStringLiteral("Location_ID"), F::Long, 4, 0},
        {QStringLiteral("Location"), F::String, 25, 0},
    };
    l.keys = {
        {QStringLiteral("KeyLocationID"), {Location_ID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyLocation"), {Location}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makePrinters()
{
    using namespace dbo_prn;
    FileLayout l;
    l.label = QStringLiteral("Printers");
    l.prefix = QStringLiteral("dbo_prn");
    l.diskName = QStringLiteral("Data/dbo_printers.tps");
    l.fields = {
        {QStringLiteral("Printer_ID"), F::Long, 4, 0},
        {QStringLiteral("Model"), F::String, 20, 0},
        {QStringLiteral("Status"), F::String, 20, 0},
        {QStringLiteral("Port_Type"), F::String, 20, 0},
        {QStringLiteral("IP_Address"), F::String, 255, 0},
        {QStringLiteral("Building"), F::String, 20, 0},
        {QStringLiteral("Location"), F::String, 20, 0},
        {QStringLiteral("Share"), F::String, 20, 0},
        {QStringLiteral("Host_Name_Server"), F::String, 200, 0},
        {QStringLiteral("Tray1"), F::String, 3, 0},
        {QStringLiteral("Tray2"), F::String, 3, 0},
        {QStringLiteral("Tray3"), F::String, 3, 0},
        {QStringLiteral("BW"), F::String, 3, 0},
        {QStringLiteral("Color"), F::String, 3, 0},
        {QStringLiteral("IP_Adrress_Link"), F::String, 60, 0},
        {QStringLiteral("Department"), F::String, 20, 0},
        {QStringLiteral("Sub_Department"), F::String, 20, 0},
        {QStringLiteral("Cost"), F::Decimal, 4, 2},
        {QStringLiteral("TotalMaintenance"), F::Decimal, 4, 2},
        {QStringLiteral("NextScheduleMaintenance"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeyPrinterID"), {Printer_ID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyModel"), {Model}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyBuilding"), {Building}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyLocation"), {Location}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyDepartment"), {Department}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeySubDepartment"), {Sub_Department}, KeyKind::Duplicates, QString()},
    };
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeDepartment()
{
    using namespace dbo_dep;
    FileLayout l;
    l.label = QStringLiteral("Department");
    l.prefix = QStringLiteral("dbo_dep");
    l.diskName = QStringLiteral("Data/dbo_departments");
    l.fields = {
        {QStringLiteral("DepartmentID"), F::Long, 4, 0},
        {QStringLiteral("Department"), F::String, 35, 0},
    };
    l.keys = {
        {QStringLiteral("KeyDepartmentID"), {DepartmentID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyDepartment"),
         {Department},
         KeyKind::Duplicates,
         QStringLiteral("Department")},
    };
    return l;
}

FileLayout makeBuildings()
{
    using namespace dbo_bldn;
    FileLayout l;
    l.label = QStringLiteral("Buildings");
    l.prefix = QStringLiteral("dbo_bldn");
    l.diskName = QStringLiteral("Data/dbo_buildings.tps");
    l.fields = {
        {QStringLiteral("BuildingID"), F::Long, 4, 0},
        {QStringLiteral("Building"), F::String, 35, 0},
    };
    l.keys = {
        {QStringLiteral("KeyBuildingID"), {BuildingID}, KeyKind::Primary, QString()},
    };
    return l;
}

FileLayout makeSystemUSer()
{
    using namespace dbo_usr;
    FileLayout l;
    l.label = QStringLiteral("SystemUSer");
    l.prefix = QStringLiteral("dbo_usr");
    l.diskName = QStringLiteral("Data/dbo_user.tps");
    l.fields = {
        {QStringLiteral("UserID"), F::Long, 4, 0},
        {QStringLiteral("FirstName"), F::String, 15, 0},
        {QStringLiteral("LastName"), F::String, 15, 0},
        {QStringLiteral("UserName"), F::String, 20, 0},
        {QStringLiteral("Password"), F::String, 20, 0},
        {QStringLiteral("AccessLevel"), F::String, 20, 0},
    };
    l.keys = {
        {QStringLiteral("KeyUserID"), {UserID}, KeyKind::Primary, QString()},
    };
    return l;
}

FileLayout makeComputers()
{
    using namespace dbo_comps;
    FileLayout l;
    l.label = QStringLiteral("Computers");
    l.prefix = QStringLiteral("dbo_comps");
    l.diskName = QStringLiteral("Data/dbo_computers.tps");
    l.fields = {
        {QStringLiteral("ComputerID"), F::Long, 4, 0},
        {QStringLiteral("Comp_ID"), F::String, 20, 0},
        {QStringLiteral("CodeType"), F::String, 3, 0},
        {QStringLiteral("Description"), F::String, 20, 0},
        {QStringLiteral("Barcode"), F::CString, 35, 0},
        {QStringLiteral("Status"), F::String, 20, 0},
        {QStringLiteral("Model"), F::String, 20, 0},
        {QStringLiteral("Teg_Number"), F::String, 20, 0},
        {QStringLiteral("CodeID_OS"), F::Long, 4, 0},
        {QStringLiteral("CodeType_OS"), F::String, 3, 0},
        {QStringLiteral("Operating_System"), F::String, 20, 0},
        {QStringLiteral("CodeID_SP"), F::Long, 4, 0},
        {QStringLiteral("CodeType_SP"), F::String, 3, 0},
        {QStringLiteral("Service_Pack"), F::String, 20, 0},
        {QStringLiteral("Product_Key"), F::String, 40, 0},
        {QStringLiteral("Computer_Name"), F::String, 20, 0},
        {QStringLiteral("Dinamic_IP"), F::String, 6, 0},
        {QStringLiteral("Static_IP"), F::String, 6, 0},
        {QStringLiteral("IP_Address"), F::String, 255, 0},
        {QStringLiteral("Subnet_Mask"), F::String, 20, 0},
        {QStringLiteral("Default_Gateway"), F::String, 20, 0},
        {QStringLiteral("DHCP"), F::String, 20, 0},
        {QStringLiteral("DNS"), F::String, 20, 0},
        {QStringLiteral("WINS"), F::String, 20, 0},
        {QStringLiteral("MAC_Address"), F::String, 20, 0},
        {QStringLiteral("CPU_Model"), F::String, 20, 0},
        {QStringLiteral("CPU_Speed"), F::String, 20, 0},
        {QStringLiteral("Total_Memory"), F::String, 20, 0},
        {QStringLiteral("Total_Hard_Drive"), F::String, 20, 0},
        {QStringLiteral("Network_Card"), F::String, 20, 0},
        {QStringLiteral("DVD_Drive"), F::String, 6, 0},
        {QStringLiteral("CD_Drive"), F::String, 6, 0},
        {QStringLiteral("Floppy_Drive"), F::String, 6, 0},
        {QStringLiteral("Purchase_Date"), F::Long, 4, 0},
        {QStringLiteral("Cost"), F::Decimal, 4, 2},
        {QStringLiteral("Staff_ID"), F::Long, 4, 0},
        {QStringLiteral("Mouse_ID"), F::Long, 4, 0},
        {QStringLiteral("Owned_Via"), F::String, 20, 0},
        {QStringLiteral("CodeID"), F::Long, 4, 0},
        {QStringLiteral("Comp_Type_Description"), F::String, 35, 0},
        {QStringLiteral("MonitorID"), F::Long, 4, 0},
        {QStringLiteral("KeyBoardID"), F::Long, 4, 0},
        {QStringLiteral("TotalMaintenance"), F::Decimal, 4, 2},
        {QStringLiteral("NextScheduleMaintenance"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeyComputerID"), {ComputerID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyComp_ID"), {Comp_ID}, KeyKind::Unique, QString()},
        {QStringLiteral("KeyTegNumber"), {Teg_Number}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyStaff_ID"), {Staff_ID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyMouse_ID"), {Mouse_ID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyMonitorID"), {MonitorID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyKeyBoardID"), {KeyBoardID}, KeyKind::Duplicates, QString()},
    };
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeDevices()
{
    using namespace dbo_dev;
    FileLayout l;
    l.label = QStringLiteral("Devices");
    l.prefix = QStringLiteral("dbo_dev");
    l.diskName = QStringLiteral("Data/dbo_devices.tps");
    l.fields = {
        {QStringLiteral("DeviceID"), F::Long, 4, 0},
        {QStringLiteral("CodeID"), F::Long, 4, 0},
        {QStringLiteral("CodeType"), F::String, 3, 0},
        {QStringLiteral("Comp_Type_Description"), F::String, 35, 0},
        {QStringLiteral("ComputerID"), F::Long, 4, 0},
        {QStringLiteral("Description"), F::String, 35, 0},
        {QStringLiteral("Type"), F::String, 20, 0},
        {QStringLiteral("Status"), F::String, 20, 0},
        {QStringLiteral("Teg_Number"), F::String, 20, 0},
        {QStringLiteral("Building"), F::String, 35, 0},
        {QStringLiteral("BuildingID"), F::Long, 4, 0},
        {QStringLiteral("LocationID"), F::Long, 4, 0},
        {QStringLiteral("Location"), F::String, 30, 0},
        {QStringLiteral("DepartmentID"), F::Long, 4, 0},
        {QStringLiteral("Department"), F::String, 35, 0},
        {QStringLiteral("SubDepartmentID"), F::Long, 4, 0},
        {QStringLiteral("SubDepartment"), F::String, 30, 0},
        {QStringLiteral("UserName"), F::String, 20, 0},
        {QStringLiteral("Password"), F::String, 20, 0},
        {QStringLiteral("Model"), F::String, 30, 0},
        {QStringLiteral("Purchase_Date"), F::Long, 4, 0},
        {QStringLiteral("Cost"), F::Decimal, 4, 2},
        {QStringLiteral("ISP"), F::String, 50, 0},
        {QStringLiteral("PPP_User_Name"), F::String, 30, 0},
        {QStringLiteral("PPP_Password"), F::String, 20, 0},
        {QStringLiteral("Public_IP_Address"), F::String, 255, 0},
        {QStringLiteral("LAN_IP_Address"), F::String, 255, 0},
        {QStringLiteral("LAN_User_Name"), F::String, 20, 0},
        {QStringLiteral("LAN_Password"), F::String, 20, 0},
        {QStringLiteral("Phone_No"), F::String, 20, 0},
        {QStringLiteral("Phone_Ext"), F::String, 20, 0},
        {QStringLiteral("Size"), F::Decimal, 4, 0},
        {QStringLiteral("NextScheduleMaintenance"), F::Long, 4, 0},
        {QStringLiteral("TotalMaintenance"), F::Decimal, 4, 2},
    };
    l.keys = {
        {QStringLiteral("KeyDeviceID"), {DeviceID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeySubDepartmentID"), {SubDepartmentID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyComputerID"), {ComputerID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyCodeID"), {CodeID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyCodeID_Type_Desc"),
         {CodeID, CodeType, Comp_Type_Description},
         KeyKind::Duplicates,
         QString()},
        {QStringLiteral("KeyType"), {Type}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyBuildingID"), {BuildingID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyLocationID"), {LocationID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyDepartmentID"), {DepartmentID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyModel"), {Model}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyStatus"), {Status}, KeyKind::Duplicates, QString()},
    };
    l.blobs = QStringList{QStringLiteral("Picture")};
    return l;
}

FileLayout makeToners()
{
    using namespace dbo_ton;
    FileLayout l;
    l.label = QStringLiteral("Toners");
    l.prefix = QStringLiteral("dbo_ton");
    l.diskName = QStringLiteral("Data/dbo_toners.tps");
    l.fields = {
        {QStringLiteral("TonerID"), F::Long, 4, 0},    {QStringLiteral("Model"), F::String, 20, 0},
        {QStringLiteral("Barcode"), F::String, 20, 0}, {QStringLiteral("Qty"), F::Long, 4, 0},
        {QStringLiteral("Cost"), F::Decimal, 4, 2},    {QStringLiteral("PrinterID"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeyTonerID"), {TonerID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyModel"), {Model}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyPrinterID"), {PrinterID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyBarcode"), {Barcode}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makeSub_Depts()
{
    using namespace dbo_sub;
    FileLayout l;
    l.label = QStringLiteral("Sub_Depts");
    l.prefix = QStringLiteral("dbo_sub");
    l.diskName = QStringLiteral("Data/dbo_subdepartments.tps");
    l.fields = {
        {QStringLiteral("SubDeptID"), F::Long, 4, 0},
        {QStringLiteral("Sub_Department"), F::String, 20, 0},
        {QStringLiteral("DepartmentID"), F::Long, 4, 0},
    };
    l.keys = {
        {QStringLiteral("KeySubDeptID"), {SubDeptID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyDepartmentID"), {DepartmentID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeySubDepartment"), {Sub_Department}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makeCode()
{
    using namespace dbo_cod;
    FileLayout l;
    l.label = QStringLiteral("Code");
    l.prefix = QStringLiteral("dbo_cod");
    l.diskName = QStringLiteral("Data/dbo_codes.tps");
    l.fields = {
        {QStringLiteral("CodeID"), F::Long, 4, 0},
        {QStringLiteral("Code"), F::String, 3, 0},
        {QStringLiteral("CodeType"), F::String, 3, 0},
        {QStringLiteral("Description"), F::String, 35, 0},
        {QStringLiteral("TotalAmount"), F::Decimal, 7, 2},
    };
    l.keys = {
        {QStringLiteral("KeyCodeID"), {CodeID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyCode"), {Code, CodeType, Description}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyCodeType"), {CodeType, Description}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyCode_Type"), {Code, CodeType}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makeMaintenanceFile()
{
    using namespace Mfile;
    FileLayout l;
    l.label = QStringLiteral("MaintenanceFile");
    l.prefix = QStringLiteral("Mfile");
    l.diskName = QStringLiteral("Data/Maintenance.tps");
    l.fields = {
        {QStringLiteral("MaintenanceID"), F::Long, 4, 0},
        {QStringLiteral("ComputerID"), F::Long, 4, 0},
        {QStringLiteral("PrinterID"), F::Long, 4, 0},
        {QStringLiteral("DeviceID"), F::Long, 4, 0},
        {QStringLiteral("Date"), F::Long, 4, 0},
        {QStringLiteral("Description"), F::CString, 500, 0},
        {QStringLiteral("MCodeID"), F::Long, 4, 0},
        {QStringLiteral("MCode"), F::String, 3, 0},
        {QStringLiteral("MCodeType"), F::String, 3, 0},
        {QStringLiteral("Cost"), F::Decimal, 4, 2},
        {QStringLiteral("PerformedBy"), F::String, 20, 0},
    };
    l.keys = {
        {QStringLiteral("KeyMaintenanceID"), {MaintenanceID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyComputerID"), {ComputerID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyPrinterID"), {PrinterID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyDeviceID"), {DeviceID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyMCodeID"), {MCodeID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyMCode_CodeType"), {MCode, MCodeType}, KeyKind::Duplicates, QString()},
    };
    return l;
}

FileLayout makeStaff()
{
    using namespace dbo_sta;
    FileLayout l;
    l.label = QStringLiteral("Staff");
    l.prefix = QStringLiteral("dbo_sta");
    l.diskName = QStringLiteral("Data/dbo_staff.tps");
    l.fields = {
        {QStringLiteral("ID"), F::Long, 4, 0},
        {QStringLiteral("StaffID"), F::Long, 4, 0},
        {QStringLiteral("FirstName"), F::String, 20, 0},
        {QStringLiteral("LastName"), F::String, 20, 0},
        {QStringLiteral("Department"), F::String, 30, 0},
        {QStringLiteral("SubDepartment"), F::String, 30, 0},
        {QStringLiteral("UserName"), F::String, 20, 0},
        {QStringLiteral("Password"), F::String, 20, 0},
        {QStringLiteral("Email"), F::String, 50, 0},
        {QStringLiteral("Building"), F::String, 20, 0},
        {QStringLiteral("Location"), F::String, 20, 0},
        {QStringLiteral("DepartmentID"), F::Long, 4, 0},
        {QStringLiteral("ComputerID"), F::Long, 4, 0},
        {QStringLiteral("Comp_ID"), F::String, 20, 0},
    };
    l.keys = {
        {QStringLiteral("KeyPrimaryID"), {ID}, KeyKind::Primary, QString()},
        {QStringLiteral("KeyStaffID"), {StaffID}, KeyKind::Duplicates, QStringLiteral("StaffID")},
        {QStringLiteral("KeyFirstName"),
         {FirstName},
         KeyKind::Duplicates,
         QStringLiteral("First Name")},
        {QStringLiteral("KeyLastName"),
         {LastName},
         KeyKind::Duplicates,
         QStringLiteral("Last Name")},
        {QStringLiteral("KeyDepartment"),
         {Department},
         KeyKind::Duplicates,
         QStringLiteral("Department")},
        {QStringLiteral("KeyDepartmentID"), {DepartmentID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeyComputerID"), {ComputerID}, KeyKind::Duplicates, QString()},
        {QStringLiteral("KeySubDepartment"), {SubDepartment}, KeyKind::Duplicates, QString()},
    };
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
