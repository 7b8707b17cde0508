/*
 * Runs the introduction and about windows and checks what they show, what closes them, and that
 * the thread's procedure list is empty again afterwards. The glide needs no real time: the window
 * owns a HandTimer, while the fixture holds the State behind it and calls tick itself.
 * startIntroduction must come before finish, because it clears the flag that finish waits on. The
 * last test starts the about window from the frame's menu and counts the running threads instead.
 */
#include "ShellFixture.h"
#include "platform/windows/DialogUnits.h"
#include "shell/About.h"
#include "shell/Introduction.h"
#include "shell/MainFrame.h"
#include "ui/ImageBitmap.h"
#include "ui/ImageViewer.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Steps the glide by hand: each tick() is one pause of the window's timer.
class HandTimer : public GlideTimer
{
public:
    // Kept apart from the timer because the timer is moved into the window; through the shared
    // pointer the test can still read and step it.
    struct State
    {
        int intervalMs = 0;
        bool running = false;
        std::function<void()> tick;
    };
    explicit HandTimer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void start(int intervalMs, std::function<void()> tick) override
    {
        m_state->intervalMs = intervalMs;
        m_state->running = true;
        m_state->tick = std::move(tick);
    }
    // Clears only the flag and leaves tick in place, since the window stops the timer from inside
    // a tick and the function must outlive its own call. Callers therefore test running before
    // each tick.
    void stop() override { m_state->running = false; }

private:
    std::shared_ptr<State> m_state;
};

class IntroductionAboutTest : public ::testing::Test, public ShellFixture
{
protected:
    IntroductionWindow* startIntroduction()
    {
        auto hand = std::make_unique<HandTimer>(timer);
        // Assigning here also destroys the window of an earlier round, when a test starts the
        // introduction more than once.
        intro = std::make_unique<IntroductionWindow>(program, thread, std::move(hand));
        // Reset before Run, whose continuation sets it; a value left from an earlier round would
        // let finish return at once.
        done = false;
        intro->Run().then([this](quint8) { done = true; });
        driver.waitFor([this] { return intro->isRunning(); }, WaitMs);
        return intro.get();
    }
    // Returns false if Run has not ended within WaitMs. Events are settled in either case, so the
    // checks that follow see the state after the closing work.
    bool finish()
    {
        const bool ok = driver.waitFor([this] { return done; }, WaitMs);
        driver.settle();
        return ok;
    }
    // The moving text's top in pixels for a position in dialog units.
    int pixels(int units) const { return DialogUnits::y(intro->window()->font(), units); }
    QLabel* movingText() const
    {
        return intro->window()->findChild<QLabel*>(QStringLiteral("MovingText"));
    }

    // One State serves every introduction of a test: each start overwrites the interval and the
    // tick of the one before.
    std::shared_ptr<HandTimer::State> timer = std::make_shared<HandTimer::State>();
    std::unique_ptr<IntroductionWindow> intro;
    // A member, so that the window taking the focus stays alive after the action that made it
    // returns.
    std::unique_ptr<QWidget> other;
    bool done = false;
};

} // namespace

