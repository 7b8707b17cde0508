#pragma once

#include "platform/storage/FileLayout.h"

// The fourteen data files, in the order in which the dictionary declares them.
enum class FileId : int {
    SystemLevels,
    Config,
    Location,
    Printers,
    Department,
    Buildings,
    SystemUSer,
    Computers,
    Devices,
    Toners,
    Sub_Depts,
    Code,
    MaintenanceFile,
    Staff,
};

constexpr int FileCount = 14;

// The declared layout of a file, and its label as the program names it.
const FileLayout& layoutOf(FileId file);
QString labelOf(FileId file);

// Fields, keys and BLOBs by the names the program uses: dbo_comps::Comp_ID is
// the field dbo_comps:Comp_ID, dbo_comps::KeyComp_ID its key.
namespace dbo_usr_lvl {
constexpr FileId File = FileId::SystemLevels;
enum Field : int {
    LevelsID,
    UserID,
    Printers,
    Computers,
    Servers,
    Toners,
    Devices,
    ControlCodes,
    Staff,
    AddUsers,
};
enum Key : int {
    KeyLevelID,
    KeyUserID,
};
} // namespace dbo_usr_lvl

namespace Con {
constexpr FileId File = FileId::Config;
enum Field : int {
    SystemConfigID,
    Reserved1,
    Reserved2,
    CompanyName,
    Telephone,
    Facsmile,
    PIN,
    VatReg,
    Address,
    City,
    State,
    ZipCode,
    Email,
    WebSite,
    Reserved3,
    Reserved4,
    Reserved5,
};
enum Key : int {
    KeySystemConfigID,
};
} // namespace Con

namespace dbo_loc {
constexpr FileId File = FileId::Location;
enum Field : int {
    Location_ID,
    Location,
};
enum Key : int {
    KeyLocationID,
    KeyLocation,
};
} // namespace dbo_loc

namespace dbo_prn {
constexpr FileId File = FileId::Printers;
enum Field : int {
    Printer_ID,
    Model,
    Status,
    Port_Type,
    IP_Address,
    Building,
    Location,
    Share,
    Host_Name_Server,
    Tray1,
    Tray2,
    Tray3,
    BW,
    Color,
    IP_Adrress_Link,
    Department,
    Sub_Department,
    Cost,
    TotalMaintenance,
    NextScheduleMaintenance,
};
enum Key : int {
    KeyPrinterID,
    KeyModel,
    KeyBuilding,
    KeyLocation,
    KeyDepartment,
    KeySubDepartment,
};
enum Blob : int { Picture };
} // namespace dbo_prn

namespace dbo_dep {
constexpr FileId File = FileId::Department;
enum Field : int {
    DepartmentID,
    Department,
};
enum Key : int {
    KeyDepartmentID,
    KeyDepartment,
};
} // namespace dbo_dep

namespace dbo_bldn {
constexpr FileId File = FileId::Buildings;
enum Field : int {
    BuildingID,
    Building,
};
enum Key : int {
    KeyBuildingID,
};
} // namespace dbo_bldn

namespace dbo_usr {
constexpr FileId File = FileId::SystemUSer;
enum Field : int {
    UserID,
    FirstName,
    LastName,
    UserName,
    Password,
    AccessLevel,
};
enum Key : int {
    KeyUserID,
};
} // namespace dbo_usr

