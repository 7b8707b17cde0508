/*
 * Describes the select lists of departments and of sub-departments as data and runs them through
 * runList. Each description also names the form that the list opens on a row. The sub-department
 * list is bound to one department: the same id limits its rows and is passed on to its form.
 */
#include "registers/organisation/DepartmentSelects.h"

#include "registers/organisation/DepartmentForms.h"
#include "registers/organisation/UpdateSub_DeptsForm.h"

ListSpec SelectDepartmentsSpec()
{
    return {
        .procedure = QStringLiteral("SelectDepartments"),
        .title = QStringLiteral("Department"),
        .file = FileId::Department,
        .columns = {{QStringLiteral("Department ID"), dbo_dep::DepartmentID, QStringLiteral("@n03"),
                     0, Qt::AlignRight},
                    {QStringLiteral("Department"), dbo_dep::Department, QStringLiteral("@s35"),
                     80}},
        .orders = {{QStringLiteral("Department"), dbo_dep::KeyDepartment, dbo_dep::Department}},
        .form = [](RegisterList&, int) { return formOf(UpdateDepartmentSpec()); },
    };
}

// The filter and the form must use the same id. With depId 5 the list shows the rows whose
// DepartmentID is 5, and its form is opened for department 5 as well; with differing ids, a row
// just added would not pass the filter. The lambdas hold the id by value, since they run after
// this function has returned.
ListSpec SelectSubDepartmentsSpec(qint32 depId)
{
    return {
        .procedure = QStringLiteral("SelectSubDepartments"),
        .title = QStringLiteral("Sub Departments"),
        .file = FileId::Sub_Depts,
        .columns = {{QStringLiteral("Sub Dept ID"), dbo_sub::SubDeptID, QStringLiteral("@n-14"), 0,
                     Qt::AlignRight},
                    {QStringLiteral("Department ID"), dbo_sub::DepartmentID, QStringLiteral("@n03"),
                     0, Qt::AlignRight},
                    {QStringLiteral("Sub Department"), dbo_sub::Sub_Department,
                     QStringLiteral("@s20"), 80}},
        .orders = {{QStringLiteral("Sub Department"), dbo_sub::KeyDepartmentID,
                    dbo_sub::DepartmentID, false}},
        .filter = [depId](RegisterList&) { return Filter::equal(dbo_sub::DepartmentID, depId); },
        .headerSort = true,
        .form =
            [depId](RegisterList&, int) {
                // Stored as a RegisterProcedure first, so that the outer lambda returns that type
                // and not the inner lambda's own. The id is copied in again, because the procedure
                // is called later, with the thread it is to run on.
                RegisterProcedure form = [depId](ProgramThread& t, const Globals& g) {
                    return UpdateSub_Depts(t, g, depId);
                };
                return form;
            },
    };
}

QCoro::Task<> SelectDepartments(ProgramThread& thread, const Globals& globals)
{
    ListSpec spec = SelectDepartmentsSpec();
    co_await runList(thread, globals, std::move(spec));
}

QCoro::Task<> SelectSubDepartments(ProgramThread& thread, const Globals& globals, qint32 depId)
{
    ListSpec spec = SelectSubDepartmentsSpec(depId);
    co_await runList(thread, globals, std::move(spec));
}
