/*
 * Runs the login and splash procedures in real windows and checks what they show, what they store
 * and how they end. A LoginRun starts Login, finds its window and learns of the end through a
 * continuation that sets done and result; attempts are typed and clicked into the window as a user
 * would. The user ID, the shown messages and endedWith belong to the fixture and outlast a run, so
 * tests that loop reset those they check before each run. Outcomes that would end the test program
 * are tried in a forked child.
 */
#include "shell/Login.h"

#include "ShellFixture.h"
#include "platform/files/LockWait.h"
#include "platform/windows/Wallpaper.h"
#include "shell/Loginflash.h"
#include "support/LiveWindow.h"
#include "support/OtherStation.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString BothNeeded = QStringLiteral("You must enter both a user name and password!");
const QString NoMatch = QStringLiteral("The user name or password did not match!");

QLineEdit* nameEntry(QWidget* login)
{
    return WindowDriver::child<QLineEdit>(login, QStringLiteral("LoginName"));
}
QLineEdit* passwordEntry(QWidget* login)
{
    return WindowDriver::child<QLineEdit>(login, QStringLiteral("LoginPassword"));
}
QPushButton* loginButton(QWidget* login)
{
    return WindowDriver::button(login, QStringLiteral("LoginButton"));
}
QPushButton* cancelButton(QWidget* login)
{
    return WindowDriver::button(login, QStringLiteral("CancelButton"));
}

// One run of Login on the fixture's first thread.
struct LoginRun
{
    // The continuation writes into this object, so a run has to stay alive and in place until its
    // login has ended. Tests whose attempts fail therefore close the window and wait for the end
    // before the run goes out of scope.
    explicit LoginRun(ShellFixture& f) : fixture(f)
    {
        Login(f.program, f.thread).then([this](bool ok) {
            done = true;
            result = ok;
        });
        // Login is still pending here: it waits for the user, while this looks for the window it
        // has opened.
        window = WindowDriver::window(ShellFixture::LoginTitle, 0, ShellFixture::WaitMs);
    }
    // Relies on typing to replace what an entry holds. Rows that follow one another in a single
    // window, such as admin and then blanks, would otherwise run together.
    void attempt(const QString& name, const QString& password)
    {
        WindowDriver::type(nameEntry(window), name);
        WindowDriver::type(passwordEntry(window), password);
        WindowDriver::click(loginButton(window));
    }
    // Gives done rather than the wait's own answer: false means that the login was still open
    // after WaitMs.
    bool finish()
    {
        WindowDriver::waitFor([this] { return done; }, ShellFixture::WaitMs);
        return done;
    }

    ShellFixture& fixture;
    // Tests assert that this is not null before they type into it.
    QWidget* window = nullptr;
    bool done = false;
    // Means something only once done is true, as false is also the starting value.
    bool result = false;
};

class LoginTest : public ::testing::Test, public ShellFixture
{
};

} // namespace

