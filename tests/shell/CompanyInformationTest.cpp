#include "shell/CompanyInformation.h"

#include "ShellFixture.h"
#include "platform/files/LockWait.h"
#include "platform/windows/Wallpaper.h"
#include "support/LiveWindow.h"
#include "support/OtherStation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class CompanyInformationTest : public ::testing::Test, public ShellFixture
{
protected:
    QWidget* run()
    {
        done = false;
        CompanyInformation(program, thread).then([this] { done = true; });
        return form();
    }
    static QWidget* form() { return WindowDriver::window(CompanyTitle, 0, WaitMs); }
    static QLineEdit* entry(QWidget* form, FieldRef field)
    {
        return WindowDriver::control<QLineEdit>(form, field);
    }
    static QPushButton* button(QWidget* form, const char* name)
    {
        return WindowDriver::button(form, QLatin1String(name));
    }
    bool finish()
    {
        const bool ok = driver.waitFor([this] { return done; }, WaitMs);
        driver.settle();
        return ok;
    }
    // The stored company rows as "id|name|city|fax".
    QStringList rows()
    {
        ProgramThread reader(boxes, ThreadDictionary::make);
        FileManager& config = ThreadDictionary::of(reader).file(FileId::Config);
        EXPECT_TRUE(config.openNow());
        QStringList out;
        Record r(config.layout());
        EXPECT_TRUE(config.select(ViewQuery(), r, [&] {
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.number(Con::SystemConfigID))
                       .arg(r.text(Con::CompanyName), r.text(Con::City), r.text(Con::Facsmile));
            return true;
        }));
        config.close();
        return out;
    }
    void writeCompany(const QString& name)
    {
        write(FileId::Config, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(Con::SystemConfigID, 1));
            r.setText(Con::CompanyName, name);
        });
    }

    bool done = false;
};

} // namespace

TEST_F(CompanyInformationTest, FirstStartInsertsRowOneThenLaterOkWritesItBack)
{
    QWidget* f = run();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(thread.errors().procedures(), QStringList{QStringLiteral("CompanyInformation")});
    EXPECT_EQ(driver.control<QLabel>(f, Con::SystemConfigID)->text().trimmed(), "1");
    EXPECT_TRUE(entry(f, Con::CompanyName)->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), entry(f, Con::CompanyName));
    driver.type(entry(f, Con::CompanyName), QStringLiteral("Harbour Freight Ltd"));
    driver.type(entry(f, Con::City), QStringLiteral("Leeds"));
    driver.click(button(f, "OK"));
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Harbour Freight Ltd|Leeds|")});
    EXPECT_EQ(thread.ThreadResponse, 1);
    EXPECT_TRUE(thread.errors().procedures().isEmpty());

    // A field the form does not show keeps what another program stored.
    {
        ProgramThread other(boxes, ThreadDictionary::make);
        FileManager& config = ThreadDictionary::of(other).file(FileId::Config);
        EXPECT_TRUE(config.openNow());
        EXPECT_TRUE(config.buffer().setNumber(Con::SystemConfigID, 1));
        EXPECT_TRUE(config.fetch(Con::KeySystemConfigID));
        config.buffer().setText(Con::Facsmile, QStringLiteral("0113 496 0000"));
        EXPECT_TRUE(config.update());
        config.close();
    }
    f = run();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, Con::CompanyName)->text(), QStringLiteral("Harbour Freight Ltd"));
    // Ctrl+H brings back what the last OK on this thread confirmed.
    QLineEdit* city = entry(f, Con::City);
    driver.type(city, QStringLiteral("York"));
    driver.key(city, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(city->text(), QStringLiteral("Leeds"));
    driver.click(button(f, "OK"));
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Harbour Freight Ltd|Leeds|0113 496 0000")});
    EXPECT_TRUE(driver.shownMessages().isEmpty());
}

TEST_F(CompanyInformationTest, CancelEscAndCloseDiscardTypingSilently)
{
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* f) { WindowDriver::click(button(f, "Cancel")); },
        [](QWidget* f) { WindowDriver::key(entry(f, Con::CompanyName), Qt::Key_Escape); },
        [](QWidget* f) { WindowDriver::close(f); },
    };
    for (bool rowExists : {false, true}) {
        if (rowExists)
            writeCompany(QStringLiteral("Stored Ltd"));
        const QStringList before = rows();
        for (const auto& way : ways) {
            QWidget* f = run();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(driver.activate(f, WaitMs));
            driver.type(entry(f, Con::CompanyName), QStringLiteral("Typed"));
            way(f);
            ASSERT_TRUE(finish());
            EXPECT_EQ(rows(), before);
            EXPECT_EQ(thread.ThreadResponse, 2);
        }
    }
    EXPECT_TRUE(driver.shownMessages().isEmpty());
}

