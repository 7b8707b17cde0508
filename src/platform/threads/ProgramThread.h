#pragma once

#include "platform/files/ErrorReporter.h"

#include <functional>
#include <memory>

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

    // Program threads that exist now (the first thread included).
    static int running();

private:
    int m_number;
    ErrorReporter m_errors;
    std::unique_ptr<Dictionary> m_dictionary;
};