// Names match without regard to case, passwords exactly, both as 20-character
// fields; of two users with one name each logs in with his own password.
TEST_F(LoginTest, NameWithoutCasePasswordWithCaseBothAsFixedFields)
{
    // Users are numbered in the order they are added, so this one is 1 and the next 2; the cases
    // below name them by these numbers.
    addUser(QStringLiteral("smith"), QStringLiteral("Secret"));
    addUser(QStringLiteral("Smith"), QStringLiteral("other"));
    addUser(QString(), QString()); // a user without a name admits nobody
    struct Case
    {
        const char* name;
        const char* password;
        qint32 user; // 0: no match
    };
    // Trailing blanks vanish in the padding of a fixed field, so "smith  " with "Secret  " is user
    // 1, while a leading blank shifts the text and fails. "SMITH" with "other" has to pass over
    // user 1, whose name fits but whose password does not, and reach user 2.
    const Case cases[] = {
        {"smith", "Secret", 1},     {"SMITH", "Secret", 1},  {"smith", "SECRET", 0},
        {"smith  ", "Secret  ", 1}, {" smith", "Secret", 0}, {"smith", " Secret", 0},
        {"SMITH", "other", 2},      {"smith", "wrong", 0},   {"nobody", "Secret", 0},
    };
    for (const Case& c : cases) {
        // Without this the ID left by the previous case could pass for the result of this one.
        program.globals.UserID = 0;
        driver.forgetMessages();
        LoginRun run(*this);
        ASSERT_NE(run.window, nullptr);
        run.attempt(QString::fromLatin1(c.name), QString::fromLatin1(c.password));
        if (c.user) {
            EXPECT_TRUE(run.finish()) << c.name;
            EXPECT_TRUE(run.result);
            EXPECT_EQ(program.globals.UserID, c.user) << c.name << "/" << c.password;
            EXPECT_TRUE(driver.shownMessages().isEmpty());
        } else {
            // Checked without waiting: the refusal must be out by the time the click returns.
            ASSERT_EQ(driver.shownMessages().size(), 1) << c.name << "/" << c.password;
            EXPECT_EQ(driver.shownMessages()[0].title, QStringLiteral("Invalid Login"));
            EXPECT_EQ(driver.shownMessages()[0].text, NoMatch);
            // A refusal leaves the login open, so the window is closed here to let the run end
            // before it is destroyed.
            EXPECT_FALSE(run.done);
            driver.close(run.window);
            run.finish();
        }
        driver.settle();
    }
}

// One window takes fifteen failed attempts, five rows in three rounds, and then still logs in. An
// empty password draws the focus to its entry, even when the name is empty too; an empty name with
// a password given, or a mismatch, draws it to the name.
TEST_F(LoginTest, FailedAttemptsKeepTheNameBlankThePasswordAndMoveTheFocus)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    LoginRun run(*this);
    ASSERT_NE(run.window, nullptr);
    struct Case
    {
        const char* name;
        const char* password;
        const char* message;
        const char* focus;
    };
    // A name of three blanks counts as no name. In the last row only the case of the password is
    // wrong, which gives the mismatch message and not the one about missing entries.
    const Case cases[] = {
        {"", "", "both", "LoginPassword"},     {"admin", "", "both", "LoginPassword"},
        {"   ", "pw", "both", "LoginName"},    {"", "pw", "both", "LoginName"},
        {"admin", "PW", "match", "LoginName"},
    };
    // No limit on attempts: one window takes them all.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            driver.forgetMessages();
            run.attempt(QString::fromLatin1(c.name), QString::fromLatin1(c.password));
            ASSERT_EQ(driver.shownMessages().size(), 1);
            EXPECT_EQ(driver.shownMessages()[0].text,
                      QLatin1String(c.message) == QLatin1String("both") ? BothNeeded : NoMatch);
            ASSERT_NE(run.window->focusWidget(), nullptr);
            EXPECT_EQ(run.window->focusWidget()->objectName(), QLatin1String(c.focus))
                << c.name << "/" << c.password;
            // Only a mismatch is checked for its effect on the entries: the name stays for another
            // try and the password is cleared.
            if (QLatin1String(c.message) == QLatin1String("match")) {
                EXPECT_EQ(nameEntry(run.window)->text(), QStringLiteral("admin"));
                EXPECT_TRUE(passwordEntry(run.window)->text().isEmpty());
            }
            EXPECT_FALSE(run.done);
        }
    }
    EXPECT_EQ(passwordEntry(run.window)->echoMode(), QLineEdit::Password);
    run.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
    EXPECT_TRUE(run.finish());
    EXPECT_EQ(program.globals.UserID, 1);
    // -1 is the mark for a program that has not been ended; an end by Cancel would have left 0
    // here.
    EXPECT_EQ(endedWith, -1);
}

