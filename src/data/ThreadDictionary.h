#pragma once

#include "data/ConversionDisplay.h"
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
    // `windows`, when given, shows the progress of the conversions that an
    // open of a file of an older layout starts.
    explicit ThreadDictionary(ErrorReporter& reporter, ConversionWindows* windows = nullptr);
    ~ThreadDictionary() override;

    // The factory handed to every ProgramThread.
    static std::unique_ptr<Dictionary> make(ProgramThread& thread);
    // The factory of dictionaries whose conversions show their windows.
    static ProgramThread::DictionaryFactory makeWith(ConversionWindows* windows);
    ConversionWindows* conversionWindows() const { return m_windows; }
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
    ConversionWindows* m_windows;
    bool m_initialised = false;
};
