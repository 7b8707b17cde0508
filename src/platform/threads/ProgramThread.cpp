/*
 * Keeps a registry of program threads by number and ties the life of a started one to its
 * procedure's coroutine. The counter and the registry have no lock, so all of this must run on one
 * system thread.
 */
#include "platform/threads/ProgramThread.h"

#include <map>

namespace {
int nextNumber = 1;
// The threads that exist, by number (which grows with every start).
std::map<int, ProgramThread*>& alive()
{
    static std::map<int, ProgramThread*> threads;
    return threads;
}

// Owns the thread for as long as its procedure runs. The task is not awaited:
// it finishes, and destroys itself and the thread, when the procedure ends.
QCoro::Task<> runStarted(std::unique_ptr<ProgramThread> thread, ProgramThread::Procedure procedure)
{
    // The parameters live in the coroutine's frame, so thread and callable outlast every wait of
    // the procedure.
    co_await procedure(*thread);
}
} // namespace

ProgramThread::ProgramThread(MessageBoxes& boxes, const DictionaryFactory& makeDictionary)
    : m_number(nextNumber++), m_boxes(boxes), m_makeDictionary(makeDictionary), m_errors(boxes)
{
    // Registered before the factory runs, so a dictionary under construction can already be found
    // through its thread's number.
    alive()[m_number] = this;
    if (makeDictionary)
        m_dictionary = makeDictionary(*this);
    // dictionary() dereferences this pointer, so it must not stay null.
    if (!m_dictionary)
        m_dictionary = std::make_unique<Dictionary>();
}

ProgramThread::~ProgramThread()
{
    // The dictionary goes first, while the error reporter, the history and the registry entry
    // still exist.
    m_dictionary.reset();
    m_history.clear();
    alive().erase(m_number);
}

int ProgramThread::start(MessageBoxes& boxes, const DictionaryFactory& makeDictionary,
                         Procedure procedure)
{
    auto thread = std::make_unique<ProgramThread>(boxes, makeDictionary);
    // Read before the move: a procedure that never waits has already ended, and its thread with
    // it, when runStarted() returns.
    const int number = thread->number();
    runStarted(std::move(thread), std::move(procedure));
    return number;
}

QCoro::Task<quint8> ProgramThread::call(quint8 request, Procedure procedure)
{
    ThreadRequest = request;
    // Cleared so that a procedure that sets no response answers 0, not the previous call's result.
    ThreadResponse = 0;
    co_await procedure(*this);
    co_return ThreadResponse;
}

Record& ProgramThread::history(const QString& form, const FileLayout& layout)
{
    auto& record = m_history[form];
    // The layout counts only here; later calls for the form get the existing record, whatever
    // layout they pass.
    if (!record)
        record = std::make_shared<Record>(layout);
    return *record;
}

int ProgramThread::running()
{
    return int(alive().size());
}

bool ProgramThread::exists(int number)
{
    return alive().count(number) > 0;
}

ProgramThread* ProgramThread::find(int number)
{
    const auto found = alive().find(number);
    return found == alive().end() ? nullptr : found->second;
}

std::vector<ProgramThread*> ProgramThread::all()
{
    std::vector<ProgramThread*> threads;
    for (const auto& [number, thread] : alive())
        threads.push_back(thread);
    return threads;
}
