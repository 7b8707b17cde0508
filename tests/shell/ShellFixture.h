#pragma once

#include "TestFolder.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/values/DayDate.h"
#include "shell/Program.h"
#include "support/WindowDriver.h"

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
    ~ShellFixture() { WindowDriver::settle(); }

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

    // The windows' titles, by which the driver finds them.
    static inline const QString SplashTitle = QStringLiteral("IT Quorvin");
    static inline const QString LoginTitle = QStringLiteral("IT Quorvin Login");
    static inline const QString CompanyTitle = QStringLiteral("Company Information");
    static inline const QString FrameTitle = QStringLiteral("IT Quorvin Tracking System");
    // How long a step of the start may take before the test gives up on it.
    static constexpr int WaitMs = 5000;

    TestFolder folder;
    ScriptedMessageBoxes boxes;
    WindowDriver driver{boxes};
    FixedDrag drag;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    Program program;
    ProgramThread thread;
    int endedWith = -1;
};
