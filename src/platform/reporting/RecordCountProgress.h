#pragma once

#include "platform/reporting/ProgressSource.h"
#include "platform/reporting/RowSource.h"

// Progress as the share of the source's record count read so far; without a
// count it stays at 0 until the end.
class RecordCountProgress : public ProgressSource
{
public:
    explicit RecordCountProgress(const RowSource& source) : m_source(source) {}
    void reset() override { m_total = m_source.recordCount().value_or(0); }
    int percent(qint64 rowsRead) const override
    {
        if (m_total <= 0)
            return 0;
        return int(std::min<qint64>(100, rowsRead * 100 / m_total));
    }

private:
    const RowSource& m_source;
    qint64 m_total = 0;
};