// A row that another station inserted while the form was open on none makes
// OK's insert fail with the file manager's message; the form closes anyway.
// A write that fails saves nothing, so the form stays open, on the row as it
// is stored now. Inserted elsewhere meanwhile: the form shows that row.
TEST_F(CompanyInformationTest, ARowInsertedElsewhereMeanwhileIsKept)
{
    QWidget* f = run();
    ASSERT_NE(f, nullptr);
    writeCompany(QStringLiteral("Other Station Ltd"));
    driver.type(entry(f, Con::CompanyName), QStringLiteral("Mine Ltd"));
    driver.click(button(f, "OK"));
    ASSERT_TRUE(driver.waitFor([&] { return !driver.messages().isEmpty(); }));
    EXPECT_EQ(driver.messages(), QStringList{QStringLiteral("Duplicate Key Error")});
    driver.settle();
    EXPECT_FALSE(done) << "nothing was saved";
    EXPECT_EQ(entry(f, Con::CompanyName)->text(), QStringLiteral("Other Station Ltd"));
    driver.click(button(f, "Cancel"));
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Other Station Ltd||")});
}

// Deleted elsewhere while the form is open: OK's update fails with the file
// manager's message, the form keeps what was typed, and the next OK inserts it.
TEST_F(CompanyInformationTest, AFailedUpdateShowsTheFileManagersMessage)
{
    writeCompany(QStringLiteral("Old Name Ltd"));
    QWidget* f = run();
    ASSERT_NE(f, nullptr);
    {
        ProgramThread other(boxes, ThreadDictionary::make);
        FileManager& config = ThreadDictionary::of(other).file(FileId::Config);
        ASSERT_TRUE(config.openNow());
        EXPECT_TRUE(config.buffer().setNumber(Con::SystemConfigID, 1));
        ASSERT_TRUE(config.fetch(Con::KeySystemConfigID));
        ASSERT_TRUE(config.deleteRecord());
        config.close();
    }
    QLineEdit* name = entry(f, Con::CompanyName);
    driver.type(name, QStringLiteral("New Name Ltd"));
    driver.answer(MessageButton::No);
    driver.click(button(f, "OK"));
    ASSERT_TRUE(driver.waitFor([&] { return !driver.shownMessages().isEmpty(); }));
    EXPECT_EQ(driver.shownMessages().front().title, QStringLiteral("Record Update Error"));
    driver.settle();
    EXPECT_FALSE(done) << "nothing was saved";
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(name->text(), QStringLiteral("New Name Ltd"));
    driver.click(button(f, "OK"));
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|New Name Ltd||")});
}

// Another station's commit holds Config as the form reads the company row.
// Past the wait it says so once and does not open: a row it could not read
// is not one that is missing, which OK would insert again. A shorter hold
// opens the form on the row once it ends, other windows painting meanwhile.
TEST_F(CompanyInformationTest, TheRowHeldUpByAnotherStationsCommitIsWaitedFor)
{
    writeCompany(QStringLiteral("Harbour Freight Ltd"));
    // Open before the hold, as the start-up opens it before the form.
    FileManager& file = dictionary().file(FileId::Config);
    ASSERT_TRUE(file.openNow());
    const QString config = file.file().path();
    {
        OtherStation other(config);
        ASSERT_TRUE(other.holds());
        CompanyInformation(program, thread).then([this] { done = true; });
        ASSERT_TRUE(driver.waitFor([&] { return done; }, 4 * LockWait::TransactionMs));
        EXPECT_EQ(driver.messages(), QStringList{QStringLiteral("Record Retrieval Error")});
        EXPECT_TRUE(driver.windows(CompanyTitle).isEmpty());
    }
    driver.forgetMessages();
    done = false;
    OtherStation other(config);
    ASSERT_TRUE(other.holds());
    LiveWindow live;
    CompanyInformation(program, thread).then([this] { done = true; });
    EXPECT_TRUE(driver.waitFor([&] { return live.paints > 5; }));
    EXPECT_TRUE(driver.messages().isEmpty()) << driver.messages().join(", ").toStdString();
    other.letGo();
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, Con::CompanyName)->text(), QStringLiteral("Harbour Freight Ltd"));
    EXPECT_TRUE(driver.messages().isEmpty()) << driver.messages().join(", ").toStdString();
    driver.click(button(f, "Cancel"));
    ASSERT_TRUE(finish());
    file.close();
}

