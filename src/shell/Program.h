#pragma once

#include "data/Globals.h"
#include "platform/files/MessageBoxes.h"
#include "platform/threads/ProgramThread.h"
#include "platform/values/FuzzyMatcher.h"
#include "platform/values/SystemClock.h"
#include "platform/windows/DragFullWindows.h"

#include <QSettings>
#include <cstdlib>
#include <functional>
#include <memory>

// The process-wide objects, built once when the process starts and shared by
// every program thread.
struct Program
{
    // Also registers the shell's pictures, once per process.
    Program(MessageBoxes& boxes, DragFullWindows& drag);

    MessageBoxes& messages;
    DragFullWindows& dragSetting;
    Globals globals;
    FuzzyMatcher fuzzy;
    // The settings-file manager, open between ProgramMain's steps 2 and 7.
    std::unique_ptr<QSettings> settings;
    ProgramThread::DictionaryFactory dictionary;
    // The program's one clock: the frame's status bar reads it, and it is
    // handed to the report engine wherever a report is started.
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    // Ends the process at once with the exit code (the login's cancel), without
    // coming back to ProgramMain. Tests replace it to observe the end.
    std::function<void(int)> endProgram = [](int code) { std::exit(code); };
    // The thread number of the side panel, set when the frame's window opens.
    int SidePanelThread = 0;
    // The first thread's number while Main runs: the frame keeps its files
    // open on it, which a restore closes and the frame opens again.
    int FrameThread = 0;

    // "Velmora.INI" in the current directory.
    static QString settingsPath();
    // The address of the help pages that the frame's Help item opens.
    static QString HelpPageAddress();
};
