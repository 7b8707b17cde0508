#include "shell/Program.h"

#include <QDir>

static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
}

Program::Program(MessageBoxes& boxes, DragFullWindows& drag) : messages(boxes), dragSetting(drag)
{
    // A static library's resources are not registered by themselves.
    static const bool once = (registerShellResources(), true);
    Q_UNUSED(once);
}

QString Program::settingsPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("Velmora.INI"));
}

QString Program::HelpPageAddress()
{
    return QStringLiteral("https://www.example.com/itquorvin/help/");
}
