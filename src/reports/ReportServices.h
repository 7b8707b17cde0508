#pragma once

#include "platform/threads/ProgramThread.h"
#include "platform/values/Clock.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

// The finished pages of a report run, as the preview step receives them.
struct ReportPages
{
    QStringList pages;
    QString title;
    bool landscape = false;
};

// What a report procedure takes from the process around it: the clock of its
// date and time stamps, the wallpaper of its windows, the settings file of
// the library preview and the preview step itself. The preview step returns
// 1 when the pages were printed and 2 otherwise; it is the program's own
// previewer unless a caller (a test) replaces it.
struct ReportServices
{
    using Preview = std::function<QCoro::Task<quint8>(ProgramThread&, const ReportPages&)>;

    const Clock* clock = nullptr;
    QString wallpaper;
    QString settingsPath;
    Preview preview;
    // Where the engine writes the page files; the system's temporary folder
    // when empty.
    QString pagesIn;
};
