#pragma once

#include <QKeySequence>
#include <QString>

class QPushButton;
class QWidget;

// The buttons every browse, select list and form carries, with the text,
// tip, hot key and icon each is given.
class StandardButton
{
public:
    enum Kind { Select, Insert, Change, Delete, Close, Ok, Cancel, Help };

    struct Look
    {
        const char* text;
        const char* tip;
        QKeySequence hotKey;
        const char* icon;
    };

    static const Look& look(Kind kind);
    // A button with the kind's text only; DecorateWindow gives the rest.
    static QPushButton* make(Kind kind, QWidget* parent);
    // Tip, hot key and icon, drawn with icon and text at the left edge.
    static void decorate(Kind kind, QPushButton* button);
};
