#pragma once

#include "platform/storage/Status.h"

class ProgramThread;
struct Globals;

// Rebuilds every dbo_cod:TotalAmount from the registers: the class rows 1 and
// 2 from the computers' costs, each row named by a device's dbo_dev:CodeID
// from the devices' costs, the "PRN"/"PRN" row from the printers' costs, and
// 0 in every other row. Opens Code, Computers, Devices and Printers on the
// thread and leaves them open. A cost whose Code row is missing is dropped.
// A failed open, read or write does not stop the passes; the first one is
// the result.
Status RecalculateCodeTotals(ProgramThread& thread);

// GLO:Assets := the sum of dbo_cod:TotalAmount over every Code row. The
// thread must have Code open; nothing is cached, so what other threads and
// workstations wrote since the last call is counted.
void SumAssets(ProgramThread& thread, Globals& globals);
