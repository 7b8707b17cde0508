#include "platform/fonts/PinnedFonts.h"

#include <QApplication>
#include <QFontInfo>
#include <gtest/gtest.h>

// A face the program names must come out in its pinned family, installed
// with the program, whatever other families the machine's font matching would
// prefer for that name (another package's "Arial", say).
TEST(PinnedFonts, EveryFaceTheProgramNamesIsDrawnInItsInstalledFamily)
{
    const struct
    {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Microsoft Sans Serif", "DejaVu Sans"},
        {"Small Fonts", "DejaVu Sans"},
        {"", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(PinnedFonts::family(c.face), c.family);
        for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
            const QFontInfo drawn(PinnedFonts::font(c.face, 8, weight));
            EXPECT_EQ(drawn.family(), c.family) << "the pinned family is not installed";
            EXPECT_EQ(drawn.bold(), weight == QFont::Bold);
        }
    }
}

TEST(PinnedFonts, WindowsThatSetNoFontUseTheWindowFamily)
{
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans");
}
