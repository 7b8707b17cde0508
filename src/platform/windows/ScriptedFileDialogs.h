#pragma once

#include "platform/windows/FileDialogs.h"

#include <QList>
#include <QStringList>

// File dialogs answered from a script: each dialog asked for is kept (its
// title and start), and answered with the next scripted name (empty, as a
// cancel, when the script is empty). Sets itself as the current dialogs
// while it exists.
class ScriptedFileDialogs : public FileDialogs
{
public:
    struct Asked
    {
        QString title;
        QString start;
        QString filter;
    };

    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    QCoro::Task<QString> saveFileName(QWidget* parent, QString title, QString start,
                                      QString filter) override;

    void answerNext(const QString& name) { m_answers << name; }
    const QList<Asked>& asked() const { return m_asked; }

private:
    QStringList m_answers;
    QList<Asked> m_asked;
};
