#pragma once

#include "registers/common/RegisterList.h"

// The department select list, by name; its form is UpdateDepartment.
ListSpec SelectDepartmentsSpec();
// The select list of the sub-departments of one department (`depId`, fixed
// for the life of the window); its form is UpdateSub_Depts, and a new row
// belongs to `depId`. Department id 0 lists nothing: the key it reads leaves
// out rows without a department.
ListSpec SelectSubDepartmentsSpec(qint32 depId);

// Called with ThreadRequest 4; on completed the chosen row is in the
// Department or Sub_Depts record buffer.
QCoro::Task<> SelectDepartments(ProgramThread& thread, const Globals& globals);
QCoro::Task<> SelectSubDepartments(ProgramThread& thread, const Globals& globals, qint32 depId);
