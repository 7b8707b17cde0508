/*
 * Types into a line edit, a spin box and an editable drop-down that already hold something, and
 * compares what each shows afterwards. The starting contents differ from every typed text, so
 * neither an ignored nor an appended entry can pass.
 */
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

// Typing replaces what an entry held, an empty text included, whichever kind
// of entry it is.
TEST(WindowDriver, TypingReplacesTheTextOfEveryKindOfEntry)
{
    struct Case
    {
        const char* kind;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"line", "new", "new"}, {"line", "", ""},       {"spin", "42", "42"},
        {"spin", "", ""},       {"drop", "new", "new"}, {"drop", "", ""},
    };
    for (const Case& c : cases) {
        QWidget window;
        std::function<QString()> text;
        QWidget* entry = nullptr;
        if (QLatin1String(c.kind) == QLatin1String("line")) {
            auto* line = new QLineEdit(QStringLiteral("old"), &window);
            text = [line] { return line->text(); };
            entry = line;
        } else if (QLatin1String(c.kind) == QLatin1String("spin")) {
            // The default range is 0 to 99, so 42 is accepted as typed.
            auto* spin = new QSpinBox(&window);
            spin->setValue(7);
            // cleanText() gives the characters in the box, which can be empty; value() would still
            // give a number then.
            text = [spin] { return spin->cleanText(); };
            entry = spin;
        } else {
            auto* drop = new QComboBox(&window);
            drop->setEditable(true);
            drop->setEditText(QStringLiteral("old"));
            text = [drop] { return drop->currentText(); };
            entry = drop;
        }
        window.show();
        WindowDriver::type(entry, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(), QLatin1String(c.shown)) << c.kind << " '" << c.typed << "'";
    }
}
