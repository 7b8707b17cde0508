#pragma once

#include "TestFolder.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>
#include <memory>

// The change and the delete that the windows make, run to their end.
inline Status updated(RelationManager& relations)
{
    return QCoro::waitFor(relations.updateAsync());
}
inline Status deleted(RelationManager& relations, bool confirm = false)
{
    return QCoro::waitFor(relations.deleteRecordAsync(confirm));
}

// A fresh data folder and one program thread on it, with scripted message
// boxes and a fatal level that is recorded instead of ending the tests.
struct DataFixture
{
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    int fatalEnds = 0;
    std::unique_ptr<ProgramThread> thread;

    DataFixture()
    {
        ErrorReporter::setFatalHandler([this] { ++fatalEnds; });
        thread = newThread();
    }
    ~DataFixture()
    {
        thread.reset();
        ErrorReporter::setFatalHandler(nullptr);
    }

    std::unique_ptr<ProgramThread> newThread()
    {
        return std::make_unique<ProgramThread>(boxes, ThreadDictionary::make);
    }
    ThreadDictionary& dict(ProgramThread* t = nullptr)
    {
        return ThreadDictionary::of(t ? *t : *thread);
    }
    FileManager& file(FileId id) { return dict().file(id); }
    RelationManager& relations(FileId id) { return dict().relations(id); }
    Record& buffer(FileId id) { return dict().buffer(id); }

    // Primes a record of `id`, lets `fill` set its fields and inserts it; returns its id.
    template <typename Fill> qint64 add(FileId id, Fill fill)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(relations(id).open());
        }
        if (!fm.primeRecord())
            return -1;
        fill(fm.buffer());
        if (!fm.insert())
            return -1;
        return fm.buffer().number(fm.layout().fieldAt(0));
    }

    qint64 count(FileId id)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        qint64 n = -1;
        EXPECT_TRUE(fm.count(ViewQuery{}, n));
        return n;
    }
};
