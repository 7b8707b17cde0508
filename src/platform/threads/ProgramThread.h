#pragma once

#include "platform/files/ErrorReporter.h"
#include "platform/storage/Record.h"
#include "platform/threads/RecordRequest.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

// What a program thread's dictionary is to the platform: built at thread
// start, destroyed at thread end. The program's dictionary derives from it.
class Dictionary
{
public:
    virtual ~Dictionary() = default;
};

// A program thread: the state that each started procedure owns apart from
// every other one. Qt widgets all live on one system thread, so a program
// thread is an object that its procedures receive, not a system thread.
// Construction is the thread start (error reporter, ThreadRequest and
// ThreadResponse at 0, then the dictionary); destruction the thread end (the
// dictionary, which closes what is still open, then the error reporter).
class ProgramThread
{
public:
    using DictionaryFactory = std::function<std::unique_ptr<Dictionary>(ProgramThread&)>;
    // A procedure run on a program thread: a coroutine that ends when its window closes.
    using Procedure = std::function<QCoro::Task<>(ProgramThread&)>;

    ProgramThread(MessageBoxes& boxes, const DictionaryFactory& makeDictionary);
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;
    ~ProgramThread();

    int number() const { return m_number; }
    ErrorReporter& errors() { return m_errors; }
    Dictionary& dictionary() { return *m_dictionary; }

    // The RecordRequest handed to a procedure called directly on this thread,
    // and the RequestResult it hands back.
    quint8 ThreadRequest = 0;
    quint8 ThreadResponse = 0;

    // START: runs `procedure` on a new program thread (with the same message
    // boxes and dictionary factory) and returns that thread's number as soon
    // as the procedure first waits; the thread ends when the procedure does.
    static int start(MessageBoxes& boxes, const DictionaryFactory& makeDictionary,
                     Procedure procedure);
    int start(Procedure procedure)
    {
        return start(m_boxes, m_makeDictionary, std::move(procedure));
    }

    // The direct call that waits: hands `request` to the procedure through
    // ThreadRequest, runs it on this thread and answers its ThreadResponse.
    QCoro::Task<quint8> call(quint8 request, Procedure procedure);
    QCoro::Task<quint8> call(RecordRequest request, Procedure procedure)
    {
        return call(quint8(request), std::move(procedure));
    }

    // A form's history record: one per form name and thread, blank the first
    // time the form asks for it on this thread.
    Record& history(const QString& form, const FileLayout& layout);

    // Program threads that exist now (the first thread included).
    static int running();
    // Whether the thread with this number still exists.
    static bool exists(int number);
    // The thread with this number, null when it has ended.
    static ProgramThread* find(int number);
    // Every thread that exists now, in the order they were started.
    static std::vector<ProgramThread*> all();

private:
    int m_number;
    MessageBoxes& m_boxes;
    DictionaryFactory m_makeDictionary;
    ErrorReporter m_errors;
    std::unique_ptr<Dictionary> m_dictionary;
    QHash<QString, std::shared_ptr<Record>> m_history;
};