// Another station's commit holds the users file while someone logs in. A
// hold shorter than the wait lets the login through once it ends, the window
// painting meanwhile; one that outlasts the wait is said once as a read error
// that shows no password, never as a wrong name or password, and the next
// attempt logs in.
TEST_F(LoginTest, AUserFileHeldUpByAnotherStationsCommitIsWaitedForAndNeverAWrongPassword)
{
    // Distinctive enough not to turn up by chance in an error text, which is searched for it
    // below.
    const QString password = QStringLiteral("Zq7-secret");
    addUser(QStringLiteral("admin"), password);
    const QString users = dictionary().file(FileId::SystemUSer).file().path();
    {
        // The window is up before the other station takes its hold, so it is the attempt that
        // meets the held file, not the opening of the login.
        LoginRun run(*this);
        ASSERT_NE(run.window, nullptr);
        OtherStation other(users);
        ASSERT_TRUE(other.holds());
        LiveWindow live;
        run.attempt(QStringLiteral("admin"), password);
        // Several paints during the hold show that the wait leaves the event loop running; a
        // blocking read would stop them.
        EXPECT_TRUE(driver.waitFor([&] { return live.paints > 5; }));
        EXPECT_TRUE(driver.shownMessages().isEmpty()) << driver.messages().join(", ").toStdString();
        EXPECT_FALSE(run.done);
        other.letGo();
        ASSERT_TRUE(run.finish());
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(driver.shownMessages().isEmpty()) << driver.messages().join(", ").toStdString();
    }
    // The first login left 1 here; clearing it lets the check at the end prove that the second
    // login set it again.
    program.globals.UserID = 0;
    {
        LoginRun run(*this);
        ASSERT_NE(run.window, nullptr);
        OtherStation other(users);
        ASSERT_TRUE(other.holds());
        run.attempt(QStringLiteral("admin"), password);
        // The message is due only after the login's own wait has run out, so the limit is a
        // multiple of that wait.
        ASSERT_TRUE(driver.waitFor([&] { return !driver.shownMessages().isEmpty(); },
                                   4 * LockWait::TransactionMs));
        // Gives a repeated message the chance to appear before they are counted.
        driver.settle();
        ASSERT_EQ(driver.shownMessages().size(), 1) << driver.messages().join(", ").toStdString();
        EXPECT_EQ(driver.shownMessages()[0].title, QStringLiteral("Record Retrieval Error"));
        EXPECT_FALSE(driver.shownMessages()[0].text.contains(password));
        EXPECT_FALSE(run.done);
        other.letGo();
        driver.forgetMessages();
        // The same window is used again: the read error has neither closed it nor ended the run.
        run.attempt(QStringLiteral("admin"), password);
        ASSERT_TRUE(run.finish());
        EXPECT_TRUE(run.result);
        EXPECT_EQ(program.globals.UserID, 1);
        EXPECT_TRUE(driver.shownMessages().isEmpty()) << driver.messages().join(", ").toStdString();
    }
    EXPECT_EQ(endedWith, -1);
}

// Enter in either entry logs in as the Login button does; each entry shows
// what it takes while it is empty, and the Login button is a raised button.
TEST_F(LoginTest, EnterInEitherEntryLogsInAndEachEntrySaysWhatItTakes)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    for (const char* entry : {"LoginName", "LoginPassword"}) {
        driver.forgetMessages();
        program.globals.UserID = 0;
        LoginRun run(*this);
        ASSERT_NE(run.window, nullptr);
        EXPECT_EQ(nameEntry(run.window)->placeholderText(), QStringLiteral("User name"));
        EXPECT_EQ(passwordEntry(run.window)->placeholderText(), QStringLiteral("Password"));
        EXPECT_FALSE(loginButton(run.window)->isFlat());
        EXPECT_TRUE(loginButton(run.window)->isDefault());
        EXPECT_FALSE(cancelButton(run.window)->isFlat());

        // The entry under test gets both keys, Return while the password is missing and the
        // keypad's Enter once it is there, whichever entry was typed into last.
        auto* typedIn = driver.child<QLineEdit>(run.window, QLatin1String(entry));
        driver.type(nameEntry(run.window), QStringLiteral("admin"));
        driver.key(typedIn, Qt::Key_Return);
        ASSERT_EQ(driver.shownMessages().size(), 1) << entry;
        EXPECT_EQ(driver.shownMessages()[0].text, BothNeeded);
        EXPECT_FALSE(run.done);

        driver.type(passwordEntry(run.window), QStringLiteral("pw"));
        driver.key(typedIn, Qt::Key_Enter);
        EXPECT_TRUE(run.finish()) << entry;
        EXPECT_TRUE(run.result);
        EXPECT_EQ(program.globals.UserID, 1);
        // Still the one message from the first key: the successful login adds none.
        EXPECT_EQ(driver.shownMessages().size(), 1);
        driver.settle();
    }
}

