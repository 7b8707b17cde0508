/*
 * Turns a procedure's name into a running window or report. One static table pairs names with
 * starters; find looks a name up, bind ties the starter to the Program and the argument but leaves
 * the thread open, and start hands the bound procedure to a new ProgramThread. An unknown name
 * passes along this path as nullptr, then as an empty procedure, then as false, so no thread is
 * started for it. Bound procedures keep a reference to the Program, which must therefore outlive
 * them.
 */
#include "shell/ProcedureCatalog.h"

#include "registers/admin/SystemUsers.h"
#include "registers/equipment/ComputerWindows.h"
#include "registers/equipment/DevicesBrowse.h"
#include "registers/equipment/PrintersBrowse.h"
#include "registers/equipment/TonersBrowse.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "registers/organisation/DepartmentsBrowse.h"
#include "registers/organisation/NameRegisters.h"
#include "registers/organisation/StaffBrowse.h"
#include "reports/ListingReports.h"
#include "shell/About.h"
#include "shell/CompanyInformation.h"
#include "shell/DataBackup.h"
#include "shell/Introduction.h"
#include "shell/Program.h"
#include "shell/WebBrowserWindow.h"

#include <map>

namespace {

// What the staff register starts outside itself.
StaffCalls staffCalls(Program& program)
{
    StaffCalls calls;
    calls.selectComputers = SelectComputers;
    calls.viewingComputer = ViewingComputer;
    // The report is started by name through the same catalogue that starts the staff register.
    // That is possible because this callback runs only after the table is complete. It holds the
    // Program by reference, and the result of start is dropped.
    calls.printStaff = [&program] {
        // Nothing happens while the report is not built.
        ProcedureCatalog::start(QStringLiteral("PrintStaff"), program);
    };
    return calls;
}

// What a report takes from the process: its clock, wallpaper and settings file.
ReportServices reportServices(Program& program)
{
    // Put together anew for each report, so a report gets the Wallpaper that is set when it
    // starts. The clock goes over as a plain pointer while Program keeps the ownership, so
    // program.clock must not be replaced while a report may still read it.
    ReportServices services;
    services.clock = program.clock.get();
    services.wallpaper = program.globals.Wallpaper;
    services.settingsPath = Program::settingsPath();
    return services;
}

// One row per procedure, by its name in the program.
const std::map<QString, ProcedureCatalog::Starter>& catalog()
{
    // Built on the first call, which the language guards against threads arriving together, and
    // only read afterwards. The key must match a caller's text exactly, including case. Of two
    // rows with the same name the map would keep the first and silently drop the second. A starter
    // is a plain function that returns the task of the procedure it calls, and a row whose QString
    // has no name ignores the argument.
    static const std::map<QString, ProcedureCatalog::Starter> table = {
        {QStringLiteral("About"),
         [](ProgramThread& thread, Program& program, QString) { return About(program, thread); }},
        {QStringLiteral("BrowseDevices"),
         [](ProgramThread& thread, Program& program, QString) {
             return BrowseDevices(thread, program.globals);
         }},
        {QStringLiteral("Buildings"), [](ProgramThread& thread, Program& program,
                                         QString) { return Buildings(thread, program.globals); }},
        {QStringLiteral("CompanyInformation"),
         [](ProgramThread& thread, Program& program, QString) {
             // The shell's own windows take the whole Program first and then the thread; the
             // registers take the thread first and only the globals.
             return CompanyInformation(program, thread);
         }},
        // The class's dbo_cod:CodeID: 1 computers (when none is given), 2 servers.
        {QStringLiteral("Computers"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             // Blank text gives 1 and "2" gives 2. Text that is not a number gives 0 from toInt,
             // and that 0 is passed on as the class.
             const qint32 classId = parameter.trimmed().isEmpty() ? 1 : parameter.toInt();
             return ComputersOfClass(thread, program.globals, classId);
         }},
        {QStringLiteral("Controls_Codes"),
         [](ProgramThread& thread, Program& program, QString) {
             return Controls_Codes(thread, program.globals);
         }},
        {QStringLiteral("DataBackup"), [](ProgramThread& thread, Program& program,
                                          QString) { return DataBackup(program, thread); }},
        {QStringLiteral("Departments"),
         [](ProgramThread& thread, Program& program, QString) {
             return Departments(thread, program.globals);
         }},
        {QStringLiteral("Introduction"), [](ProgramThread& thread, Program& program,
                                            QString) { return Introduction(program, thread); }},
        {QStringLiteral("Locations"), [](ProgramThread& thread, Program& program,
                                         QString) { return Locations(thread, program.globals); }},
        {QStringLiteral("PrintStaff"),
         [](ProgramThread& thread, Program& program, QString) {
             return PrintStaff(thread, reportServices(program));
         }},
        {QStringLiteral("ReportBuildings"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportBuildings(thread, reportServices(program));
         }},
        {QStringLiteral("ReportComputers"),
         [](ProgramThread& thread, Program& program, QString heading) {
             // The one report row that uses the argument: it is the heading, and it arrives empty
             // when the caller gives none.
             return ReportComputers(thread, reportServices(program), heading);
         }},
        {QStringLiteral("ReportControlCodes"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportControlCodes(thread, reportServices(program));
         }},
        {QStringLiteral("ReportDepartments"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportDepartments(thread, reportServices(program));
         }},
        {QStringLiteral("ReportDevices"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportDevices(thread, reportServices(program));
         }},
        {QStringLiteral("ReportLocations"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportLocations(thread, reportServices(program));
         }},
        {QStringLiteral("ReportPrinters"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportPrinters(thread, reportServices(program));
         }},
        {QStringLiteral("ReportUsers"),
         [](ProgramThread& thread, Program& program, QString) {
             return ReportUsers(thread, reportServices(program));
         }},
        {QStringLiteral("Printers"), [](ProgramThread& thread, Program& program,
                                        QString) { return Printers(thread, program.globals); }},
        {QStringLiteral("SelectDevices"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             // The argument goes on unchanged; only the procedure itself interprets it.
             return SelectDevices(thread, program.globals, parameter);
         }},
        {QStringLiteral("Staff"),
         [](ProgramThread& thread, Program& program, QString) {
             // The callbacks are made for each start of the register, so no two staff windows
             // share a StaffCalls object made here.
             return Staff(thread, program.globals, staffCalls(program));
         }},
        {QStringLiteral("SystemUsers"),
         [](ProgramThread& thread, Program& program, QString) {
             return SystemUsers(thread, program.globals);
         }},
        // The side panel's toners task stays hidden and disabled; the
        // development command and the tests reach the register here.
        {QStringLiteral("Toners"), [](ProgramThread& thread, Program& program,
                                      QString) { return Toners(thread, program.globals); }},
        // The address to show first.
        {QStringLiteral("WebBrowserWindow"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             return WebBrowserWindowProcedure(program, thread, parameter);
         }},
    };
    return table;
}

} // namespace

