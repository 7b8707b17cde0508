/*
 * Shows real message boxes with texts full of markup and reads back what reached the screen. A
 * repeating timer does the looking, because show() returns only after the box is answered: the
 * timer finds the open box, copies its format and text, and clicks OK.
 */
#include "platform/windows/WidgetMessageBoxes.h"

#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// Messages quote what users typed and what web pages said: the box shows
// the characters themselves, so markup in them neither styles the program's
// own dialog nor vanishes from it.
TEST(WidgetMessageBoxesTest, MarkupInAMessageIsShownAsItsCharacters)
{
    const char* const texts[] = {
        "<font size=7 color=red>BIG RED</font>",
        "The address \"data:text/html,<script>alert(1)</script>\" uses \"data:\", which this "
        "window does not open.",
        "<html><body><p>Welcome</p></body></html>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QString shownFormat;
        QString shownText;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer can fire before the box is up; it then does nothing and tries again 5 ms
            // later.
            if (!box)
                return;
            look.stop();
            shownFormat = box->textFormat() == Qt::PlainText ? "plain" : "markup";
            // A label that is not plain text leaves shownText empty, so the comparison with m.text
            // fails even if its characters match.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->objectName() == QLatin1String("qt_msgbox_label"))
                    shownText = label->textFormat() == Qt::PlainText ? label->text() : QString();
            box->button(QMessageBox::Ok)->click();
        });
        look.start(5);
        WidgetMessageBoxes boxes;
        Message m;
        m.title = QStringLiteral("Web Browser");
        m.text = QString::fromUtf8(text);
        EXPECT_EQ(boxes.show(m), MessageButton::Ok);
        EXPECT_EQ(shownFormat, QStringLiteral("plain"));
        EXPECT_EQ(shownText, m.text);
    }
}
