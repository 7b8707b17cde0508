#include "shell/CompanyInformation.h"

#include "ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CompanyInformationTest : public ::testing::Test, public ShellFixture
{
protected:
    CompanyInformationWindow* run()
    {
        done = false;
        CompanyInformation(program, thread).then([this] { done = true; });
        return qobject_cast<CompanyInformationWindow*>(
            window(QStringLiteral("CompanyInformation")));
    }
    bool finish()
    {
        const bool ok = waitFor([this] { return done; });
        settle();
        return ok;
    }
    // The stored company rows as "id|name|city|fax".
    QStringList rows()
    {
        ProgramThread reader(boxes, ThreadDictionary::make);
        FileManager& config = ThreadDictionary::of(reader).file(FileId::Config);
        config.openNow();
        QStringList out;
        Record r(config.layout());
        config.select(ViewQuery(), r, [&] {
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.number(Con::SystemConfigID))
                       .arg(r.text(Con::CompanyName), r.text(Con::City), r.text(Con::Facsmile));
            return true;
        });
        config.close();
        return out;
    }

    bool done = false;
};

} // namespace

TEST_F(CompanyInformationTest, FirstStartInsertsRowOneThenLaterOkWritesItBack)
{
    CompanyInformationWindow* form = run();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("SystemConfigID"))->text(), "1");
    EXPECT_TRUE(form->entry(Con::CompanyName)->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), form->entry(Con::CompanyName));
    QTest::keyClicks(form->entry(Con::CompanyName), QStringLiteral("Harbour Freight Ltd"));
    QTest::keyClicks(form->entry(Con::City), QStringLiteral("Leeds"));
    form->okButton()->click();
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Harbour Freight Ltd|Leeds|")});
    EXPECT_EQ(thread.ThreadResponse, 1);

    // A field the form does not show keeps what another program stored.
    {
        ProgramThread other(boxes, ThreadDictionary::make);
        FileManager& config = ThreadDictionary::of(other).file(FileId::Config);
        config.openNow();
        config.buffer().setNumber(Con::SystemConfigID, 1);
        config.fetch(Con::KeySystemConfigID);
        config.buffer().setText(Con::Facsmile, QStringLiteral("0113 496 0000"));
        config.update();
        config.close();
    }
    form = run();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->entry(Con::CompanyName)->text(), QStringLiteral("Harbour Freight Ltd"));
    form->okButton()->click();
    ASSERT_TRUE(finish());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Harbour Freight Ltd|Leeds|0113 496 0000")});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CompanyInformationTest, CancelEscAndCloseDiscardTypingSilently)
{
    const std::function<void(CompanyInformationWindow*)> ways[] = {
        [](CompanyInformationWindow* f) { f->cancelButton()->click(); },
        [](CompanyInformationWindow* f) {
            QTest::keyClick(f->entry(Con::CompanyName), Qt::Key_Escape);
        },
        [](CompanyInformationWindow* f) { f->close(); },
    };
    for (const auto& way : ways) {
        CompanyInformationWindow* form = run();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClicks(form->entry(Con::CompanyName), QStringLiteral("Typed"));
        way(form);
        ASSERT_TRUE(finish());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_EQ(thread.ThreadResponse, 2);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CompanyInformationTest, GoOpensTheBrowserOnTheWebSiteEvenWhenBlank)
{
    QStringList addresses;
    program.links.feBrowser_MainExample = [&](Program&, ProgramThread&,
                                              QString address) -> QCoro::Task<> {
        addresses << address;
        co_return;
    };
    CompanyInformationWindow* form = run();
    ASSERT_NE(form, nullptr);
    form->goButton()->click();
    QTest::keyClicks(form->entry(Con::WebSite), QStringLiteral("https://harbour.example"));
    form->goButton()->click();
    settle();
    EXPECT_EQ(addresses, QStringList({QString(), QStringLiteral("https://harbour.example")}));
    EXPECT_EQ(form->entry(Con::WebSite)->text(), QStringLiteral("https://harbour.example"));
    form->close();
    ASSERT_TRUE(finish());
}
