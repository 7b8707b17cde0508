#pragma once

#include <QString>

// The program's fuzzy matcher: scores how well a text matches a pattern (100
// for the whole text, less for a part), with the options that the program
// sets once at start.
class FuzzyMatcher
{
public:
    void init() { m_ready = true; }
    void kill() { m_ready = false; }
    bool isReady() const { return m_ready; }

    void setOptions(bool ignoreCase, bool wordOnly);
    bool ignoresCase() const { return m_ignoreCase; }
    bool wordOnly() const { return m_wordOnly; }

    // 0 when the pattern does not occur in the text.
    int match(const QString& text, const QString& pattern) const;

private:
    bool m_ready = false;
    bool m_ignoreCase = false;
    bool m_wordOnly = false;
};
