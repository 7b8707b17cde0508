#pragma once

#include "data/Globals.h"
#include "registers/common/RegisterDescription.h"

#include <QCoro/QCoroTask>

// The windows of the computers register, for the side panel and the staff
// form. Each runs on the caller's thread.

// The browse of one class: the Code row's description, code and id (1
// computers, 2 servers). Lists that class's computers with the staff joined,
// shows their cost total and, when it closes, writes the total into the
// class's Code row and GLO:TotalComputersValue.
QCoro::Task<> Computers(ProgramThread& thread, Globals& globals, QString classDescription,
                        QString classCode, qint32 classId);
// As the side panel starts it: fetches the Code row of `classId` on the
// thread and opens Computers for it.
QCoro::Task<> ComputersOfClass(ProgramThread& thread, Globals& globals, qint32 classId);

// The form on one computer, called with ThreadRequest 1, 2, 3 or 6 and the
// class of the browse that calls it.
QCoro::Task<> UpdateComputer(ProgramThread& thread, const Globals& globals,
                             QString classDescription, QString classCode, qint32 classId);

// The staff form's "View Computer": the computer in the thread's Computers
// buffer, changeable with the computers right (and the servers right for a
// server), read-only without it. `header` is shown above the pages (the
// staff form passes its class's description). The thread's Staff buffer is left
// exactly as it was.
QCoro::Task<> ViewingComputer(ProgramThread& thread, const Globals& globals, QString header,
                              QString classDescription = {}, qint32 classId = 1);

// Every computer and server, to pick one (ThreadRequest 4): on completed the
// whole record is in the thread's Computers buffer; it opens on the computer
// whose id that buffer holds. Nothing in it changes a computer.
QCoro::Task<> SelectComputers(ProgramThread& thread, const Globals& globals);

// The computers right of a class: dbo_usr_lvl:Computers, and for the server
// class (2) dbo_usr_lvl:Servers as well.
RightSpec computersRight(qint32 classId);
bool computersGranted(const Record& levels, qint64 classId);
