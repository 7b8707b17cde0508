/*
 * Checks text fitted to fixed-width fields: cutting, padding, clipping and comparing. Clipping and
 * comparing agree that trailing blanks carry no meaning, while leading ones do.
 */
#include "platform/values/FixedText.h"

#include "PrintValues.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedText, CutsToFieldWidths)
{
    EXPECT_EQ(FixedText::cutToWidth("abcdef", 3), "abc");
    EXPECT_EQ(FixedText::cutToWidth("ab", 3), "ab");
    EXPECT_EQ(FixedText::cutToWidth("ab", 0), "");

    // The C string keeps one character for its NUL.
    EXPECT_EQ(FixedText::cutToCString("abcdef", 4), "abc");
    // Four characters in four bytes lose the last one to the NUL; a width of 1 or 0 leaves no room
    // for text.
    EXPECT_EQ(FixedText::cutToCString("abcd", 4), "abc");
    EXPECT_EQ(FixedText::cutToCString("abc", 4), "abc");
    EXPECT_EQ(FixedText::cutToCString("x", 1), "");
    EXPECT_EQ(FixedText::cutToCString("x", 0), "");

    EXPECT_EQ(FixedText::padded("ab", 4), "ab  ");
    EXPECT_EQ(FixedText::padded("abcdef", 4), "abcd");
    EXPECT_EQ(FixedText::padded("", 0), "");
}

TEST(FixedText, ClipRemovesOnlyTrailingBlanks)
{
    const QChar nul(0);
    EXPECT_EQ(FixedText::clip("ab   "), "ab");
    // Trailing NULs count as blanks, even mixed with spaces, but a tab does not.
    EXPECT_EQ(FixedText::clip(QString("ab") + nul + nul + u' '), "ab");
    EXPECT_EQ(FixedText::clip("  ab"), "  ab");
    EXPECT_EQ(FixedText::clip("a b "), "a b");
    EXPECT_EQ(FixedText::clip("ab\t"), "ab\t");
    EXPECT_EQ(FixedText::clip("   "), "");
}

TEST(FixedText, ComparesWithoutCaseAndTrailingBlanks)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // " ab" sorts before "ab" because a leading blank is compared as a character, lower than a
    // letter.
    const Case cases[] = {
        {"abc", "ABC  ", 0}, {"", "   ", 0},     {"abc", "abd", -1},
        {"B", "a", 1},       {"ab", "ab c", -1}, {" ab", "ab", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        // The result is exactly -1, 0 or 1, so swapping the sides must give the negated value.
        EXPECT_EQ(FixedText::compareNoCase(c.a, c.b), c.sign);
        EXPECT_EQ(FixedText::compareNoCase(c.b, c.a), -c.sign);
        EXPECT_EQ(FixedText::equalNoCase(c.a, c.b), c.sign == 0);
    }
}

} // namespace
