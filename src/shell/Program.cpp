#include "shell/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
}

Program::Program(MessageBoxes& boxes, DragFullWindows& drag) : messages(boxes), dragSetting(drag)
{
    // A static library's resources are not registered by themselves.
    [[maybe_unused]] static const bool once = (registerShellResources(), true);
}

QString Program::settingsPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("Velmora.INI"));
}

QString Program::HelpPageAddress()
{
    // "[Browser] HelpPageAddress" of the settings file; else the help pages
    // installed beside the program; else those on the web.
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    const QString set =
        settings.value(QStringLiteral("Browser/HelpPageAddress")).toString().left(1023).trimmed();
    if (!set.isEmpty())
        return set;
    const QString shipped = QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(shipped))
        return shipped;
    return QStringLiteral("https://www.example.com/itquorvin/help/");
}
