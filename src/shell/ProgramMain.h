#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>
#include <functional>

// The frame's procedure, run on the first thread until the frame closes.
using MainProcedure = std::function<QCoro::Task<>(Program&, ProgramThread&)>;

// The program body on the first thread: sets up the fuzzy matcher and the
// settings file, switches off full-window dragging while the program runs,
// runs Main, and puts everything back. A fatal message or a cancelled login
// ends the process inside Main, so the dragging setting then stays off.
QCoro::Task<int> ProgramMain(Program& program, ProgramThread& firstThread, MainProcedure main);
