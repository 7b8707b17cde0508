/*
 * Turns the user's actions on the scroll bar into requests for a letter, a fraction of the file or
 * a step, and leaves the scrolling to whoever receives the signals. The receiver reports the row
 * it reached through showText() or showFraction(), which place the thumb with signals blocked, so
 * the answer does not come back as a new request.
 */
#include "platform/windows/LetterScrollBar.h"

#include <algorithm>
#include <cmath>

LetterScrollBar::LetterScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMode(Mode::Letters);
    connect(this, &QAbstractSlider::actionTriggered, this, &LetterScrollBar::onAction);
    // A drag asks for its row once, where the thumb is let go.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        if (m_mode == Mode::Fraction)
            emit fractionChosen(fraction());
    });
}

void LetterScrollBar::setMode(Mode mode)
{
    m_mode = mode;
    // A new range can clamp the value, which would otherwise be signalled as a change.
    const QSignalBlocker quiet(this);
    if (mode == Mode::Letters) {
        setRange(0, 25);
        setPageStep(1);
        setSingleStep(1);
    } else {
        setRange(0, FractionSteps);
        setPageStep(FractionSteps / 50);
        setSingleStep(1);
    }
}

void LetterScrollBar::onAction(int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    if (m_mode == Mode::Letters) {
        // During actionTriggered the slider position is already the new one while value() is still
        // the old: position 2 asks for 'C'.
        emit letterChosen(QChar(u'A' + sliderPosition()));
        return;
    }
    // The slider would move the thumb by its own steps; the list decides
    // where the thumb goes once it has moved.
    const int before = value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub: {
        const bool add = action == QAbstractSlider::SliderSingleStepAdd ||
                         action == QAbstractSlider::SliderPageStepAdd;
        const bool page = action == QAbstractSlider::SliderPageStepAdd ||
                          action == QAbstractSlider::SliderPageStepSub;
        // Qt takes the slider position as the new value after this slot, so putting it back keeps
        // the thumb still.
        setSliderPosition(before);
        emit stepped(add ? 1 : -1, page);
        return;
    }
    case QAbstractSlider::SliderToMinimum:
        emit fractionChosen(0);
        return;
    case QAbstractSlider::SliderToMaximum:
        emit fractionChosen(1);
        return;
    case QAbstractSlider::SliderMove:
        if (!isSliderDown()) // a move without a drag (the keyboard or a program)
            emit fractionChosen(fraction());
        return;
    default:
        return;
    }
}

int LetterScrollBar::letterOf(const QString& text)
{
    // Empty text counts as a space and, like digits, gives 0; a character beyond 'Z', such as an
    // accented capital, gives 25.
    const QChar c = text.trimmed().isEmpty() ? QChar(u' ') : text.trimmed().at(0).toUpper();
    if (c < QChar(u'A'))
        return 0;
    if (c > QChar(u'Z'))
        return 25;
    return c.unicode() - u'A';
}

void LetterScrollBar::showText(const QString& text)
{
    const QSignalBlocker quiet(this);
    setValue(letterOf(text));
}

void LetterScrollBar::showFraction(double fraction)
{
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * FractionSteps)));
}
