#include "shell/WebBrowserWindow.h"

#include "ShellFixture.h"
#include "shell/BrowserAddress.h"

#include <QDir>
#include <QFile>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The engine's own sandbox needs kernel features that test containers lack;
// the program itself never turns it off.
const bool noSandboxInTests = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

class WebBrowserWindowTest : public ::testing::Test, public ShellFixture
{
protected:
    void SetUp() override
    {
#ifdef VELMORA_SANITIZED
        GTEST_SKIP() << "the browser engine does not run under the address sanitizer";
#endif
    }
    void TearDown() override
    {
        if (browser && browser->isRunning()) {
            browser->post(RequestResult::Completed);
            driver.waitFor([this] { return ended; });
        }
        browser.reset();
        driver.settle();
    }

    QString page(const QString& name, const QString& html)
    {
        const QString path = QDir::current().absoluteFilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        return path;
    }
    // Opens the window on `address` and waits until the page has loaded.
    WebBrowserWindow* open(const QString& address)
    {
        browser = std::make_unique<WebBrowserWindow>(program, thread, address);
        loaded = 0;
        QObject::connect(browser.get(), &WebBrowserWindow::pageLoaded, [this](bool) { ++loaded; });
        browser->Run().then([this](quint8) { ended = true; });
        EXPECT_TRUE(driver.waitFor([this] { return loaded > 0; }, LoadMs)) << "no page loaded";
        return browser.get();
    }
    bool loadAndWait(const QString& address)
    {
        const int before = loaded;
        browser->Load(address);
        return driver.waitFor([&] { return loaded > before; }, LoadMs);
    }
    template <typename T> std::optional<T> wait(QCoro::Task<T> task)
    {
        std::optional<T> result;
        task.then([&](T value) { result = std::move(value); });
        driver.waitFor([&] { return result.has_value(); }, LoadMs);
        return result;
    }
    bool wait(QCoro::Task<> task)
    {
        bool finished = false;
        task.then([&] { finished = true; });
        return driver.waitFor([&] { return finished; }, LoadMs);
    }
    QStringList messages(int from) const
    {
        QStringList out;
        const QList<Message>& shown = driver.shownMessages();
        for (int i = from; i < shown.size(); ++i)
            out << shown[i].title + QStringLiteral(" | ") + shown[i].text;
        return out;
    }

    static constexpr int LoadMs = 20000;
    std::unique_ptr<WebBrowserWindow> browser;
    int loaded = 0;
    bool ended = false;
};

} // namespace

