/*
 * Rates how much of a trimmed text a trimmed pattern covers: equal texts give 100, and a part
 * gives 99 times its share of the length, so at most 99.
 */
#include "platform/values/FuzzyMatcher.h"

#include <QRegularExpression>

void FuzzyMatcher::setOptions(bool ignoreCase, bool wordOnly)
{
    m_ignoreCase = ignoreCase;
    m_wordOnly = wordOnly;
}

int FuzzyMatcher::match(const QString& text, const QString& pattern) const
{
    const QString t = text.trimmed();
    const QString p = pattern.trimmed();
    if (p.isEmpty() || t.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (t.compare(p, cs) == 0)
        return 100;
    if (m_wordOnly) {
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(p)),
                                      m_ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                   : QRegularExpression::NoPatternOption);
        return word.match(t).hasMatch() ? int(99LL * p.size() / t.size()) : 0;
    }
    // One letter found in 200 gives 99 / 200 = 0, the score for no match, hence the floor of 1.
    return t.contains(p, cs) ? qMax(1, int(99LL * p.size() / t.size())) : 0;
}
