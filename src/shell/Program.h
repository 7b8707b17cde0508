#pragma once

#include "data/Globals.h"
#include "platform/files/MessageBoxes.h"
#include "platform/threads/ProgramThread.h"
#include "platform/values/FuzzyMatcher.h"
#include "platform/windows/DragFullWindows.h"

#include <QSettings>
#include <memory>

// The process-wide objects, built once when the process starts and shared by
// every program thread.
struct Program
{
    Program(MessageBoxes& boxes, DragFullWindows& drag) : messages(boxes), dragSetting(drag) {}

    MessageBoxes& messages;
    DragFullWindows& dragSetting;
    Globals globals;
    FuzzyMatcher fuzzy;
    // The settings-file manager, open between ProgramMain's steps 2 and 7.
    std::unique_ptr<QSettings> settings;
    ProgramThread::DictionaryFactory dictionary;

    // "Velmora.INI" in the current directory.
    static QString settingsPath();
};
