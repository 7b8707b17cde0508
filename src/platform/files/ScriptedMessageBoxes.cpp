/*
 * Each message shown uses up one queued button, if any is left, while the record of messages grows
 * until clear() empties both.
 */
#include "platform/files/ScriptedMessageBoxes.h"

#include <QStringList>

int ScriptedMessageBoxes::show(const Message& message)
{
    m_shown << message;
    return m_answers.isEmpty() ? message.defaultButton : m_answers.takeFirst();
}

QStringList ScriptedMessageBoxes::titles() const
{
    QStringList t;
    for (const Message& m : m_shown)
        t << m.title;
    return t;
}

void ScriptedMessageBoxes::clear()
{
    m_answers.clear();
    m_shown.clear();
}
