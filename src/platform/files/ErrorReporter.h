#pragma once

#include "platform/files/MessageBoxes.h"

#include <QString>
#include <QStringList>
#include <functional>

// The messages of the file and relation managers, by number.
enum class ErrorMessage {
    FileCreationError,
    AccessDeniedReadOnly,
    InvalidKey,
    KeyNotBuilt,
    FileAccessError,
    AutoIncrementError,
    DuplicateKey,
    RecordInsertError,
    RecordUpdateError,
    RecordDeleteError,
    ConfirmDelete,
    TransactionCancelled,
    RestrictUpdate,
    RestrictDelete,
    RecordChangedNotUpdated, // the row differs from the row as read: not written
    RecordChangedNotDeleted, // the row differs from the row as read: not deleted
    RecordUpdateFailed,      // the row is gone: a retry cannot succeed
    RecordDeleteFailed,
};

// What fills the placeholders of a message.
struct MessageArgs
{
    QString file;      // %File
    QString errorText; // %ErrorText
    QString key;       // %Key
    QString message;   // %Message
    QString field;     // %Field
};

// A program thread's error reporter: the message table, the stack of the
// names of the procedures that are open on the thread, and the fatal level,
// which shows its message with "  Press OK to end this application" and ends
// the program.
class ErrorReporter
{
public:
    enum class Level { Benign, Notify, User, Fatal };

    explicit ErrorReporter(MessageBoxes& boxes);

    // Shows a message of the table; returns the button chosen. A fatal
    // message ends the program (through the fatal handler) after its box.
    int report(ErrorMessage id, const MessageArgs& args);
    // Shows one of the program's own messages.
    int show(const Message& message);
    // "Record Retrieval Error": the records of a file could not be read.
    void showReadError(const QString& file, const QString& errorText);

    static Level levelOf(ErrorMessage id);
    // The message as shown, with its placeholders filled.
    static Message compose(ErrorMessage id, const MessageArgs& args);

    void pushProcedure(const QString& name) { m_procedures << name; }
    void popProcedure();
    QString currentProcedure() const;
    const QStringList& procedures() const { return m_procedures; }

    // What a fatal message does once shown: by default, end the process.
    // Tests replace it to observe the end instead.
    static void setFatalHandler(std::function<void()> handler);

private:
    MessageBoxes& m_boxes;
    QStringList m_procedures;
};
