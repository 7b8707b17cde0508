#pragma once

#include "TestFolder.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/values/DayDate.h"
#include "shell/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class FixedDrag : public DragFullWindows
{
public:
    bool isOn() const override { return false; }
    void set(bool) override {}
};

class FakeClock : public Clock
{
public:
    qint32 today() const override { return day; }
    qint32 now() const override { return time; }
    qint32 day = DayDate::fromDate(QDate(2024, 3, 5));
    qint32 time = DayDate::fromTime(QTime(14, 7));
};

// A fresh folder and the program's objects around one first thread. The end
// of the program is recorded instead of ending the test.
struct ShellFixture
{
    ShellFixture() : program(boxes, drag), thread(boxes, ThreadDictionary::make)
    {
        program.dictionary = ThreadDictionary::make;
        program.clock = clock;
        program.endProgram = [this](int code) { endedWith = code; };
    }
    ~ShellFixture() { settle(); }

    ThreadDictionary& dictionary() { return ThreadDictionary::of(thread); }

    // Writes a row through a thread of its own, as another window would.
    void write(FileId id, const std::function<void(Record&)>& fill)
    {
        ProgramThread other(boxes, ThreadDictionary::make);
        FileManager& file = ThreadDictionary::of(other).file(id);
        EXPECT_TRUE(file.openNow());
        EXPECT_TRUE(file.primeRecord());
        fill(file.buffer());
        EXPECT_TRUE(file.insert());
        file.close();
    }
    void addUser(const QString& name, const QString& password)
    {
        write(FileId::SystemUSer, [&](Record& r) {
            r.setText(dbo_usr::UserName, name);
            r.setText(dbo_usr::Password, password);
        });
    }

    static QWidget* window(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    // Lets deferred deletes and queued steps run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    TestFolder folder;
    ScriptedMessageBoxes boxes;
    FixedDrag drag;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    Program program;
    ProgramThread thread;
    int endedWith = -1;
};
