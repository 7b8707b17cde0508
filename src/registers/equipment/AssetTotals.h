#pragma once

#include "platform/storage/Status.h"

#include <QCoro/QCoroTask>

class ProgramThread;
struct Globals;

// Rebuilds every dbo_cod:TotalAmount from the registers: the class rows 1 and
// 2 from the computers' costs, each row named by a device's dbo_dev:CodeID
// from the devices' costs, the "PRN"/"PRN" row from the printers' costs, and
// 0 in every other row. Opens Code, Computers, Devices and Printers on the
// thread and leaves them open. A cost whose Code row is missing is dropped.
//
// The whole recount is one transaction on Code: another station's recount
// waits (on a timer, the event loop running) until this one has committed,
// so two stations starting together never add into each other's totals.
// Failed reads and writes inside the passes are passed over; the result is
// the failure to begin or commit the transaction, which the caller may ignore.
QCoro::Task<Status> RecalculateCodeTotals(ProgramThread& thread);

// How long a recount waits for another station's recount to commit.
inline constexpr int RecountWaitMs = 120000;

// GLO:Assets := the sum of dbo_cod:TotalAmount over every Code row. The
// thread must have Code open; nothing is cached, so what other threads and
// workstations wrote since the last call is counted.
void SumAssets(ProgramThread& thread, Globals& globals);
