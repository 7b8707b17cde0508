#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>

// The frame's procedure on the first thread: brings older data files up to
// date, shows the splash and the login, makes sure the company row exists,
// recounts the asset totals, then opens the frame and returns when it closes.
// A login that is not completed ends the program before the frame exists.
QCoro::Task<> Main(Program& program, ProgramThread& thread);
