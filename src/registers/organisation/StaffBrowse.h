#pragma once

#include "registers/common/RegisterList.h"
#include "registers/organisation/StaffCalls.h"

// The staff browse: every member with the description and model of the
// assigned computer, thirteen sort tabs (the first lists every member, the
// others only those with a value in their key's field, five in file order),
// header sort, row icons by department, alternating row colours and, on the
// first tab, Print. Without dbo_usr_lvl:Staff there is no Insert or Delete,
// and Change opens the form read-only.
ListSpec StaffSpec(const StaffCalls& calls);

// The row icon of a member of `department`: 3 ("~dude4.ico") for
// "Development", 2 ("~dude5.ico") for "PJV" and "PJW", 1 ("~dude2.ico") for
// every other department.
int StaffRowIcon(const QString& department);

// Started on a thread of its own.
QCoro::Task<> Staff(ProgramThread& thread, const Globals& globals, StaffCalls calls);
