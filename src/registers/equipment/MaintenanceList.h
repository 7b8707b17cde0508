#pragma once

#include "registers/common/RegisterDescription.h"

// The maintenance history of one computer, printer or device, edited in place
// on a page of its owner's form. An owner form adds it with one line of its
// FormSpec:
//
//     .lists = {MaintenanceList(MaintenanceOwner::Computer, 1)},
//
// where 1 is the number of the form's tab (0 for the first) that the list
// stands on. The list then shows the owner's MaintenanceFile rows in the
// order of the owner's key, with the columns Date (with the calendar),
// Maintenance Description (with the "MTC" pick list of SelectControls_Codes),
// Performed By and Cost; Insert primes a row with the owner's id (the other
// owner ids and the maintenance code stay 0 and blank), every saved or deleted
// row is in the file at once, whatever the form's OK or Cancel does later, and
// after every fill the exact sum of the costs goes into the owner's
// TotalMaintenance in the form's record (written when the form is saved;
// Cancel keeps the stored total). In a view the list shows its rows and
// changes none. RegisterForm::list(n) gives the list of the n-th entry.
enum class MaintenanceOwner { Printer, Computer, ComputerView, Device };

InPlaceListSpec MaintenanceList(MaintenanceOwner owner, int tab);
