#pragma once

#include <QString>

// Every question and message of the program goes through one MessageBoxes,
// so the window layer shows real message boxes and tests answer from a script.
namespace MessageButton {
constexpr int Ok = 0x01;
constexpr int Yes = 0x02;
constexpr int No = 0x04;
constexpr int Cancel = 0x08;
constexpr int Abort = 0x10;
constexpr int Retry = 0x20;
constexpr int Ignore = 0x40;
} // namespace MessageButton

enum class MessageIcon { None, Information, Question, Exclamation, Hand };

struct Message
{
    QString title;
    QString text; // lines are separated by '\n' ("|" in the message table)
    MessageIcon icon = MessageIcon::Exclamation;
    int buttons = MessageButton::Ok;
    int defaultButton = MessageButton::Ok;
};

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Shows the message and returns the button chosen.
    virtual int show(const Message& message) = 0;
};
