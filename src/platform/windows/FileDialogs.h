#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Every file dialog of the program goes through one FileDialogs, so the
// window layer shows real dialogs, opened without blocking, and tests answer
// them from a script. Filters are written as the program names them:
// "Text File|*.TXT|All Files|*.*".
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The save-file dialog titled `title`, starting from `start`; the chosen
    // name, or empty when the dialog was cancelled.
    virtual QCoro::Task<QString> saveFileName(QWidget* parent, QString title, QString start,
                                              QString filter) = 0;

    // The dialogs in use: real ones unless a test has set its own.
    static FileDialogs& current();
    // Null puts the real dialogs back.
    static void setCurrent(FileDialogs* dialogs);
};
