#include "shell/ProcedureCatalog.h"

#include "registers/equipment/ComputerWindows.h"
#include "registers/equipment/DevicesBrowse.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "shell/About.h"
#include "shell/Introduction.h"
#include "shell/Program.h"
#include "shell/WebBrowserWindow.h"

#include <map>

namespace {

// One row per procedure, by its name in the program.
const std::map<QString, ProcedureCatalog::Starter>& catalog()
{
    static const std::map<QString, ProcedureCatalog::Starter> table = {
        {QStringLiteral("About"),
         [](ProgramThread& thread, Program& program, QString) { return About(program, thread); }},
        {QStringLiteral("BrowseDevices"),
         [](ProgramThread& thread, Program& program, QString) {
             return BrowseDevices(thread, program.globals);
         }},
        // The class's dbo_cod:CodeID: 1 computers (when none is given), 2 servers.
        {QStringLiteral("Computers"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             const qint32 classId = parameter.trimmed().isEmpty() ? 1 : parameter.toInt();
             return ComputersOfClass(thread, program.globals, classId);
         }},
        {QStringLiteral("Controls_Codes"),
         [](ProgramThread& thread, Program& program, QString) {
             return Controls_Codes(thread, program.globals);
         }},
        {QStringLiteral("Introduction"), [](ProgramThread& thread, Program& program,
                                            QString) { return Introduction(program, thread); }},
        {QStringLiteral("SelectDevices"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             return SelectDevices(thread, program.globals, parameter);
         }},
        // The address to show first.
        {QStringLiteral("WebBrowserWindow"),
         [](ProgramThread& thread, Program& program, QString parameter) {
             return WebBrowserWindowProcedure(program, thread, parameter);
         }},
    };
    return table;
}

} // namespace

const ProcedureCatalog::Starter* ProcedureCatalog::find(const QString& name)
{
    const auto& table = catalog();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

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
    return [starter, &program, parameter](ProgramThread& thread) {
        return (*starter)(thread, program, parameter);
    };
}

bool ProcedureCatalog::start(const QString& name, Program& program, const QString& parameter)
{
    ProgramThread::Procedure procedure = bind(name, program, parameter);
    if (!procedure)
        return false;
    ProgramThread::start(program.messages, program.dictionary, std::move(procedure));
    return true;
}
