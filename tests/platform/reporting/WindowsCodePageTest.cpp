#include "platform/reporting/WindowsCodePage.h"

#include "platform/reporting/PageText.h"

#include <gtest/gtest.h>

TEST(WindowsCodePage, TheCharactersOfEightyToNinetyFiveHaveTheirBytes)
{
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Caf\u00e9 \u00a3"), QByteArray("Caf\xe9 \xa3")},
        {QStringLiteral("\u20ac12"), QByteArray("\x80"
                                                "12")},
        {QStringLiteral("a\u2013b\u2014c"), QByteArray("a\x96"
                                                       "b\x97"
                                                       "c")},
        {QStringLiteral("\u2018q\u2019 \u201cqq\u201d"), QByteArray("\x91q\x92 \x93qq\x94")},
        {QStringLiteral("\u2122\u0160\u0178"), QByteArray("\x99\x8a\x9f")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsCodePage::fromUnicode(c.text), c.bytes) << qPrintable(c.text);
        EXPECT_EQ(WindowsCodePage::toUnicode(c.bytes), c.text) << qPrintable(c.text);
    }
}

TEST(WindowsCodePage, WhatItLacksBecomesAQuestionMark)
{
    // A character outside the basic plane is one question mark, not two.
    EXPECT_EQ(WindowsCodePage::fromUnicode(QStringLiteral("\u0394 \u4e2d \U0001F600 \u0080")),
              QByteArray("? ? ? ?"));
    // The open places read as the control characters of their number.
    EXPECT_EQ(WindowsCodePage::toUnicode(QByteArray("\x81\x8d\x8f\x90\x9d")),
              QStringLiteral("\u0081\u008d\u008f\u0090\u009d"));
}

// Page text stays in the code page where it can, and keeps every other
// character as UTF-8 behind the mark; each reads back as it was.
TEST(PageText, KeepsEveryCharacter)
{
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Caf\u00e9 \u20ac5"), QByteArray("Caf\xe9 \x80"
                                                         "5")},
        {QStringLiteral("\u03a9-omega"), QByteArray("\xEF\xBB\xBF\xCE\xA9-omega")},
        {QStringLiteral("\u4e2d \U0001F600"),
         QByteArray("\xEF\xBB\xBF") + QStringLiteral("\u4e2d \U0001F600").toUtf8()},
        // Western text that begins like the mark is marked, not misread.
        {QStringLiteral("\u00ef\u00bb\u00bfx"),
         QByteArray("\xEF\xBB\xBF") + QStringLiteral("\u00ef\u00bb\u00bfx").toUtf8()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::encode(c.text), c.bytes) << qPrintable(c.text);
        EXPECT_EQ(PageText::decode(c.bytes), c.text) << qPrintable(c.text);
    }
}
