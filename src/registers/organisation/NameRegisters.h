#pragma once

#include "registers/common/RegisterForm.h"
#include "registers/common/RegisterList.h"

// The buildings and the locations: two small lists of names, each with a
// browse started on a thread of its own, a form, and a select list that the
// staff form calls. Both are made from one description that names what
// differs between them; neither checks a right, and no other record points
// at them by id (staff, printers and devices keep a copy of the name).

// The descriptions, also for tests.
ListSpec BuildingsSpec();
ListSpec SelectBuildingSpec();
FormSpec UpdateBuildingsSpec();
ListSpec LocationsSpec();
ListSpec selectLocationSpec();
FormSpec UpdateLocationSpec();

// Browses, started on a thread of their own.
QCoro::Task<> Buildings(ProgramThread& thread, const Globals& globals);
QCoro::Task<> Locations(ProgramThread& thread, const Globals& globals);
// Select lists, called with ThreadRequest 4; on completed the chosen row is
// in the Buildings or Location record buffer.
QCoro::Task<> SelectBuilding(ProgramThread& thread, const Globals& globals);
QCoro::Task<> selectLocation(ProgramThread& thread, const Globals& globals);
// Forms, called with ThreadRequest 1, 2, 3 or 6.
QCoro::Task<> UpdateBuildings(ProgramThread& thread, const Globals& globals);
QCoro::Task<> UpdateLocation(ProgramThread& thread, const Globals& globals);
