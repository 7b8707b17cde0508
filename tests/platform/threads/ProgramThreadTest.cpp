/*
 * Runs procedures as coroutines on program threads and checks their life and their data: start
 * returns at the first wait, a call passes a request in and a response back, and history records
 * are kept apart. Signals resume the waiting coroutines, so the tests turn the event loop with
 * qWaitFor, with a limit of a second, before they look at the outcome.
 */
#include "platform/threads/ProgramThread.h"

#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/values/PrintValues.h"

#include <QCoro/QCoroSignal>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A procedure that waits until told to end, as a window does.
struct Gate : QObject
{
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    // The body of this signal is generated by moc, which is why the .moc file is included at the
    // end.
    void opened();
};

TEST(ProgramThreadTest, StartReturnsWhileTheProcedureWaitsAndEndsTheThreadWithIt)
{
    ScriptedMessageBoxes boxes;
    Gate gateA, gateB;
    // Counts are taken relative to this, so threads already running do not upset the test.
    const int before = ProgramThread::running();
    QStringList trace;
    // The name is captured by value because this parameter is gone once waiter returns, while the
    // coroutine still needs it after its wait. The gate and trace live in the test body and can be
    // referred to.
    const auto waiter = [&](Gate& gate, QString name) {
        return [&gate, name, &trace](ProgramThread& t) -> QCoro::Task<> {
            trace << name + " started on " + QString::number(t.number());
            co_await qCoro(&gate, &Gate::opened);
            trace << name + " ended";
        };
    };
    const int a = ProgramThread::start(boxes, nullptr, waiter(gateA, "a"));
    const int b = ProgramThread::start(boxes, nullptr, waiter(gateB, "b"));
    EXPECT_NE(a, b);
    EXPECT_EQ(ProgramThread::running(), before + 2);
    EXPECT_TRUE(ProgramThread::exists(a) && ProgramThread::exists(b));
    // They end in the order opposite to their start.
    gateB.open();
    // Ending b, the later one, must leave a running: threads need not end in the order of a stack.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ProgramThread::exists(b); }, 1000));
    EXPECT_TRUE(ProgramThread::exists(a));
    gateA.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgramThread::running() == before; }, 1000));
    EXPECT_EQ(trace, (QStringList{"a started on " + QString::number(a),
                                  "b started on " + QString::number(b), "b ended", "a ended"}));
}

TEST(ProgramThreadTest, DirectCallHandsTheRequestInAndTheResponseBack)
{
    ScriptedMessageBoxes boxes;
    ProgramThread thread(boxes, nullptr);
    // A leftover value, there to show that the call clears it before the callee looks.
    thread.ThreadResponse = 9;
    quint8 seen = 0;
    quint8 answered = 0;
    bool done = false;
    // Named, so that its captures outlive the suspended coroutine.
    const auto caller = [&]() -> QCoro::Task<> {
        ProgramThread::Procedure callee = [&](ProgramThread& t) -> QCoro::Task<> {
            seen = t.ThreadRequest;
            EXPECT_EQ(t.ThreadResponse, 0) << "a called procedure starts from a clear response";
            QTimer timer;
            // A wait of one millisecond makes the callee truly suspend, so the response has to
            // survive a return to the event loop.
            timer.start(1);
            co_await qCoro(&timer, &QTimer::timeout);
            t.ThreadResponse = 1;
        };
        answered = co_await thread.call(4, std::move(callee));
        done = true;
    };
    caller();
    // The caller has run up to its first wait, and no event loop has turned since, so the timer
    // cannot have fired.
    EXPECT_FALSE(done) << "the caller waits for its callee";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 1000));
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(answered, 1);
}

TEST(ProgramThreadTest, HistoryRecordsArePerFormAndThreadAndStartBlank)
{
    ScriptedMessageBoxes boxes;
    FileLayout layout;
    layout.label = "T";
    layout.prefix = "t";
    layout.fields = {{"Id", FieldType::Long, 4}, {"Name", FieldType::String, 10}};
    const FieldRef name = layout.fieldAt(1);
    ProgramThread one(boxes, nullptr), two(boxes, nullptr);
    // Writing under one form name on one thread must show only there: the same form on another
    // thread, and another form on the same thread, both stay blank.
    one.history("Form", layout).setText(name, "kept");
    EXPECT_EQ(one.history("Form", layout).text(name), "kept");
    EXPECT_EQ(one.history("Other", layout).text(name), "");
    EXPECT_EQ(two.history("Form", layout).text(name), "");
}

} // namespace

#include "ProgramThreadTest.moc"
