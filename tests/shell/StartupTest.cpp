#include "ShellFixture.h"
#include "shell/Main.h"
#include "shell/MainFrame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
        addUser(QStringLiteral("admin"), QStringLiteral("pw"));
        write(FileId::Code, [](Record& r) { // class 1, with a total left from earlier
            r.setText(dbo_cod::Code, QStringLiteral("CMP"));
            EXPECT_TRUE(r.setDecimal(dbo_cod::TotalAmount, Decimal(99900, 2)));
        });
        write(FileId::Computers, [](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, 1));
            EXPECT_TRUE(r.setDecimal(dbo_comps::Cost, Decimal(25050, 2)));
        });
    }

    QStringList start(const QString& companyName, bool cancelCompany = false)
    {
        seen.clear();
        procedures.clear();
        bool done = false;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] { act(companyName, cancelCompany); });
        person.start(10);
        Main(program, thread).then([&] { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }, 10000));
        person.stop();
        settle();
        return seen;
    }

    QStringList seen;
    // The thread's procedure names as each window first appeared.
    QStringList procedures;
    QString wallpaperAtLogin = QStringLiteral("unset");
    QString assetsAtCompanyForm;
    QString frameAssets;
    QString frameCompany;

private:
    void act(const QString& companyName, bool cancelCompany)
    {
        for (const char* name : {"Loginflash", "Login", "CompanyInformation", "Main"}) {
            QWidget* w = window(QLatin1String(name));
            if (!w || (!seen.isEmpty() && seen.last() == QLatin1String(name)))
                continue;
            seen << QLatin1String(name);
            procedures << thread.errors().procedures().join('/');
            if (w->objectName() == QLatin1String("Login")) {
                wallpaperAtLogin = program.globals.Wallpaper;
                QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("LoginName")),
                                 QStringLiteral("ADMIN"));
                QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("LoginPassword")),
                                 QStringLiteral("pw"));
                w->findChild<QPushButton*>(QStringLiteral("LoginButton"))->click();
            } else if (w->objectName() == QLatin1String("CompanyInformation")) {
                assetsAtCompanyForm = program.globals.Assets.toString();
                QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("CompanyName")),
                                 companyName);
                w->findChild<QPushButton*>(cancelCompany ? QStringLiteral("Cancel")
                                                         : QStringLiteral("OK"))
                    ->click();
            } else if (auto* frame = qobject_cast<MainFrame*>(w)) {
                frameAssets = frame->assetsText();
                frameCompany = frame->companyText();
                frame->close();
            } else {
                QTest::mouseClick(w, Qt::LeftButton);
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
    EXPECT_EQ(s.procedures,
              QStringList({"Main/Loginflash", "Main/Login", "Main/CompanyInformation", "Main"}));

    // Cancelled, the form comes again at the next start; saved, never again.
    EXPECT_EQ(s.start(QStringLiteral("Harbour Freight Ltd")),
              QStringList({"Loginflash", "Login", "CompanyInformation", "Main"}));
    EXPECT_EQ(s.frameCompany, QStringLiteral("Harbour Freight Ltd"));
    EXPECT_EQ(s.start(QString()), QStringList({"Loginflash", "Login", "Main"}));
    EXPECT_EQ(s.frameCompany, QStringLiteral("Harbour Freight Ltd"));
    EXPECT_EQ(s.endedWith, -1);
    EXPECT_TRUE(s.thread.errors().procedures().isEmpty());
}

TEST(Startup, ACancelledLoginNeverOpensTheFrame)
{
    Starter s;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (QWidget* w = ShellFixture::window(QStringLiteral("Loginflash")))
            QTest::mouseClick(w, Qt::LeftButton);
        if (QWidget* login = ShellFixture::window(QStringLiteral("Login")))
            login->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        EXPECT_EQ(ShellFixture::window(QStringLiteral("Main")), nullptr);
    });
    person.start(10);
    bool done = false;
    Main(s.program, s.thread).then([&] { done = true; });
    EXPECT_TRUE(ShellFixture::waitFor([&] { return done; }));
    EXPECT_EQ(s.endedWith, 0);
    EXPECT_EQ(s.program.globals.UserID, 0);
    EXPECT_TRUE(s.thread.errors().procedures().isEmpty());
}
