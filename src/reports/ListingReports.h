#pragma once

#include "reports/ListingReportDescription.h"
#include "reports/ReportServices.h"

#include <QCoro/QCoroTask>
#include <QString>

class ProgramThread;

// The nine listing reports. Each runs on the thread it is given and returns
// when its preview has closed (at once when the run was cancelled or found
// no rows), with the preview's result in ThreadResponse.
QCoro::Task<> PrintStaff(ProgramThread& thread, ReportServices services);
// Every computer of every class, under the heading given (a class's name).
QCoro::Task<> ReportComputers(ProgramThread& thread, ReportServices services, QString heading);
QCoro::Task<> ReportDevices(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportDepartments(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportLocations(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportBuildings(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportControlCodes(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportUsers(ProgramThread& thread, ReportServices services);
QCoro::Task<> ReportPrinters(ProgramThread& thread, ReportServices services);

// What each report configures, for the procedures above and their tests.
namespace ListingReportDescriptions {
ListingReportDescription staff();
ListingReportDescription computers(const QString& heading);
ListingReportDescription devices();
ListingReportDescription departments();
ListingReportDescription locations();
ListingReportDescription buildings();
ListingReportDescription controlCodes();
ListingReportDescription users();
ListingReportDescription printers();
} // namespace ListingReportDescriptions
