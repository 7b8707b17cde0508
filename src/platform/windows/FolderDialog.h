#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// The folder dialog, opened rather than executed: the caller awaits the
// choice while every other window stays live. Tests preset the next choice
// instead of answering a dialog.
class FolderDialog
{
public:
    // The folder chosen, or an empty text when the dialog was cancelled. The
    // dialog starts in `start` and leaves the current directory as it was.
    static QCoro::Task<QString> choose(QWidget* parent, const QString& title, const QString& start);
    // What the next choose() answers without showing a dialog (empty: cancelled).
    static void setNextChoice(const QString& folder);
};
