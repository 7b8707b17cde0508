/*
 * Shows a message in a modal Qt box and returns the pressed button in the program's own values.
 * One table serves both directions: it picks the buttons to add from the message's bit mask, then
 * turns Qt's answer back. The call returns only when the box has closed, while a nested event loop
 * runs.
 */
#include "platform/windows/WidgetMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

struct ButtonMap
{
    int ours;
    QMessageBox::StandardButton qt;
};

// A button bit without a row here is neither shown nor returned.
constexpr ButtonMap buttons[] = {
    {MessageButton::Ok, QMessageBox::Ok},         {MessageButton::Yes, QMessageBox::Yes},
    {MessageButton::No, QMessageBox::No},         {MessageButton::Cancel, QMessageBox::Cancel},
    {MessageButton::Abort, QMessageBox::Abort},   {MessageButton::Retry, QMessageBox::Retry},
    {MessageButton::Ignore, QMessageBox::Ignore},
};

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Hand:
        return QMessageBox::Critical;
    }
    // Reached only by a value that matches no case above.
    return QMessageBox::NoIcon;
}

} // namespace

int WidgetMessageBoxes::show(const Message& message)
{
    QMessageBox box(iconOf(message.icon), message.title, message.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // A message may quote what a user typed or a web page said: it is shown
    // as the characters it holds, never as markup.
    box.setTextFormat(Qt::PlainText);
    for (const ButtonMap& b : buttons) {
        if (message.buttons & b.ours) {
            box.addButton(b.qt);
            // Compared only for buttons just added, so a default that the message does not offer
            // is ignored.
            if (message.defaultButton == b.ours)
                box.setDefaultButton(b.qt);
        }
    }
    // When no button was added, Qt supplies an Ok of its own, which the table maps back like any
    // other.
    const auto chosen = QMessageBox::StandardButton(box.exec());
    for (const ButtonMap& b : buttons)
        if (b.qt == chosen)
            return b.ours;
    // Closed without a button: the cancelling one, as Esc would choose.
    for (int fallback : {MessageButton::Cancel, MessageButton::No, MessageButton::Abort})
        if (message.buttons & fallback)
            return fallback;
    // None of the three was offered, so Ok stands for the closing, as with Retry and Ignore alone.
    return MessageButton::Ok;
}
