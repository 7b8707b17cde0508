/*
 * Makes the standard buttons in two steps from one table: the first gives text and object name,
 * the second adds tip, shortcut, icon and left alignment. Both steps must be given the same kind,
 * or text and hot key come from different rows.
 */
#include "platform/windows/StandardButton.h"

#include "platform/windows/IconMap.h"

#include <QPushButton>

const StandardButton::Look& StandardButton::look(Kind kind)
{
    // Rows are indexed by Kind and must keep the enum's order: Change is 2 and picks the third
    // row, Alt+A.
    static const Look table[] = {
        {"&Select", "Select Record (Alt S)", QKeySequence(Qt::ALT | Qt::Key_S), "~Select.Ico"},
        {"&Insert", "Insert Record (Alt I)", QKeySequence(Qt::ALT | Qt::Key_I), "~Insert.Ico"},
        {"&Change", "Change Record (Alt A)", QKeySequence(Qt::ALT | Qt::Key_A), "~Change.Ico"},
        {"&Delete", "Delete Record (Alt D)", QKeySequence(Qt::ALT | Qt::Key_D), "~Delete.Ico"},
        {"&Close", "Close (Esc)", QKeySequence(Qt::Key_Escape), "~Close.Ico"},
        {"&OK", "Ok (Alt O)", QKeySequence(Qt::ALT | Qt::Key_O), "~OK.Ico"},
        {"&Cancel", "Cancel (Esc)", QKeySequence(Qt::Key_Escape), "~Cancel.Ico"},
        {"&Help", "", QKeySequence(Qt::ALT | Qt::Key_H), "~Help.Ico"},
    };
    return table[kind];
}

QPushButton* StandardButton::make(Kind kind, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(look(kind).text), parent);
    // The object name is the text without its mnemonic mark: "&Insert" becomes "Insert".
    button->setObjectName(QString::fromUtf8(look(kind).text).remove(QLatin1Char('&')));
    // Only the window's default button answers Enter; we choose it ourselves.
    button->setAutoDefault(false);
    return button;
}

// Call this after the last setText, which would set the shortcut from the mnemonic again.
void StandardButton::decorate(Kind kind, QPushButton* button)
{
    const Look& l = look(kind);
    button->setToolTip(QString::fromUtf8(l.tip));
    // The hot key replaces the mnemonic of the text (Change is Alt+A, not Alt+C).
    button->setShortcut(l.hotKey);
    button->setIcon(IconMap::icon(QString::fromUtf8(l.icon)));
    button->setStyleSheet(QStringLiteral("text-align: left;"));
}
