/*
 * Runs a procedure as a coroutine that owns its program thread object and outlives the call that
 * started it.
 */
#include "shell/StartProcedure.h"

#include "shell/Program.h"

namespace {

// Procedure and thread are taken by value, since the caller's own are gone once the procedure
// first suspends.
QCoro::Task<> runOnThread(Program& program, FrameLinks::Procedure procedure,
                          std::unique_ptr<ProgramThread> thread)
{
    co_await procedure(program, *thread);
}

} // namespace

int startProcedure(Program& program, const FrameLinks::Procedure& procedure)
{
    auto thread = std::make_unique<ProgramThread>(program.messages, program.dictionary);
    // Read before the move, which leaves the local pointer null.
    const int number = thread->number();
    runOnThread(program, procedure, std::move(thread));
    return number;
}
