#pragma once

#include "platform/files/MessageBoxes.h"

#include <QList>

// Message boxes answered from a script, for tests and for runs without a
// person: each message shown is kept, and answered with the next scripted
// button (the message's default button when the script is empty).
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    int show(const Message& message) override;

    void answerNext(int button) { m_answers << button; }
    const QList<Message>& shown() const { return m_shown; }
    QStringList titles() const;
    void clear();

private:
    QList<int> m_answers;
    QList<Message> m_shown;
};
