#pragma once

#include <QSize>

class QFont;
class QWidget;

// Window sizes as the program gives them, in dialog units of the window's
// font: a horizontal unit is a quarter of the average character width, a
// vertical unit an eighth of the character height.
class DialogUnits
{
public:
    static int x(const QFont& font, int units);
    static int y(const QFont& font, int units);
    static QSize size(const QFont& font, int width, int height);
    static QSize size(const QWidget* widget, int width, int height);
};
