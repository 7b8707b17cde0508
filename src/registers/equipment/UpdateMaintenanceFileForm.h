#pragma once

#include "registers/common/RegisterForm.h"

// The form on one MaintenanceFile row: date, description and cost. It sets
// no owner id: a caller that inserts through it primes the row's owner first.
FormSpec UpdateMaintenanceFileSpec();

// Called with ThreadRequest 1, 2, 3 or 6; checks no right.
QCoro::Task<> UpdateMaintenanceFile(ProgramThread& thread, const Globals& globals);