// The pointer leads into the static table, whose entries neither move nor change, so a caller may
// keep it after the call, as bind does.
const ProcedureCatalog::Starter* ProcedureCatalog::find(const QString& name)
{
    const auto& table = catalog();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

// The names come in the map's order, by character code, not in the order of the rows: "PrintStaff"
// comes before "Printers" because a capital S sorts before a small e.
QStringList ProcedureCatalog::names()
{
    QStringList list;
    for (const auto& [name, starter] : catalog())
        list << name;
    return list;
}

ProgramThread::Procedure ProcedureCatalog::bind(const QString& name, Program& program,
                                                const QString& parameter)
{
    const Starter* starter = find(name);
    if (!starter)
        return {};
    // Runs nothing yet. The name and argument of the caller may be gone when the thread calls
    // this, so the parameter is copied in and the starter is held by its lasting address; only the
    // Program is held by reference.
    return [starter, &program, parameter](ProgramThread& thread) {
        return (*starter)(thread, program, parameter);
    };
}

bool ProcedureCatalog::start(const QString& name, Program& program, const QString& parameter)
{
    // An empty procedure tests as false, so an unknown name is caught here, before a thread
    // exists.
    ProgramThread::Procedure procedure = bind(name, program, parameter);
    if (!procedure)
        return false;
    // True says that the procedure was handed to a thread, not that its window has opened or
    // finished. A caller that has to wait for the end uses bind instead.
    ProgramThread::start(program.messages, program.dictionary, std::move(procedure));
    return true;
}
