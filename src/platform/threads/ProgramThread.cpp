#include "platform/threads/ProgramThread.h"

namespace {
int nextNumber = 1;
int alive = 0;
} // namespace

ProgramThread::ProgramThread(MessageBoxes& boxes, const DictionaryFactory& makeDictionary)
    : m_number(nextNumber++), m_errors(boxes)
{
    ++alive;
    if (makeDictionary)
        m_dictionary = makeDictionary(*this);
    if (!m_dictionary)
        m_dictionary = std::make_unique<Dictionary>();
}

ProgramThread::~ProgramThread()
{
    m_dictionary.reset();
    --alive;
}

int ProgramThread::running()
{
    return alive;
}
