#include "platform/windows/LetterScrollBar.h"

LetterScrollBar::LetterScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setRange(0, 25);
    setPageStep(1);
    setSingleStep(1);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        emit letterChosen(QChar(u'A' + sliderPosition()));
    });
}

int LetterScrollBar::letterOf(const QString& text)
{
    const QChar c = text.trimmed().isEmpty() ? QChar(u' ') : text.trimmed().at(0).toUpper();
    if (c < QChar(u'A'))
        return 0;
    if (c > QChar(u'Z'))
        return 25;
    return c.unicode() - u'A';
}

void LetterScrollBar::showText(const QString& text)
{
    setValue(letterOf(text));
}