namespace dbo_comps {
constexpr FileId File = FileId::Computers;
enum Field : int {
    ComputerID,
    Comp_ID,
    CodeType,
    Description,
    Barcode,
    Status,
    Model,
    Teg_Number,
    CodeID_OS,
    CodeType_OS,
    Operating_System,
    CodeID_SP,
    CodeType_SP,
    Service_Pack,
    Product_Key,
    Computer_Name,
    Dinamic_IP,
    Static_IP,
    IP_Address,
    Subnet_Mask,
    Default_Gateway,
    DHCP,
    DNS,
    WINS,
    MAC_Address,
    CPU_Model,
    CPU_Speed,
    Total_Memory,
    Total_Hard_Drive,
    Network_Card,
    DVD_Drive,
    CD_Drive,
    Floppy_Drive,
    Purchase_Date,
    Cost,
    Staff_ID,
    Mouse_ID,
    Owned_Via,
    CodeID,
    Comp_Type_Description,
    MonitorID,
    KeyBoardID,
    TotalMaintenance,
    NextScheduleMaintenance,
};
enum Key : int {
    KeyComputerID,
    KeyComp_ID,
    KeyTegNumber,
    KeyStaff_ID,
    KeyMouse_ID,
    KeyMonitorID,
    KeyKeyBoardID,
};
enum Blob : int { Picture };
} // namespace dbo_comps

namespace dbo_dev {
constexpr FileId File = FileId::Devices;
enum Field : int {
    DeviceID,
    CodeID,
    CodeType,
    Comp_Type_Description,
    ComputerID,
    Description,
    Type,
    Status,
    Teg_Number,
    Building,
    BuildingID,
    LocationID,
    Location,
    DepartmentID,
    Department,
    SubDepartmentID,
    SubDepartment,
    UserName,
    Password,
    Model,
    Purchase_Date,
    Cost,
    ISP,
    PPP_User_Name,
    PPP_Password,
    Public_IP_Address,
    LAN_IP_Address,
    LAN_User_Name,
    LAN_Password,
    Phone_No,
    Phone_Ext,
    Size,
    NextScheduleMaintenance,
    TotalMaintenance,
};
enum Key : int {
    KeyDeviceID,
    KeySubDepartmentID,
    KeyComputerID,
    KeyCodeID,
    KeyCodeID_Type_Desc,
    KeyType,
    KeyBuildingID,
    KeyLocationID,
    KeyDepartmentID,
    KeyModel,
    KeyStatus,
};
enum Blob : int { Picture };
} // namespace dbo_dev

namespace dbo_ton {
constexpr FileId File = FileId::Toners;
enum Field : int {
    TonerID,
    Model,
    Barcode,
    Qty,
    Cost,
    PrinterID,
};
enum Key : int {
    KeyTonerID,
    KeyModel,
    KeyPrinterID,
    KeyBarcode,
};
} // namespace dbo_ton

namespace dbo_sub {
constexpr FileId File = FileId::Sub_Depts;
enum Field : int {
    SubDeptID,
    Sub_Department,
    DepartmentID,
};
enum Key : int {
    KeySubDeptID,
    KeyDepartmentID,
    KeySubDepartment,
};
} // namespace dbo_sub

namespace dbo_cod {
constexpr FileId File = FileId::Code;
enum Field : int {
    CodeID,
    Code,
    CodeType,
    Description,
    TotalAmount,
};
enum Key : int {
    KeyCodeID,
    KeyCode,
    KeyCodeType,
    KeyCode_Type,
};
} // namespace dbo_cod

namespace Mfile {
constexpr FileId File = FileId::MaintenanceFile;
enum Field : int {
    MaintenanceID,
    ComputerID,
    PrinterID,
    DeviceID,
    Date,
    Description,
    MCodeID,
    MCode,
    MCodeType,
    Cost,
    PerformedBy,
};
enum Key : int {
    KeyMaintenanceID,
    KeyComputerID,
    KeyPrinterID,
    KeyDeviceID,
    KeyMCodeID,
    KeyMCode_CodeType,
};
} // namespace Mfile

namespace dbo_sta {
constexpr FileId File = FileId::Staff;
enum Field : int {
    ID,
    StaffID,
    FirstName,
    LastName,
    Department,
    SubDepartment,
    UserName,
    Password,
    Email,
    Building,
    Location,
    DepartmentID,
    ComputerID,
    Comp_ID,
};
enum Key : int {
    KeyPrimaryID,
    KeyStaffID,
    KeyFirstName,
    KeyLastName,
    KeyDepartment,
    KeyDepartmentID,
    KeyComputerID,
    KeySubDepartment,
};
} // namespace dbo_sta
