/*
 * Turns a message number and its arguments into a message box and hands back the button chosen.
 * Texts, icons, buttons and levels come from one constant table; compose fills the placeholders,
 * and report shows the result and then runs the fatal handler where the level asks for it. The
 * handler is one per process, shared by all reporters, while the stack of procedure names belongs
 * to each reporter.
 */
#include "platform/files/ErrorReporter.h"

#include <cstdlib>

namespace {

// Held in a function so that it is built on first use, whatever the order in which other statics
// are set up.
std::function<void()>& fatalHandler()
{
    static std::function<void()> handler = [] { std::exit(1); };
    return handler;
}

// One row of the message table. Only the Fatal level changes what report and compose do; Notify
// and User rows differ in behaviour just through their buttons.
struct Entry
{
    const char* title;
    const char* text;
    ErrorReporter::Level level;
    MessageIcon icon;
    int buttons;
    int defaultButton;
};

using MB = MessageIcon;
namespace B = MessageButton;

// The row is picked by the number of the enumerator, so the rows must stand in the order of
// ErrorMessage: AccessDeniedReadOnly is 1 and takes the second row. A new message needs its
// enumerator and its row at the same place, as the index is not checked.
const Entry& entry(ErrorMessage id)
{
    using L = ErrorReporter::Level;
    static const Entry table[] = {
        {"File Creation Error", "Error: (%ErrorText) creating %File.", L::Fatal, MB::Hand, B::Ok,
         B::Ok},
        {"Access Denied", "Could not get write access to %File so trying read-only.", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
        {"Invalid Key", "%File key file is invalid. Key must be rebuilt.", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
        {"Key was not built", "Error: (%ErrorText) repairing key for %File.", L::Fatal, MB::Hand,
         B::Ok, B::Ok},
        {"File Access Error", "File %File could not be opened.  Error: %ErrorText.", L::Fatal,
         MB::Hand, B::Ok, B::Ok},
        {"Auto Increment Error",
         "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: "
         "%ErrorText.|Try Again?",
         L::User, MB::Question, B::Yes | B::No, B::Yes},
        {"Duplicate Key Error",
         "Adding this record creates a duplicate entry for the key: %Message", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
        {"Record Insert Error",
         "An error was experienced during the creation of a record.|File: %File|Error: %ErrorText.",
         L::Notify, MB::Exclamation, B::Ok, B::Ok},
        {"Record Update Error",
         "An error was experienced changing this record. Do you want to try to save again?",
         L::User, MB::Question, B::Yes | B::No, B::Yes},
        {"Record Delete Error",
         "An error was experienced deleting this record. Do you want to try to delete it again?",
         L::User, MB::Question, B::Yes | B::No, B::Yes},
        {"Confirm Delete", "Are you sure you want to delete the highlighted record?", L::User,
         MB::Question, B::Yes | B::No, B::No},
        {"Transaction cancelled",
         "Error: (%ErrorText) attempting to frame the transaction on %File.", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
        {"Referential Integrity Update Error",
         "This record is referenced from the file %File. Linking field(s) have been restricted "
         "from "
         "change and have been reset to original values.",
         L::Notify, MB::Exclamation, B::Ok, B::Ok},
        {"Referential Integrity Delete Error",
         "This record is referenced from the file %File. This record cannot be deleted while these "
         "references exist.",
         L::Notify, MB::Exclamation, B::Ok, B::Ok},
        {"Record Was Not Updated",
         "Another station changed this record after you opened it, so your changes were not "
         "saved. Its current values are shown now; Ctrl+H recalls your entries field by field.",
         L::Notify, MB::Exclamation, B::Ok, B::Ok},
        {"Record Was Not Updated",
         "Another station changed this record after you opened it, so it was not deleted.",
         L::Notify, MB::Exclamation, B::Ok, B::Ok},
        {"Record Update Error",
         "An error was experienced changing this record.|File: %File|Error: %ErrorText.", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
        {"Record Delete Error",
         "An error was experienced deleting this record.|File: %File|Error: %ErrorText.", L::Notify,
         MB::Exclamation, B::Ok, B::Ok},
    };
    return table[int(id)];
}

} // namespace

ErrorReporter::ErrorReporter(MessageBoxes& boxes) : m_boxes(boxes) {}

ErrorReporter::Level ErrorReporter::levelOf(ErrorMessage id)
{
    return entry(id).level;
}

Message ErrorReporter::compose(ErrorMessage id, const MessageArgs& args)
{
    const Entry& e = entry(id);
    QString text = QString::fromUtf8(e.text);
    // The replacements run one after another over the whole text, so a placeholder inside an
    // inserted value is filled too if its turn comes later.
    text.replace(QLatin1String("%File"), args.file);
    text.replace(QLatin1String("%ErrorText"), args.errorText);
    text.replace(QLatin1String("%Key"), args.key);
    text.replace(QLatin1String("%Message"), args.message);
    text.replace(QLatin1String("%Field"), args.field);
    // Done after the arguments are in, so a bar within an argument also becomes a line break.
    // "File: %File|Error: %ErrorText." thus shows on two lines.
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    if (e.level == Level::Fatal)
        text += QStringLiteral("  Press OK to end this application");
    return Message{QString::fromUtf8(e.title), text, e.icon, e.buttons, e.defaultButton};
}

int ErrorReporter::report(ErrorMessage id, const MessageArgs& args)
{
    const int answer = m_boxes.show(compose(id, args));
    // The default handler does not return. A replaced one may, and then the caller gets the answer
    // and must cope with going on after a fatal message.
    if (levelOf(id) == Level::Fatal)
        fatalHandler()();
    return answer;
}

int ErrorReporter::show(const Message& message)
{
    return m_boxes.show(message);
}

void ErrorReporter::showReadError(const QString& file, const QString& errorText)
{
    // Both values go in through a single arg call, so a "%2" inside the file name is not taken for
    // a placeholder.
    show(Message{QStringLiteral("Record Retrieval Error"),
                 QStringLiteral("An error was experienced reading the records of %1.\nError: %2.")
                     .arg(file, errorText),
                 MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
}

void ErrorReporter::popProcedure()
{
    // A pop without a matching push is ignored, since removeLast needs a list that is not empty.
    if (!m_procedures.isEmpty())
        m_procedures.removeLast();
}

QString ErrorReporter::currentProcedure() const
{
    return m_procedures.isEmpty() ? QString() : m_procedures.last();
}

void ErrorReporter::setFatalHandler(std::function<void()> handler)
{
    // An empty handler restores the default exit, because calling an empty std::function would
    // throw.
    fatalHandler() = handler ? std::move(handler) : [] { std::exit(1); };
}
