#pragma once

#include "platform/reporting/ProgressSource.h"

#include <QString>
#include <functional>

// Progress as the alphabetic place of the current value of a text sort
// field: its first letters read as a number between the limits of the pass
// (by default the whole alphabet, blank to "ZZZ"), case ignored.
class TextStepProgress : public ProgressSource
{
public:
    explicit TextStepProgress(std::function<QString()> value);
    void setLimits(const QString& low, const QString& high);
    int percent(qint64) const override;

    // The first three characters as a fraction of the alphabet in [0, 1).
    static double place(const QString& text);

private:
    std::function<QString()> m_value;
    double m_low = 0;
    double m_high = 1;
};
