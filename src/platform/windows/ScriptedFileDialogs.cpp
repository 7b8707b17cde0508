/*
 * Answers save requests in the order the names were queued, without a window or a wait.
 */
#include "platform/windows/ScriptedFileDialogs.h"

ScriptedFileDialogs::ScriptedFileDialogs()
{
    FileDialogs::setCurrent(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    // Null brings back the widget dialogs, not an instance set earlier.
    FileDialogs::setCurrent(nullptr);
}

QCoro::Task<QString> ScriptedFileDialogs::saveFileName(QWidget*, QString title, QString start,
                                                       QString filter)
{
    m_asked.append({title, start, filter});
    co_return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}
