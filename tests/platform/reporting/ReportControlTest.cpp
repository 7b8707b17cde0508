/*
 * Checks formatPattern against a table of pictures and numbers.
 */
#include "platform/reporting/ReportControl.h"

#include <gtest/gtest.h>

TEST(ReportControl, PatternPicturesOfPageCounters)
{
    // With <<# leading zeros turn blank but the last digit stays, so 0 still shows; 1000 needs
    // four places and fills all eight with #.
    const struct
    {
        const char* picture;
        qint64 number;
        const char* shown;
    } cases[] = {
        {"pPage <<#p", 1, "Page   1"},
        {"pPage <<#p", 12, "Page  12"},
        {"pPage <<#p", 999, "Page 999"},
        {"pPage <<#p", 0, "Page   0"},
        {"pPage <<#p", 1000, "########"},
        {"p##-##p", 7, "00-07"},
        {"P<<<P", 40, " 40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportControl::formatPattern(c.picture, c.number), QString::fromLatin1(c.shown))
            << c.picture << " " << c.number;
}
