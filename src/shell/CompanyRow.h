#pragma once

#include "platform/threads/ProgramThread.h"

#include <QCoro/QCoroTask>

// Opens Config through the thread's relation manager and fetches the one
// company row (Con:SystemConfigID 1) into the thread's buffer; without a row
// the buffer keeps what it held, blank on a new thread. False when the file
// cannot be opened (its file manager has said why); the caller closes it.
QCoro::Task<bool> openCompanyRow(ProgramThread& thread);
