/*
 * Wraps the program's main coroutine in setup and teardown: report folders, matcher and settings
 * are made ready before the co_await, and the settings are written and released after it.
 */
#include "shell/ProgramMain.h"

#include "platform/reporting/ReportFolder.h"

#include <QDir>

QCoro::Task<int> ProgramMain(Program& program, ProgramThread& firstThread, MainProcedure main)
{
    // Report pages hold staff names and addresses: none outlives its program.
    ReportFolder::removeAtSignals();
    ReportFolder::removeLeftovers(QDir::tempPath());
    program.fuzzy.init();
    program.fuzzy.setOptions(true, false);
    program.settings = std::make_unique<QSettings>(Program::settingsPath(), QSettings::IniFormat);

    const bool dragWasOn = program.dragSetting.isOn();
    // Dragging found off is left alone here and after main, so the user's own choice survives.
    if (dragWasOn)
        program.dragSetting.set(false);

    co_await main(program, firstThread);

    program.settings->sync();
    if (dragWasOn)
        program.dragSetting.set(true);
    program.settings.reset();
    program.fuzzy.kill();
    co_return 0;
}
