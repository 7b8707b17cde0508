#pragma once

#include "data/Layouts.h"
#include "platform/files/RelationManager.h"
#include "platform/threads/ProgramThread.h"

#include <array>
#include <memory>

// A program thread's file and relation managers for the fourteen data files.
// Construction runs InitDictionary and destruction KillDictionary; no data
// file is opened by either.
class ThreadDictionary : public Dictionary
{
public:
    explicit ThreadDictionary(ErrorReporter& reporter);
    ~ThreadDictionary() override;

    // The factory handed to every ProgramThread.
    static std::unique_ptr<Dictionary> make(ProgramThread& thread);
    static ThreadDictionary& of(ProgramThread& thread);

    FileManager& file(FileId id) { return *m_files[int(id)]; }
    RelationManager& relations(FileId id) { return *m_relations[int(id)]; }
    Record& buffer(FileId id) { return m_files[int(id)]->buffer(); }

    // Whether the managers are set up (between InitDictionary and KillDictionary).
    bool isInitialised() const { return m_initialised; }

private:
    void InitDictionary();
    void KillDictionary();
    void declareRelations(FileId id);

    std::array<std::unique_ptr<FileManager>, FileCount> m_files;
    std::array<std::unique_ptr<RelationManager>, FileCount> m_relations;
    bool m_initialised = false;
};
