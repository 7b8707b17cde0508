#pragma once

#include "registers/common/RegisterForm.h"

// The department form: its id (editable; a changed id is carried into its
// sub-departments, an id another department has is refused as a duplicate)
// and its name.
FormSpec UpdateDepartmentSpec();
// The sub-department form of the departments window: only the name; a new
// sub-department belongs to `departmentId`, the highlighted department.
FormSpec UpdateSubDepartmentSpec(qint32 departmentId);

// Called with ThreadRequest 1, 2, 3 or 6.
QCoro::Task<> UpdateDepartment(ProgramThread& thread, const Globals& globals);
QCoro::Task<> UpdateSubDepartment(ProgramThread& thread, const Globals& globals,
                                  qint32 departmentId);
