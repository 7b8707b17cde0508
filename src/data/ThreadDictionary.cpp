/*
 * Builds a FileManager and a RelationManager for each file id of a program thread and wires them
 * together. The constructor creates all the managers before InitDictionary runs, because declaring
 * one file's relations refers to the relation managers of other files. The two open hooks set
 * there are what lets an open meet a file of an older layout. KillDictionary undoes it all once,
 * guarded by m_initialised.
 */
#include "data/ThreadDictionary.h"

#include "data/FileConversion.h"
#include "data/Relations.h"

ThreadDictionary::ThreadDictionary(ErrorReporter& reporter, ConversionWindows* windows)
    : m_windows(windows)
{
    for (int i = 0; i < FileCount; ++i) {
        m_files[i] = std::make_unique<FileManager>(layoutOf(FileId(i)), reporter);
        m_relations[i] = std::make_unique<RelationManager>(*m_files[i]);
    }
    InitDictionary();
}

ThreadDictionary::~ThreadDictionary()
{
    KillDictionary();
}

std::unique_ptr<Dictionary> ThreadDictionary::make(ProgramThread& thread)
{
    return std::make_unique<ThreadDictionary>(thread.errors());
}

ProgramThread::DictionaryFactory ThreadDictionary::makeWith(ConversionWindows* windows)
{
    return [windows](ProgramThread& thread) -> std::unique_ptr<Dictionary> {
        return std::make_unique<ThreadDictionary>(thread.errors(), windows);
    };
}

ThreadDictionary& ThreadDictionary::of(ProgramThread& thread)
{
    // The cast is unchecked: it holds only for a thread whose dictionary came from make or
    // makeWith.
    return static_cast<ThreadDictionary&>(thread.dictionary());
}

// Files are set up in the reverse of their declaration order, each relation
// manager first setting up its file manager, then declaring its relations.
void ThreadDictionary::InitDictionary()
{
    for (int i = FileCount - 1; i >= 0; --i) {
        m_relations[i]->init();
        m_files[i]->setBeforeOpen(openTimeTest(m_windows));
        m_files[i]->setBeforeOpenAsync(openTimeTestAsync(m_windows));
        declareRelations(FileId(i));
    }
    m_initialised = true;
}

void ThreadDictionary::KillDictionary()
{
    if (!m_initialised)
        return;
    for (int i = FileCount - 1; i >= 0; --i) {
        // The relation manager goes before the file manager it was built on.
        m_relations[i]->kill();
        m_relations[i].reset();
        m_files[i].reset();
    }
    m_initialised = false;
}

void ThreadDictionary::declareRelations(FileId id)
{
    for (const RelationDef& r : relationsOf(id)) {
        // A parent entry must carry both fields and the key, since they are dereferenced without a
        // test.
        if (r.isParent)
            relations(id).addChild(relations(r.related), *r.childKey, r.onChange, r.onDelete,
                                   {{*r.parentField, *r.childField}});
        else
            relations(id).addParent(relations(r.related));
    }
}