// OK's write meets another station's hold past its wait, and so does the
// reading again of the row after it: the form keeps what was typed and
// takes the row as still there, so the next OK writes the change over it
// rather than inserting the row again.
TEST_F(CompanyInformationTest, AReadingAgainHeldUpAfterAFailedSaveKeepsTheRowFound)
{
    writeCompany(QStringLiteral("Old Name Ltd"));
    QWidget* f = run();
    ASSERT_NE(f, nullptr);
    QLineEdit* name = entry(f, Con::CompanyName);
    driver.type(name, QStringLiteral("New Name Ltd"));
    {
        OtherStation other(dictionary().file(FileId::Config).file().path());
        ASSERT_TRUE(other.holds());
        driver.click(button(f, "OK"));
        ASSERT_TRUE(driver.waitFor(
            [&] { return driver.messages().contains(QStringLiteral("Record Retrieval Error")); },
            6 * LockWait::TransactionMs))
            << driver.messages().join(", ").toStdString();
        driver.settle();
        EXPECT_FALSE(done) << "nothing was saved";
        EXPECT_EQ(name->text(), QStringLiteral("New Name Ltd"));
    }
    driver.forgetMessages();
    driver.click(button(f, "OK"));
    ASSERT_TRUE(finish());
    EXPECT_TRUE(driver.messages().isEmpty()) << driver.messages().join(", ").toStdString();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|New Name Ltd||")});
}

// The form as it will call the browser window, recording the addresses.
class BrowsingForm : public CompanyInformationForm
{
public:
    using CompanyInformationForm::CompanyInformationForm;
    QStringList addresses;

protected:
    QCoro::Task<> openWebBrowser(const QString& address) override
    {
        addresses << address;
        co_return;
    }
};

TEST_F(CompanyInformationTest, GoOpensTheBrowserOnTheWebSiteEvenWhenBlank)
{
    BrowsingForm browsing(program, thread);
    browsing.Run().then([this] { done = true; });
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    driver.click(button(f, "Go"));
    driver.type(entry(f, Con::WebSite), QStringLiteral("https://harbour.example"));
    driver.click(button(f, "Go"));
    driver.settle();
    EXPECT_EQ(browsing.addresses,
              QStringList({QString(), QStringLiteral("https://harbour.example")}));
    EXPECT_EQ(entry(f, Con::WebSite)->text(), QStringLiteral("https://harbour.example"));
    driver.close(f);
    ASSERT_TRUE(finish());
    EXPECT_TRUE(rows().isEmpty());
}

// Started from the side panel it runs on a thread of its own, after the
// frame has set GLO:Wallpaper, and has the decoration of every form.
TEST_F(CompanyInformationTest, OnAThreadOfItsOwnWithTheWallpaperAndTheFormsDecoration)
{
    program.globals.Wallpaper = QStringLiteral("blueback.jpg");
    const int threads = ProgramThread::running();
    ProgramThread::start(boxes, ThreadDictionary::make,
                         [this](ProgramThread& own) { return CompanyInformation(program, own); });
    QWidget* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ProgramThread::running(), threads + 1);
    EXPECT_TRUE(thread.errors().procedures().isEmpty());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Company Information"));
    EXPECT_EQ(driver.child<QTabWidget>(f, QString())->tabText(0), QStringLiteral("&1) General"));
    EXPECT_TRUE(Wallpaper::hasWallpaper(f));
    EXPECT_FALSE(f->windowIcon().isNull());
    EXPECT_TRUE(button(f, "OK")->isDefault());
    EXPECT_EQ(button(f, "OK")->toolTip(), QStringLiteral("Ok (Alt O)"));
    EXPECT_EQ(button(f, "Cancel")->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(entry(f, Con::WebSite)->maxLength(), 60);

    driver.type(entry(f, Con::CompanyName), QStringLiteral("Harbour Freight Ltd"));
    driver.key(entry(f, Con::CompanyName), Qt::Key_Return);
    EXPECT_TRUE(driver.waitFor([&] { return ProgramThread::running() == threads; }, WaitMs));
    driver.settle();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Harbour Freight Ltd||")});
}
