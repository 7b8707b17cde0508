/*
 * Checks two static helpers for picture settings: turning stored colour numbers into Qt colours
 * and taking the extension from a path.
 */
#include "ui/ImageValues.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(ImageValues, ColoursAreBgrUnlessTheyNameASystemColour)
{
    EXPECT_EQ(ImageValues::ResolveColor(0x00FF8040u), QColor(0x40, 0x80, 0xFF));
    // A set top bit makes the low bits an index into the palette: 15 gives the button colour, 5
    // the base colour.
    EXPECT_EQ(ImageValues::ResolveColor(0x80000000u | 15u),
              QApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ImageValues::ResolveColor(0x80000000u | 5u),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
}

TEST(ImageValues, ExtensionsAsAFileNameSplitterGivesThem)
{
    struct Case
    {
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        {"blueback.jpg", ".jpg"},          {"C:\\Pictures\\pc.v2\\PC12.BMP", ".BMP"},
        {"/home/a.b/picture", ""},         {"archive.tar.gz", ".gz"},
        {"C:\\folder.d\\noextension", ""}, {"", ""},
    };
    // The dots in pc.v2, a.b and folder.d belong to directories and must not count. In the long
    // path below, 262 characters become 260.
    for (const Case& c : cases)
        EXPECT_EQ(ImageValues::FileExtension(QString::fromLatin1(c.path)),
                  QString::fromLatin1(c.extension))
            << c.path;
    // Past 260 characters the path is clipped before it is split.
    EXPECT_EQ(ImageValues::FileExtension(QString(258, u'a') + QStringLiteral(".jpg")), ".j");
}

} // namespace
