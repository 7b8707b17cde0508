#pragma once

#include "platform/reporting/ProgressSource.h"

#include <algorithm>
#include <functional>

// Progress as the place of the current value of a numeric sort field
// between the lowest and highest value of the pass.
class NumericStepProgress : public ProgressSource
{
public:
    explicit NumericStepProgress(std::function<double()> value) : m_value(std::move(value)) {}
    void setLimits(double low, double high)
    {
        m_low = low;
        m_high = high;
    }
    int percent(qint64) const override
    {
        if (m_high <= m_low)
            return 0;
        return std::clamp(int((m_value() - m_low) * 100 / (m_high - m_low)), 0, 100);
    }

private:
    std::function<double()> m_value;
    double m_low = 0;
    double m_high = 0;
};
