#pragma once

#include <QIcon>
#include <QString>

// The icon a program icon name ("~OK.Ico", "PC.ico" ...) stands for: the
// frame's own icon from the resources, every other one from the installed
// icon theme.
QIcon shellIcon(const QString& programName);

// Registers the pictures and icons of the shell's resources; every window
// that shows one calls it first.
void ensureShellResources();
