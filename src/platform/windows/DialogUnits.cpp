/*
 * Converts dialog units to pixels, rounded to the nearest.
 */
#include "platform/windows/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

int DialogUnits::x(const QFont& font, int units)
{
    // With an average width of 7, 10 units give (70 + 2) / 4 = 18.
    return (units * QFontMetrics(font).averageCharWidth() + 2) / 4;
}

int DialogUnits::y(const QFont& font, int units)
{
    return (units * QFontMetrics(font).height() + 4) / 8;
}

QSize DialogUnits::size(const QFont& font, int width, int height)
{
    return {x(font, width), y(font, height)};
}

QSize DialogUnits::size(const QWidget* widget, int width, int height)
{
    return size(widget->font(), width, height);
}