TEST(BrowserAddressTest, OnlyWebAddressesAndExistingLocalFilesAreShown)
{
    struct Case
    {
        const char* typed;
        const char* url; // empty: refused
    };
    const Case cases[] = {
        {"", "about:blank"},
        {"www.example.com", "http://www.example.com/"},
        {"example.com/help?a=1", "http://example.com/help?a=1"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"HTTP://Example.com/", "http://example.com/"},
        {"javascript:alert(1)", ""},
        {"data:text/html,<b>hi</b>", ""},
        {"ftp://example.com/file", ""},
        {"chrome://settings", ""},
        {"mailto:someone@example.com", ""},
        {"file:///no/such/file.html", ""},
        {"/no/such/file.html", ""},
        {"http://", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const BrowserAddress a = BrowserAddress::resolve(QString::fromUtf8(c.typed));
        EXPECT_EQ(a.url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
        EXPECT_EQ(a.refusal.isEmpty(), *c.url != '\0');
        EXPECT_FALSE(a.local);
    }
    EXPECT_EQ(BrowserAddress::FormValidURL(QStringLiteral("example.org")),
              QStringLiteral("http://example.org/"));
    EXPECT_TRUE(BrowserAddress::resolve(QStringLiteral("mailto:x@example.com"))
                    .refusal.contains(QLatin1String("\"mailto:\"")));
}

// A local page with a frame: the page information and the contents come
// from each frame; Back is off at the first page and on after the second.
TEST_F(WebBrowserWindowTest, GetInfoReadsEachFrameOfALocalPage)
{
    page(QStringLiteral("side.html"),
         QStringLiteral(
             "<html><head><title>Side</title></head><body><p>Side text</p></body></html>"));
    const QString index =
        page(QStringLiteral("index.html"),
             QStringLiteral("<html><head><title>Harbour Help</title></head><body><p>Welcome</p>"
                            "<iframe name=\"side\" src=\"side.html\"></iframe></body></html>"));
    WebBrowserWindow* w = open(index);
    ASSERT_NE(w->window(), nullptr);
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("Web Browser"));
    EXPECT_EQ(w->addressEntry()->text(), index);
    auto* back = WindowDriver::child<QToolButton>(w->window(), QStringLiteral("Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled()) << "nothing to go back to at the first page";
    ASSERT_TRUE(driver.waitFor(
        [&] {
            return wait(w->GetInfo(WebBrowserWindow::InnerText, 1)).value_or(QString()) ==
                   QStringLiteral("Side text");
        },
        LoadMs));

    const int before = driver.shownMessages().size();
    ASSERT_TRUE(wait(w->showPageInformation()));
    const QString sideUrl =
        QUrl::fromLocalFile(QDir::current().absoluteFilePath("side.html")).toString();
    EXPECT_EQ(messages(before),
              QStringList{QStringLiteral("File Explorer | Frame 1 called side\r\nURL: ") + sideUrl +
                          QStringLiteral("\r\nTitle: Side\r\nType: text/html\r\nBusy?: 0")});
    const int contents = driver.shownMessages().size();
    ASSERT_TRUE(wait(w->showContent(WebBrowserWindow::InnerHTML, QStringLiteral("InnerHTML"))));
    EXPECT_EQ(messages(contents),
              QStringList{QStringLiteral("InnerHTML: Frame 1 | <p>Side text</p>")});
    EXPECT_EQ(wait(w->GetInfo(WebBrowserWindow::PageTitle, 0)), QStringLiteral("Harbour Help"));

    const QString plain = page(
        QStringLiteral("plain.html"),
        QStringLiteral("<html><head><title>Plain</title></head><body>Only text</body></html>"));
    ASSERT_TRUE(loadAndWait(plain));
    EXPECT_EQ(wait(w->NumberOfFrames()), 0);
    const int single = driver.shownMessages().size();
    ASSERT_TRUE(wait(w->showPageInformation()));
    EXPECT_EQ(messages(single),
              QStringList{QStringLiteral("File Explorer | URL: ") +
                          QUrl::fromLocalFile(plain).toString() +
                          QStringLiteral("\r\nTitle: Plain\r\nType: text/html\r\nBusy?: 0")});
    EXPECT_TRUE(driver.waitFor([&] { return back->isEnabled(); })) << "Back after a second page";
}

// Ctrl+Enter completes what was typed, leaves it selected and loads it;
// the status bar names the last event of the page.
TEST_F(WebBrowserWindowTest, CtrlEnterCompletesTheAddressAndLoadsIt)
{
    page(QStringLiteral("plain.html"),
         QStringLiteral("<html><head><title>Plain</title></head><body>Only text</body></html>"));
    WebBrowserWindow* w = open(QString());
    QLineEdit* entry = w->addressEntry();
    driver.type(entry, QStringLiteral("plain.html"));
    const int before = loaded;
    driver.key(entry, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(entry->text(), QDir::current().absoluteFilePath(QStringLiteral("plain.html")));
    EXPECT_EQ(entry->selectedText(), entry->text());
    ASSERT_TRUE(driver.waitFor([&] { return loaded > before; }, LoadMs));
    EXPECT_EQ(wait(w->GetInfo(WebBrowserWindow::PageTitle, 0)), QStringLiteral("Plain"));
    auto* zone2 = WindowDriver::child<QLabel>(w->window(), QStringLiteral("Zone2"));
    ASSERT_NE(zone2, nullptr);
    EXPECT_TRUE(zone2->text().startsWith(QLatin1String("Last Event: ")));
}

// Refused schemes and missing files say so and leave the page as it was; an
// empty page gives blank contents.
TEST_F(WebBrowserWindowTest, RefusedAddressesSaySoAndAnEmptyPageGivesBlanks)
{
    WebBrowserWindow* w = open(QString());
    EXPECT_EQ(wait(w->NumberOfFrames()), 0);
    EXPECT_EQ(wait(w->GetInfo(WebBrowserWindow::InnerText, 0)), QString());
    EXPECT_EQ(wait(w->GetInfo(WebBrowserWindow::SelectedHTML, 0)), QString());
    EXPECT_EQ(wait(w->GetInfo(WebBrowserWindow::OuterHTML, 3)), QString()) << "no such frame";

    const QUrl shown = w->view()->url();
    for (const char* address :
         {"javascript:alert(1)", "ftp://example.com/", "/no/such/page.html"}) {
        SCOPED_TRACE(address);
        const int before = driver.shownMessages().size();
        w->Load(QString::fromLatin1(address));
        driver.settle();
        const QStringList shownNow = messages(before);
        ASSERT_EQ(shownNow.size(), 1);
        EXPECT_TRUE(shownNow.front().startsWith(QLatin1String("Web Browser | ")));
        EXPECT_EQ(w->view()->url(), shown);
    }
}
