#pragma once

class QWidget;

// The window's resizer: a window can grow in any direction but never below
// the size it opened with. Strategy 1 lets only lists and multi-line boxes
// grow; strategy 2 also widens the single-line entries and drop lists.
// Buttons keep their size under both.
class Resizer
{
public:
    static void apply(QWidget* window, int strategy);
};