// Cancel, Esc and the close box, with or without a name typed, end the
// program with exit code 0 and leave GLO:UserID at 0; so does any attempt
// on an empty user file.
TEST_F(LoginTest, EveryWayOutWithoutALoginEndsTheProgram)
{
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) { WindowDriver::click(cancelButton(w)); },
        [](QWidget* w) { WindowDriver::key(nameEntry(w), Qt::Key_Escape); },
        [](QWidget* w) { WindowDriver::close(w); },
    };
    for (bool typed : {false, true}) {
        for (const auto& way : ways) {
            // An earlier way out left 0 here, which would make the check below pass without a new
            // end.
            endedWith = -1;
            driver.forgetMessages();
            LoginRun run(*this);
            ASSERT_NE(run.window, nullptr);
            if (typed) {
                // No user has been added, so this attempt too is refused, and the window stays up
                // for the way out that follows.
                run.attempt(QStringLiteral("admin"), QStringLiteral("admin"));
                EXPECT_EQ(driver.shownMessages().size(), 1);
                EXPECT_EQ(driver.shownMessages()[0].text, NoMatch);
            }
            EXPECT_TRUE(driver.activate(run.window, WaitMs));
            way(run.window);
            EXPECT_TRUE(run.finish());
            EXPECT_FALSE(run.result);
            EXPECT_EQ(endedWith, 0);
            EXPECT_EQ(program.globals.UserID, 0);
            driver.settle();
        }
    }
}

