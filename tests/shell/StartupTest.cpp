/*
 * Runs the program's Main from the splash to the end and checks the order of its windows and what
 * the program holds at each of them. A timer plays the person: on each tick it looks for the
 * windows now open and answers them while Main is suspended. Starter keeps its data between
 * starts, so one test can follow a cancelled company form, a saved one and a start that no longer
 * asks. The second test uses a timer of its own to cancel the login.
 */
#include "ShellFixture.h"
#include "data/Layouts.h"
#include "shell/Main.h"
#include "shell/MainFrame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Plays the person at the keyboard through a start: closes the splash,
// logs in, fills or cancels the company form, and closes the frame; it notes
// each window as it first appears and what the program held at that moment.
class Starter : public ShellFixture
{
public:
    Starter()
    {
        // The name is stored in small letters and typed in capitals later, so logging in must
        // ignore its case.
        addUser(QStringLiteral("admin"), QStringLiteral("pw"));
        write(FileId::Code, [](Record& r) { // class 1, with a total left from earlier
            r.setText(dbo_cod::Code, QStringLiteral("CMP"));
            // A stale total of 999.00. The one computer below costs 250.50, so the frame's figure
            // shows whether the total was counted anew.
            EXPECT_TRUE(r.setDecimal(dbo_cod::TotalAmount, Decimal(99900, 2)));
        });
        write(FileId::Computers, [](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, 1));
            EXPECT_TRUE(r.setDecimal(dbo_comps::Cost, Decimal(25050, 2)));
        });
    }

    QStringList start(const QString& companyName, bool cancelCompany = false)
    {
        // Cleared so that start can be called again on the same data and return just the new run's
        // windows.
        seen.clear();
        procedures.clear();
        bool done = false;
        // Main waits for each window in turn, so the answers have to come from the event loop,
        // here every 10 ms.
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] { act(companyName, cancelCompany); });
        person.start(10);
        Main(program, thread).then([&] { done = true; });
        EXPECT_TRUE(driver.waitFor([&] { return done; }, 10000));
        person.stop();
        driver.settle();
        return seen;
    }

    QStringList seen;
    // The thread's procedure names as each window first appeared.
    QStringList procedures;
    // Starts with a marker, so an empty value later proves that it was really read at the login.
    QString wallpaperAtLogin = QStringLiteral("unset");
    QString assetsAtCompanyForm;
    QString frameAssets;
    QString frameCompany;

private:
    // The window of each step at this moment, without waiting for it.
    QWidget* shown(const QString& name) const
    {
        if (name == QLatin1String("Main"))
            return WindowDriver::topLevel(FrameTitle);
        const QString title = name == QLatin1String("Loginflash") ? SplashTitle
                              : name == QLatin1String("Login")    ? LoginTitle
                                                                  : CompanyTitle;
        return WindowDriver::windows(title).value(0);
    }
    void act(const QString& companyName, bool cancelCompany)
    {
        for (const char* step : {"Loginflash", "Login", "CompanyInformation", "Main"}) {
            const QString name = QLatin1String(step);
            QWidget* w = shown(name);
            // A window can stay open over several ticks; comparing with the last name noted makes
            // sure it is answered once.
            if (!w || (!seen.isEmpty() && seen.last() == name))
                continue;
            // Noted before the window is answered, so a tick that arrives during the typing or
            // clicking finds it already handled.
            seen << name;
            procedures << thread.errors().procedures().join('/');
            if (name == QLatin1String("Login")) {
                wallpaperAtLogin = program.globals.Wallpaper;
                driver.type(driver.child<QLineEdit>(w, QStringLiteral("LoginName")),
                            QStringLiteral("ADMIN"));
                driver.type(driver.child<QLineEdit>(w, QStringLiteral("LoginPassword")),
                            QStringLiteral("pw"));
                driver.click(driver.button(w, QStringLiteral("LoginButton")));
            } else if (name == QLatin1String("CompanyInformation")) {
                assetsAtCompanyForm = program.globals.Assets.toString();
                // The name is typed even when the form is then cancelled, so an empty company in
                // the frame shows that Cancel discards the input.
                driver.type(driver.control<QLineEdit>(w, Con::CompanyName), companyName);
                driver.click(driver.button(w, cancelCompany ? QStringLiteral("Cancel")
                                                            : QStringLiteral("OK")));
            } else if (auto* frame = qobject_cast<MainFrame*>(w)) {
                // Read before closing, while the frame still shows its texts.
                frameAssets = frame->assetsText();
                frameCompany = frame->companyText();
                driver.close(frame);
            } else {
                driver.click(w);
            }
        }
    }
};

} // namespace

TEST(Startup, SplashLoginCompanyFormWhenNoRowThenTotalsBeforeTheFrame)
{
    Starter s;
    EXPECT_EQ(s.start(QStringLiteral("Harbour Freight Ltd"), true),
              QStringList({"Loginflash", "Login", "CompanyInformation", "Main"}));
    EXPECT_TRUE(s.wallpaperAtLogin.isEmpty());
    EXPECT_EQ(s.program.globals.UserID, 1);
    EXPECT_EQ(s.assetsAtCompanyForm, QStringLiteral("0.00")); // not counted yet
    EXPECT_EQ(s.frameAssets, QStringLiteral("$250.50"));      // recounted before opening
    EXPECT_TRUE(s.frameCompany.isEmpty());                    // the form was cancelled
    EXPECT_EQ(s.program.globals.Wallpaper, QStringLiteral("blueback.jpg"));
    // The procedure names run from the outermost inward. The frame adds none of its own, so the
    // last entry is just "Main".
    EXPECT_EQ(s.procedures,
              QStringList({"Main/Loginflash", "Main/Login", "Main/CompanyInformation", "Main"}));

    // Cancelled, the form comes again at the next start; saved, never again.
    EXPECT_EQ(s.start(QStringLiteral("Harbour Freight Ltd")),
              QStringList({"Loginflash", "Login", "CompanyInformation", "Main"}));
    EXPECT_EQ(s.frameCompany, QStringLiteral("Harbour Freight Ltd"));
    // No name is needed this time, because the saved row keeps the form from opening.
    EXPECT_EQ(s.start(QString()), QStringList({"Loginflash", "Login", "Main"}));
    EXPECT_EQ(s.frameCompany, QStringLiteral("Harbour Freight Ltd"));
    // Still the fixture's starting value: a normal end returns from Main without calling
    // endProgram.
    EXPECT_EQ(s.endedWith, -1);
    EXPECT_TRUE(s.thread.errors().procedures().isEmpty());
}

TEST(Startup, ACancelledLoginNeverOpensTheFrame)
{
    Starter s;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (QWidget* w = s.driver.windows(ShellFixture::SplashTitle).value(0))
            s.driver.click(w);
        if (QWidget* login = s.driver.windows(ShellFixture::LoginTitle).value(0))
            s.driver.click(s.driver.button(login, QStringLiteral("CancelButton")));
        // Checked on every tick, so even a frame that opened and soon closed could be noticed.
        EXPECT_EQ(s.driver.topLevel(ShellFixture::FrameTitle), nullptr);
    });
    person.start(10);
    bool done = false;
    Main(s.program, s.thread).then([&] { done = true; });
    EXPECT_TRUE(s.driver.waitFor([&] { return done; }, ShellFixture::WaitMs));
    // The cancelled login ends the program through endProgram with code 0. The fixture only
    // records this, so Main still returns and done is set.
    EXPECT_EQ(s.endedWith, 0);
    EXPECT_EQ(s.program.globals.UserID, 0);
    EXPECT_TRUE(s.thread.errors().procedures().isEmpty());
}