// The text stands at 103 and rises by 2 on each 0.1 s pause, 25 times, to 53;
// then the timer stops. A click meanwhile closes the window only once it rests.
TEST_F(IntroductionAboutTest, TheTextGlidesFrom103To53AndAClickWaitsForTheEnd)
{
    IntroductionWindow* w = startIntroduction();
    ASSERT_NE(w->window(), nullptr);
    EXPECT_EQ(thread.errors().procedures(), QStringList{QStringLiteral("Introduction")});
    EXPECT_TRUE(w->window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(movingText()->text(), IntroductionWindow::movingText());
    EXPECT_EQ(timer->intervalMs, 100);
    EXPECT_TRUE(timer->running);
    EXPECT_EQ(w->textTop(), 103);
    EXPECT_EQ(movingText()->y(), pixels(103));

    QList<int> tops;
    // Twelve ticks bring the top from 103 to 79, so the click below falls in the middle of the
    // glide.
    for (int i = 0; i < 12; ++i) {
        timer->tick();
        tops << w->textTop();
    }
    driver.click(movingText());
    driver.key(w->window(), Qt::Key_Escape);
    driver.settle();
    EXPECT_FALSE(done) << "a click while the text moves waits for its end";
    // The remaining 13 ticks go from 79 to 53; the loop ends when the window itself stops the
    // timer.
    while (timer->running) {
        timer->tick();
        tops << w->textTop();
    }
    QList<int> expected;
    // Starts at 101, not 103, because tops are noted after each tick: 101 down to 53 in steps of 2
    // gives 25 values.
    for (int top = 101; top >= 53; top -= 2)
        expected << top;
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(movingText()->y(), pixels(53));
    ASSERT_TRUE(finish()) << "the click asked during the glide closes it at the end";
    EXPECT_TRUE(thread.errors().procedures().isEmpty());
    EXPECT_FALSE(dictionary().file(FileId::Code).isOpen());
}

// Keys do nothing; the three mouse actions and the loss of the focus close
// the resting window; the logo is shown through the image viewer.
TEST_F(IntroductionAboutTest, KeysAreIgnoredAndAMouseActionOrTheFocusLeavingCloses)
{
    struct Case
    {
        const char* name;
        // Receives the moving text as its target; the focus case ignores it and brings up a window
        // of its own.
        std::function<void(QWidget*)> act;
    };
    const Case cases[] = {
        {"left click", [](QWidget* t) { WindowDriver::click(t, Qt::LeftButton); }},
        {"right click", [](QWidget* t) { WindowDriver::click(t, Qt::RightButton); }},
        {"double click", [](QWidget* t) { WindowDriver::doubleClick(t); }},
        {"another window takes the focus",
         [this](QWidget*) {
             other = std::make_unique<QWidget>();
             other->setWindowTitle(QStringLiteral("Other"));
             other->show();
             WindowDriver::activate(other.get());
             other->setFocus();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntroductionWindow* w = startIntroduction();
        // Brings the text to rest first, since during the glide a click would only be held until
        // the end.
        while (timer->running)
            timer->tick();
        ASSERT_NE(w->viewer(), nullptr);
        ASSERT_NE(w->viewer()->viewer(), nullptr);
        EXPECT_FALSE(w->viewer()->bitmap().GetObject()->isNull()) << "the logo is loaded";
        // The keys go first and must leave done false, which shows that the close further down
        // comes from the action under test.
        driver.key(w->window(), Qt::Key_Return);
        driver.key(w->window(), Qt::Key_Escape);
        driver.settle();
        EXPECT_FALSE(done);
        // The window must be active before the action, or the last case would have no focus to
        // take away.
        ASSERT_TRUE(driver.activate(w->window()));
        c.act(movingText());
        ASSERT_TRUE(finish());
    }
}

TEST_F(IntroductionAboutTest, AboutShowsTheCompanyNameAsItWasWhenItOpened)
{
    struct Case
    {
        QString stored; // empty: no company row
        QString shown;
    };
    // The case without a company goes first: the row written for the second one would otherwise
    // still be in the file when the empty name is expected.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("Harbour Freight Ltd"), QStringLiteral("Harbour Freight Ltd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        if (!c.stored.isEmpty())
            write(FileId::Config, [&](Record& r) {
                EXPECT_TRUE(r.setNumber(Con::SystemConfigID, 1));
                r.setText(Con::CompanyName, c.stored);
            });
        AboutWindow about(program, thread);
        bool closed = false;
        about.Run().then([&](quint8) { closed = true; });
        QWidget* w = driver.window(QString::fromLatin1(AboutWindow::Caption));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(thread.errors().procedures(), QStringList{QStringLiteral("About")});
        EXPECT_EQ(about.companyName(), c.shown);
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Version"))->text() ==
                    QStringLiteral("Version 1.0"));
        const QString notice = w->findChild<QLabel*>(QStringLiteral("Notice"))->text();
        EXPECT_FALSE(notice.isEmpty());
        EXPECT_LE(notice.size(), AboutWindow::NoticeLength);
        // The labels carry the picture's file name as their object name, so a missing label and a
        // picture that failed to load are reported apart.
        for (const char* picture : {"kelvash.jpg", "top.bmp"}) {
            const QLabel* label = w->findChild<QLabel*>(QLatin1String(picture));
            ASSERT_NE(label, nullptr) << picture;
            EXPECT_FALSE(label->pixmap().isNull()) << picture;
        }
        driver.click(driver.button(w, QStringLiteral("Close")));
        ASSERT_TRUE(driver.waitFor([&] { return closed; }));
        driver.settle();
        EXPECT_FALSE(dictionary().file(FileId::Config).isOpen());
        EXPECT_TRUE(thread.errors().procedures().isEmpty());
    }
}

// Windows > About on the frame starts the about window on a thread of its own.
TEST_F(IntroductionAboutTest, TheFramesAboutItemStartsItOnAThreadOfItsOwn)
{
    // Opened before the frame is built and closed after the inner block has destroyed it, so the
    // frame has both files for its whole life.
    for (FileId id : {FileId::Code, FileId::Config})
        EXPECT_TRUE(dictionary().relations(id).open());
    {
        MainFrame frame(program, thread);
        frame.show();
        // Taken with the frame already up, so that the one extra thread expected below is the
        // about window's.
        const int threads = ProgramThread::running();
        QAction* item = driver.menuItem(&frame, QStringLiteral("Windows"), QStringLiteral("About"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QWidget* w = driver.window(QString::fromLatin1(AboutWindow::Caption));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(ProgramThread::running(), threads + 1);
        EXPECT_TRUE(thread.errors().procedures().isEmpty()) << "not on the frame's thread";
        driver.click(driver.button(w, QStringLiteral("Close")));
        // The thread ends some time after the click, so the count is waited for, while the frame
        // still exists.
        EXPECT_TRUE(driver.waitFor([&] { return ProgramThread::running() == threads; }));
        driver.settle();
    }
    for (FileId id : {FileId::Code, FileId::Config})
        dictionary().relations(id).close();
}