// Both open before GLO:Wallpaper is set, so neither shows a wallpaper; both
// carry the window icon and their names on the thread's error reporter, and
// the login its buttons' tips, hot keys and icons and its opening size as
// the smallest.
TEST_F(LoginTest, SplashAndLoginHaveTheSharedDecorationWithoutWallpaper)
{
    bool splashDone = false;
    Loginflash(program, thread).then([&] { splashDone = true; });
    QWidget* splash = driver.window(SplashTitle, 0, WaitMs);
    ASSERT_NE(splash, nullptr);
    // The reporter lists the procedures now running on the thread: the name is there while the
    // window is open and gone once it has closed, which the later checks on the empty list
    // confirm.
    EXPECT_EQ(thread.errors().procedures(), QStringList{QStringLiteral("Loginflash")});
    EXPECT_FALSE(Wallpaper::hasWallpaper(splash));
    EXPECT_FALSE(splash->windowIcon().isNull());
    driver.click(splash);
    ASSERT_TRUE(driver.waitFor([&] { return splashDone; }, WaitMs));
    EXPECT_TRUE(thread.errors().procedures().isEmpty());
    driver.settle();

    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    LoginRun run(*this);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(thread.errors().procedures(), QStringList{QStringLiteral("Login")});
    EXPECT_FALSE(Wallpaper::hasWallpaper(run.window));
    EXPECT_FALSE(run.window->windowIcon().isNull());
    struct Case
    {
        QPushButton* button;
        const char* text;
        const char* tip;
        QKeySequence hotKey;
    };
    // The login button has no text of its own, so its tip is what tells the user its hot key.
    const Case cases[] = {
        {loginButton(run.window), "", "Ok (Alt O)", QKeySequence(Qt::ALT | Qt::Key_O)},
        {cancelButton(run.window), "&Cancel", "Cancel (Esc)", QKeySequence(Qt::Key_Escape)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->text(), QLatin1String(c.text));
        EXPECT_EQ(c.button->toolTip(), QLatin1String(c.tip));
        EXPECT_EQ(c.button->shortcut(), c.hotKey);
        EXPECT_FALSE(c.button->icon().isNull()) << c.tip;
    }
    const QSize opening = run.window->size();
    EXPECT_EQ(run.window->minimumSize(), opening);
    // Qt holds a resize to the minimum size, so asking for half leaves the window as it opened.
    run.window->resize(opening / 2);
    EXPECT_EQ(run.window->size(), opening);

    // Qt delivers a shortcut only in the active window, so the window is activated before Alt+O is
    // sent.
    ASSERT_TRUE(driver.activate(run.window, WaitMs));
    driver.type(nameEntry(run.window), QStringLiteral("admin"));
    driver.type(passwordEntry(run.window), QStringLiteral("pw"));
    driver.key(passwordEntry(run.window), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(run.finish());
    EXPECT_TRUE(run.result);
    EXPECT_EQ(thread.ThreadResponse, 1);
    EXPECT_TRUE(thread.errors().procedures().isEmpty());
}

// A file of 4096 equal bytes is no valid user file, and Login must report a fatal error before it
// shows a window.
TEST_F(LoginTest, ADamagedUserFileEndsTheProgramBeforeAnyoneCanType)
{
    QDir().mkpath(QStringLiteral("Data"));
    QFile users(folder.file(QStringLiteral("Data/dbo_user.tps")));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write(QByteArray(4096, 'x'));
    users.close();
    // The fatal path ends its process, so Login runs in a child and the parent reads the outcome
    // from the exit code: 3 for the fatal handler, 4 for a login window that opened, 5 for
    // neither.
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips destructors and exit handlers, so the child does not clean up the fixture
        // that the parent still uses. The handler is set after the fork and leaves the parent's
        // own untouched.
        ErrorReporter::setFatalHandler([] { _exit(3); });
        Login(program, thread);
        _exit(driver.windows(LoginTitle).isEmpty() ? 5 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code and fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

// The splash closes by itself after three seconds, or earlier on a click,
// a double click, a right click or when it loses the focus.
TEST(Loginflash, ClosesOnItsTimerOrTheFirstClickOrFocusLoss)
{
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) { WindowDriver::click(w); },
        [](QWidget* w) { WindowDriver::doubleClick(w); },
        [](QWidget* w) { WindowDriver::click(w, Qt::RightButton); },
        [](QWidget*) {
            // Another window takes the focus from the splash; having no parent, it is freed by its
            // own close.
            auto* other = new QWidget;
            other->setAttribute(Qt::WA_DeleteOnClose);
            other->show();
            EXPECT_TRUE(WindowDriver::activate(other, ShellFixture::WaitMs));
            other->close();
        },
        [](QWidget*) {},
    };
    ShellFixture f;
    for (const auto& way : ways) {
        bool done = false;
        QElapsedTimer shown;
        // Started before the splash opens, so the measured time includes the opening.
        shown.start();
        Loginflash(f.program, f.thread).then([&] { done = true; });
        QWidget* splash = f.driver.window(ShellFixture::SplashTitle, 0, ShellFixture::WaitMs);
        ASSERT_NE(splash, nullptr);
        // The splash must have the focus first, or the fourth way could not take it away.
        EXPECT_TRUE(f.driver.activate(splash, ShellFixture::WaitMs));
        way(splash);
        // The loop variable refers into the array, so its address tells which way is running.
        // Index 4 is the empty one that leaves the splash to its timer; a way added before it
        // would shift that index.
        const bool byInput = &way != &ways[4];
        // The limit lies well above the three seconds of the timer. Input must close the splash in
        // under 2000 ms, clearly before the timer could, and the timer may come at most 100 ms
        // early.
        EXPECT_TRUE(f.driver.waitFor([&] { return done; }, 5000));
        if (byInput)
            EXPECT_LT(shown.elapsed(), 2000);
        else
            EXPECT_GE(shown.elapsed(), 2900);
        f.driver.settle();
    }
}
