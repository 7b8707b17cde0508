#pragma once

#include <QScrollBar>

// The one vertical scroll bar of a list, standing for the whole file rather
// than the rows held in memory, so it means the same in a list of ten rows
// or of a million. In a list sorted by a text key its thumb stands for the
// leading character of the current row, stepping through the upper-case
// letters, and moving it asks for the first row at or after the letter.
// Otherwise its thumb stands for the share of the file before the current
// row; dragging it asks for the row at that share, and its arrows and page
// areas step the list by a row or a page.
class LetterScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    enum class Mode { Letters, Fraction };
    // The thumb's steps for the whole file in fraction mode.
    static constexpr int FractionSteps = 10000;

    explicit LetterScrollBar(QWidget* parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Places the thumb for a row whose locator text is `text` (letters), or
    // which has `fraction` of the file before it.
    void showText(const QString& text);
    void showFraction(double fraction);
    double fraction() const { return double(sliderPosition()) / FractionSteps; }
    static int letterOf(const QString& text);

signals:
    void letterChosen(QChar letter);
    void fractionChosen(double fraction);
    // An arrow (one row) or a page area (one page) was pressed.
    void stepped(int rows, bool page);

private:
    void onAction(int action);

    Mode m_mode = Mode::Letters;
};
