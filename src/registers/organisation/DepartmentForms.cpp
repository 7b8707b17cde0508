/*
 * Describes the department form and the sub-department form as data and runs each through runForm.
 * The second is tied to its parent: the department id goes from the coroutine's parameter into the
 * description's prime step, which writes it into the record, because no entry on that form shows
 * it.
 */
#include "registers/organisation/DepartmentForms.h"

FormSpec UpdateDepartmentSpec()
{
    return {
        .procedure = QStringLiteral("UpdateDepartment"),
        .title = QStringLiteral("Department"),
        .file = FileId::Department,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Department ID:"), dbo_dep::DepartmentID,
                    QStringLiteral("@n03")},
                   {QStringLiteral("Department:"), dbo_dep::Department, QStringLiteral("@s35")}}}},
    };
}

// The prime step runs after this function has returned, so it holds the id by value. Opened with
// department 7, it sets DepartmentID to 7 in the row; without it a new row would lack its owner.
FormSpec UpdateSubDepartmentSpec(qint32 departmentId)
{
    return {
        .procedure = QStringLiteral("UpdateSubDepartment"),
        .title = QStringLiteral("Sub Departments"),
        .file = FileId::Sub_Depts,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Sub Department"), dbo_sub::Sub_Department,
                    QStringLiteral("@s20")}}}},
        .prime =
            [departmentId](RegisterForm& form) {
                // An id of a listed department always fits its field.
                form.record().setNumber(dbo_sub::DepartmentID, departmentId).ignore();
            },
    };
}

QCoro::Task<> UpdateDepartment(ProgramThread& thread, const Globals& globals)
{
    FormSpec spec = UpdateDepartmentSpec();
    co_await runForm(thread, globals, std::move(spec));
}

QCoro::Task<> UpdateSubDepartment(ProgramThread& thread, const Globals& globals,
                                  qint32 departmentId)
{
    FormSpec spec = UpdateSubDepartmentSpec(departmentId);
    co_await runForm(thread, globals, std::move(spec));
}
