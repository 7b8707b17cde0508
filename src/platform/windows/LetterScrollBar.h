#pragma once

#include <QScrollBar>

// The scroll bar of a list sorted by a text key: its thumb stands for the
// leading character of the current row, stepping through the upper-case
// letters, so it means the same in a list of ten rows or of a million.
// Moving it asks for the first row at or after the letter.
class LetterScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit LetterScrollBar(QWidget* parent = nullptr);

    // Places the thumb for a row whose locator text is `text`.
    void showText(const QString& text);
    static int letterOf(const QString& text);

signals:
    void letterChosen(QChar letter);
};
