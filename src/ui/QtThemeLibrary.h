#pragma once

#include "ui/ThemeLibrary.h"

// The visual styles drawn with the toolkit's painter: the theme's one-pixel
// frame of entries and its drop and spin buttons, each in its state.
class QtThemeLibrary : public ThemeLibrary
{
public:
    // The theme classes the library knows; their handles are 1, 2 and 3.
    enum Class : int { Edit = 1, Combobox = 2, Spin = 3 };

    Theme openTheme(QWidget* control, const QString& className) override;
    void closeTheme(Theme theme) override;
    void drawPart(Theme theme, QPainter& painter, int part, int state, const QRect& rect) override;
    void drawParentBackground(QWidget* control, QPainter& painter, const QRect& rect) override;

private:
    static void drawButton(QPainter& painter, const QRect& rect, int state, bool up, bool down);
};
