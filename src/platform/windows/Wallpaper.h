#pragma once

#include <QString>

class QWidget;

// GLO:Wallpaper on a window: the picture drawn under its controls, with its
// prompts, strings, check boxes and radio buttons transparent over it.
class Wallpaper
{
public:
    // Nothing when `name` is blank (trailing blanks ignored) or cannot be read.
    static void apply(QWidget* window, const QString& name);
    static bool hasWallpaper(const QWidget* window);
};
