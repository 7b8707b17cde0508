#pragma once

#include "platform/threads/ProgramThread.h"

#include <QString>
#include <QStringList>
#include <functional>

struct Program;

// Every window procedure that can be started by its name: the side panel's
// tasks, the frame's buttons and the development command all go through it,
// so a register is wired in one place. `parameter` is the procedure's one
// argument where it has one (the class of `Computers`), empty otherwise.
class ProcedureCatalog
{
public:
    using Starter =
        std::function<QCoro::Task<>(ProgramThread& thread, Program& program, QString parameter)>;

    // The starter of `name`, nullptr when no procedure of that name is built.
    static const Starter* find(const QString& name);
    static QStringList names();

    // START: runs the procedure on a thread of its own; false when unknown.
    static bool start(const QString& name, Program& program, const QString& parameter = {});
    // The procedure of `name` as a procedure of the given thread, for a
    // direct call that waits; an empty procedure when unknown.
    static ProgramThread::Procedure bind(const QString& name, Program& program,
                                         const QString& parameter = {});
};
