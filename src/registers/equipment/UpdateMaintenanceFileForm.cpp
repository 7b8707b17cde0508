/*
 * Describes the entry form for one MaintenanceFile row as data, on a single page, and leaves all
 * behaviour to the shared runForm. UpdateMaintenanceFile builds the description afresh on each
 * call, moves it in and finishes when the runner does.
 */
#include "registers/equipment/UpdateMaintenanceFileForm.h"

FormSpec UpdateMaintenanceFileSpec()
{
    return {
        .procedure = QStringLiteral("UpdateMaintenanceFile"),
        .title = QStringLiteral("Maintenance File"),
        .file = FileId::MaintenanceFile,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Date:"), Mfile::Date, QStringLiteral("@D02")},
                   {QStringLiteral("Description:"), Mfile::Description, QStringLiteral("@s255")},
                   {QStringLiteral("Cost:"), Mfile::Cost, QStringLiteral("@N$-10.2")}}}},
    };
}

QCoro::Task<> UpdateMaintenanceFile(ProgramThread& thread, const Globals& globals)
{
    FormSpec spec = UpdateMaintenanceFileSpec();
    co_await runForm(thread, globals, std::move(spec));
}
