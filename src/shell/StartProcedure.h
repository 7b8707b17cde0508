#pragma once

#include "shell/FrameLinks.h"

// Starts a procedure on a new program thread and returns that thread's
// number at once; the thread ends when the procedure returns.
int startProcedure(Program& program, const FrameLinks::Procedure& procedure);
