#pragma once

#include <QSize>

class QWidget;

// The resizer's strategies by their numbers: 1 lets only lists and
// multi-line boxes grow; 2 also widens the single-line entries and drop lists.
enum class ResizeStrategy : int { Lists = 1, ListsAndEntries = 2 };

// The window's resizer: a window can grow in any direction but never below
// the size it opened with. Buttons keep their size under both strategies.
class Resizer
{
public:
    // `opening`, in dialog units, when valid: the window opens at least that
    // large, and that is the least it keeps.
    static void apply(QWidget* window, ResizeStrategy strategy, QSize opening = {});

    // The size a window opens with, alone on the desktop or inside a
    // workspace alike: what its layout would like, within two thirds of the
    // screen, never less than its layout needs nor than `opening` (dialog
    // units, when valid).
    static QSize openingSize(const QWidget* window, QSize opening = {});
};
