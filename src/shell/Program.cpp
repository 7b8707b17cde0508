#include "shell/Program.h"

#include <QDir>

QString Program::settingsPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("Velmora.INI"));
}

QString Program::HelpPageAddress()
{
    return QStringLiteral("https://www.example.com/itquorvin/help/");
}
