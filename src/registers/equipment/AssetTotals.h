#pragma once

#include "data/Layouts.h"
#include "platform/storage/Filter.h"
#include "platform/storage/Status.h"

#include <QCoro/QCoroTask>

class ProgramThread;
class QObject;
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
// The recount is all or nothing: a read or write that fails in any pass, or
// a transaction that cannot begin or commit, rolls it back, so the totals
// stay as they were stored, and shows "Asset Totals Not Recounted" with the
// file and the error. The result is that failure, already shown, which the
// caller may ignore.
QCoro::Task<Status> RecalculateCodeTotals(ProgramThread& thread);

// How long a recount waits for another station's recount to commit.
inline constexpr int RecountWaitMs = 120000;

// Where a register's total is kept: the records of `file` that `counted`
// lets through add up their `cost` into dbo_cod:TotalAmount of the Code row
// that `row` finds (the first in the order of `rowKey`).
struct CodeTotal
{
    FileId file{};
    FieldRef cost;
    Filter counted{};
    KeyRef rowKey;
    Filter row{};
};

// The totals the browses write back: a class of computers, a device type (by
// its Code row's id), and the printers on the "PRN"/"PRN" row.
CodeTotal computersTotal(qint64 classId);
CodeTotal devicesTotal(qint64 typeId);
CodeTotal printersTotal();

// Writes a register's total into its Code row, counted at the moment of
// writing: the count (one aggregate query) and the write are one transaction
// over the register and Code, so no change of a cost can fall between them,
// and a browse that has been open for long never puts back an older sum than
// the one another station wrote since. Waits on a timer for other stations'
// writes. The thread must have both files open; a missing row takes nothing
// (RecordNotFound).
QCoro::Task<Status> WriteCodeTotal(ProgramThread& thread, CodeTotal total);

// GLO:Assets := the sum of dbo_cod:TotalAmount over every Code row. The
// thread must have Code open; nothing is cached, so what other threads and
// workstations wrote since the last call is counted. A sum that another
// station's commit holds up waits for it (on a timer, the event loop
// running) as a read waits; one still held up after that keeps the last
// total, without a message. `owner`, when given, stands for the window the
// sum is for and its open of Code: once it is gone the file is not touched
// again and GLO:Assets is left as it is.
QCoro::Task<> SumAssets(ProgramThread& thread, Globals& globals, QObject* owner = nullptr);
