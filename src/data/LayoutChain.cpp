/*
 * Walks a record up its file's layouts, one step per version. Each step owns the record it fills,
 * and raise() hands that record to the next step. raised() is therefore meaningful only after
 * raise() has succeeded.
 */
#include "data/LayoutChain.h"

// Needs an older version: with fromVersion at the newest there is no step, and from() and raised()
// would read empty vectors.
LayoutChain::LayoutChain(FileId file, int fromVersion)
{
    const int last = layoutVersions(file);
    for (int v = fromVersion; v < last; ++v) {
        LayoutStep step(layoutVersion(file, v), layoutVersion(file, v + 1));
        // The control-codes right of the second layout was the keyboards flag of the first.
        if (file == FileId::SystemLevels && v == 1)
            step.take(QStringLiteral("ControlCodes"), QStringLiteral("Keyboards"));
        m_steps.push_back(step);
        m_records.push_back(std::make_unique<Record>(layoutVersion(file, v + 1)));
    }
}

const FileLayout& LayoutChain::from() const
{
    return m_steps.front().from();
}

Record& LayoutChain::raised()
{
    return *m_records.back();
}

Status LayoutChain::raise(const Record& old)
{
    const Record* current = &old;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (Status s = m_steps[i].apply(*current, *m_records[i]); !s)
            return s;
        current = m_records[i].get();
    }
    return {};
}
