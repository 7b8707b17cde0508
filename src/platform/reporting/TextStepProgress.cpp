/*
 * Turns the current sort value into a percentage by reading its first three characters as a
 * base-37 fraction and scaling that between the two limits.
 */
#include "platform/reporting/TextStepProgress.h"

#include <algorithm>

TextStepProgress::TextStepProgress(std::function<QString()> value) : m_value(std::move(value)) {}

void TextStepProgress::setLimits(const QString& low, const QString& high)
{
    m_low = place(low);
    m_high = place(high);
}

int TextStepProgress::percent(qint64) const
{
    // Equal or reversed limits give 0, which also avoids a division by zero.
    if (m_high <= m_low)
        return 0;
    // With the default limits "M" is step 23, and 23 / 37 gives 62.
    return std::clamp(int((place(m_value()) - m_low) * 100 / (m_high - m_low)), 0, 100);
}

// Blank and digits sort before the letters; 37 steps per character.
double TextStepProgress::place(const QString& text)
{
    double result = 0;
    double scale = 1.0 / 37;
    for (int i = 0; i < 3; ++i, scale /= 37) {
        int step = 0;
        // Characters past the end of a short text count as blank, step 0.
        if (i < text.size()) {
            const QChar c = text[i].toUpper();
            if (c >= u'0' && c <= u'9')
                step = 1 + (c.unicode() - u'0');
            else if (c >= u'A' && c <= u'Z')
                step = 11 + (c.unicode() - u'A');
            else if (c.unicode() > u'Z')
                step = 36;
        }
        result += step * scale;
    }
    return result;
}
