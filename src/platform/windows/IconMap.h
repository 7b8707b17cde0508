#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// The icons and pictures the program names ("~Insert.Ico", "blueback.jpg"
// ...): icons resolve to names of the installed freedesktop icon theme, the
// window icon and pictures come from our own resources.
class IconMap
{
public:
    // The theme name an icon name of the program stands for, empty when unknown.
    static QString themeName(const QString& programName);
    static QIcon icon(const QString& programName);
    // A picture of our resources by its program name, or the name as a file.
    static QString picturePath(const QString& name);
    // The program-wide default window icon "~IT-Quorvin.ico"; `window`
    // keeps an icon of its own.
    static void applyWindowIcon(QWidget* window);
    static QIcon windowIcon();
    // Registers the resources of this library (a static library's resources
    // are not registered by themselves).
    static void ensureResources();
};
