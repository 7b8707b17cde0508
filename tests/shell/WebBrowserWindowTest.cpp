#include "shell/WebBrowserWindow.h"

#include "ShellFixture.h"
#include "shell/BrowserAddress.h"
#include "shell/WebEngineStart.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QPrintPreviewWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The engine starts as the program starts it, for root too (the tests run
// as root on the CI). Only an ordinary user in a container without the
// kernel features of the engine's sandbox needs it turned off by hand.
const bool engineStartsAsInTheProgram = [] {
    WebEngineStart::prepare();
    if (geteuid() != 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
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
        close();
    }
    void close()
    {
        if (browser && browser->isRunning()) {
            browser->post(RequestResult::Completed);
            driver.waitFor([this] { return ended; });
        }
        browser.reset();
        driver.settle();
        ended = false;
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
        QObject::connect(browser.get(), &WebBrowserWindow::navigationRefused,
                         [this](const QUrl& url) { refused << url; });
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
    // Runs `script` in the page and returns its result. A local page runs
    // no script of its own, so the tries a hostile page would make run in
    // the window's world: they reach the engine's requests the same way.
    QVariant pageScript(const QString& script)
    {
        std::optional<QVariant> result;
        browser->view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                               [&](const QVariant& value) { result = value; });
        driver.waitFor([&] { return result.has_value(); }, LoadMs);
        return result.value_or(QVariant());
    }
    // What the tries left in `window.results`, once they set `window.done`.
    QJsonObject pageResults()
    {
        EXPECT_TRUE(driver.waitFor(
            [&] { return pageScript(QStringLiteral("window.done === true")).toBool(); }, LoadMs))
            << "the page did not finish its tries";
        const QString json =
            pageScript(QStringLiteral("JSON.stringify(window.results)")).toString();
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
    QLabel* zone1() const
    {
        return WindowDriver::child<QLabel>(browser->window(), "Zone1");
    }
    // Moves the mouse onto the page at `at` until the link there is
    // hovered, then clicks it, as the user does.
    void clickLink(QPoint at, const QString& link)
    {
        QWidget* engine = browser->view()->focusProxy();
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(driver.waitFor(
            [&] {
                // Off every link and back, so that the engine reports the hover anew.
                QTest::mouseMove(engine, QPoint(at.x(), engine->height() - 2));
                QTest::mouseMove(engine, at);
                return zone1()->text().contains(link);
            },
            LoadMs))
            << "the link is not under the mouse";
        QTest::mouseClick(engine, Qt::LeftButton, {}, at);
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
    QList<QUrl> refused; // the navigations the window refused, in order
};

// A listener on this machine that records the path of each request it gets
// and answers every one with a small page.
class Listener
{
public:
    Listener()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    const QByteArray line = socket->readLine();
                    paths << QString::fromLatin1(line.split(' ').value(1));
                    if (pages.contains(paths.last()))
                        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" +
                                      pages.value(paths.last()));
                    else if (paths.last().endsWith(QLatin1String(".bin")))
                        socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream"
                                      "\r\nContent-Disposition: attachment\r\n\r\n0123");
                    else
                        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                      "<html><head><title>Listener</title></head></html>");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList paths;
    QHash<QString, QByteArray> pages; // the page served for a path, else a small one

private:
    QTcpServer m_server;
};

// A STUN server (UDP) and a TURN server (over TCP) on this machine that
// count what reaches them.
class PeerServers
{
public:
    PeerServers()
    {
        EXPECT_TRUE(m_stun.bind(QHostAddress::LocalHost, 0));
        EXPECT_TRUE(m_turn.listen(QHostAddress::LocalHost));
        QObject::connect(&m_stun, &QUdpSocket::readyRead, [this] {
            while (m_stun.hasPendingDatagrams()) {
                m_stun.receiveDatagram();
                ++stun;
            }
        });
        QObject::connect(&m_turn, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_turn.nextPendingConnection()) {
                ++turn;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromHost();
            }
        });
    }
    // The servers as a page names them to a peer connection.
    QString iceServers() const
    {
        return QStringLiteral("[{urls: 'stun:127.0.0.1:%1'}, {urls: "
                              "'turn:127.0.0.1:%2?transport=tcp', username: 'u', credential: "
                              "'p'}]")
            .arg(m_stun.localPort())
            .arg(m_turn.serverPort());
    }
    int stun = 0;
    int turn = 0;

private:
    QUdpSocket m_stun;
    QTcpServer m_turn;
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

TEST(WebEngineStartTest, RootStartsTheEngineWithoutItsSandboxAndKeepsOtherFlags)
{
    struct Case
    {
        bool root;
        const char* set;
        const char* flags;
    };
    const Case cases[] = {
        {false, "", ""},
        {false, "--lang=en", "--lang=en"},
        {true, "", "--no-sandbox"},
        {true, "--lang=en", "--lang=en --no-sandbox"},
        {true, "--no-sandbox --lang=en", "--no-sandbox --lang=en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(WebEngineStart::flagsFor(c.root, c.set), QByteArray(c.flags));
    }
}

// Every way a local page reads a file: only its own folder and those below
// it are read, never the Data folder, another folder or a link out.
TEST_F(WebBrowserWindowTest, ALocalPageReadsOnlyItsOwnFolderNeverTheDataFolder)
{
    QTemporaryDir elsewhere;
    QDir here = QDir::current();
    here.mkpath(QStringLiteral("sub"));
    here.mkpath(QStringLiteral("Data"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto both = [&](const QString& path) {
        QFile text(path + QStringLiteral(".txt"));
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("hunter2");
        EXPECT_TRUE(picture.save(path + QStringLiteral(".png")));
    };
    both(here.absoluteFilePath(QStringLiteral("own")));
    both(here.absoluteFilePath(QStringLiteral("sub/below")));
    both(here.absoluteFilePath(QStringLiteral("Data/dbo_user")));
    both(elsewhere.filePath(QStringLiteral("secret")));
    for (const char* ext : {".txt", ".png"})
        QFile::link(elsewhere.filePath(QStringLiteral("secret")) + QLatin1String(ext),
                    here.absoluteFilePath(QStringLiteral("sub/link")) + QLatin1String(ext));
    const QString secret =
        QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("secret"))).toString();
    QString frames;
    for (const auto& [name, base] : {std::pair{"own", QStringLiteral("own")},
                                     {"below", QStringLiteral("sub/below")},
                                     {"data", QStringLiteral("Data/dbo_user")},
                                     {"elsewhere", secret},
                                     {"link", QStringLiteral("sub/link")}})
        frames += QStringLiteral("<iframe id=\"frame %1\" src=\"%2.txt\"></iframe>")
                      .arg(QLatin1String(name), base);
    open(page(QStringLiteral("index.html"),
              QStringLiteral("<html><body>%1</body></html>").arg(frames)));
    pageScript(QStringLiteral(R"(
window.results = {};
const tries = [];
function settle(key, value, done) { if (!(key in results)) results[key] = value; done(); }
function read(name, base) {
  tries.push(fetch(base + '.txt').then(r => r.text())
    .then(t => results['fetch ' + name] = t == 'hunter2' ? 'read' : 'empty',
          () => results['fetch ' + name] = 'refused'));
  tries.push(new Promise(done => {
    const x = new XMLHttpRequest();
    x.open('GET', base + '.txt');
    x.onload = () => settle('xhr ' + name, x.responseText == 'hunter2' ? 'read' : 'empty', done);
    x.onerror = () => settle('xhr ' + name, 'refused', done);
    x.send();
  }));
  // The page's frames have all loaded, or been refused, with the page.
  let t = '';
  try { t = document.getElementById('frame ' + name).contentDocument.body.innerText; } catch (e) {}
  results['frame ' + name] = t.indexOf('hunter2') >= 0 ? 'read' : 'refused';
  tries.push(new Promise(done => {
    const i = new Image();
    i.onload = () => settle('picture ' + name, 'read', done);
    i.onerror = () => settle('picture ' + name, 'refused', done);
    i.src = base + '.png';
  }));
}
read('own', 'own');
read('below', 'sub/below');
read('data', 'Data/dbo_user');
read('elsewhere', '%1');
read('link', 'sub/link');
Promise.all(tries).then(() => window.done = true);
true)")
                   .arg(secret));
    const QJsonObject results = pageResults();
    for (const char* way : {"fetch", "xhr", "frame", "picture"})
        for (const char* where : {"own", "below", "data", "elsewhere", "link"}) {
            const QString key = QLatin1String(way) + QLatin1Char(' ') + QLatin1String(where);
            const bool ownFolder = QLatin1String(where) == "own" || QLatin1String(where) == "below";
            EXPECT_EQ(results.value(key).toString(),
                      ownFolder ? QStringLiteral("read") : QStringLiteral("refused"))
                << qPrintable(key);
        }
    const QString passwd =
        pageScript(
            QStringLiteral(
                "var r = new XMLHttpRequest(); try { r.open('GET', 'file:///etc/passwd', false); "
                "r.send(); r.responseText } catch (e) { 'refused' }"))
            .toString();
    EXPECT_EQ(passwd, QStringLiteral("refused"));
}

// Every way a local page sends: nothing reaches a listener on this
// machine, and the user's own address afterwards does.
TEST_F(WebBrowserWindowTest, ALocalPageSendsNothingAnywhere)
{
    Listener listener;
    open(page(QStringLiteral("send.html"),
              QStringLiteral(R"(<html><body>
<form id="f" method="post" action="%1"><input name="p" value="hunter2"></form>
<a id="a" ping="%2" href="own.html">own</a>
<script>document.title = 'ran';</script></body></html>)")
                  .arg(listener.address("/form"), listener.address("/ping"))));
    pageScript(QStringLiteral(R"(
window.results = {};
const tries = [];
tries.push(fetch('%1', {method: 'POST', body: 'hunter2'})
  .then(() => results.fetch = 'sent', () => results.fetch = 'refused'));
tries.push(new Promise(done => {
  const x = new XMLHttpRequest();
  x.open('POST', '%2');
  x.onload = () => { results.xhr = 'sent'; done(); };
  x.onerror = () => { results.xhr = 'refused'; done(); };
  x.send('hunter2');
}));
tries.push(new Promise(done => {
  const w = new WebSocket('%3');
  w.onopen = () => { results.websocket = 'sent'; done(); };
  w.onerror = () => { results.websocket = 'refused'; done(); };
}));
tries.push(new Promise(done => {
  const i = new Image();
  i.onload = () => { results.picture = 'sent'; done(); };
  i.onerror = () => { results.picture = 'refused'; done(); };
  i.src = '%4';
}));
results.beacon = navigator.sendBeacon('%5', 'hunter2') ? 'queued' : 'refused';
Promise.all(tries).then(() => {
  window.done = true;
  document.getElementById('f').submit();
});
true)")
                   .arg(listener.address("/fetch"), listener.address("/xhr"),
                        QString(listener.address("/ws"))
                            .replace(QLatin1String("http:"), QLatin1String("ws:")),
                        listener.address("/picture.png"), listener.address("/beacon")));
    EXPECT_NE(pageScript(QStringLiteral("document.title")), QStringLiteral("ran"))
        << "the page's own script ran";
    const QJsonObject results = pageResults();
    for (const char* way : {"fetch", "xhr", "websocket", "picture"})
        EXPECT_EQ(results.value(QLatin1String(way)).toString(), QStringLiteral("refused")) << way;
    EXPECT_TRUE(
        driver.waitFor([&] { return refused.contains(QUrl(listener.address("/form"))); }, LoadMs))
        << "the form was not refused";
    // Once the form is out of the way, the script goes to an address itself.
    pageScript(QStringLiteral("location.href = '%1'; true").arg(listener.address("/location")));
    EXPECT_TRUE(driver.waitFor(
        [&] { return refused.contains(QUrl(listener.address("/location"))); }, LoadMs))
        << "the script's navigation was not refused";
    // The user's own address goes out after everything the page tried.
    ASSERT_TRUE(loadAndWait(listener.address("/end")));
    ASSERT_TRUE(driver.waitFor([&] { return listener.paths.contains(QStringLiteral("/end")); }));
    QStringList leaked = listener.paths;
    for (const char* own : {"/end", "/favicon.ico"})
        leaked.removeAll(QLatin1String(own));
    EXPECT_EQ(leaked.join(QLatin1Char(' ')).toStdString(), "");
}

// A local page goes to other local files only where the user clicks, and
// only within its folder; what its own script asks for is refused.
TEST_F(WebBrowserWindowTest, ALocalPageOpensOtherFilesOnlyWhereTheUserClicks)
{
    QDir::current().mkpath(QStringLiteral("site"));
    page(QStringLiteral("outside.html"),
         QStringLiteral("<html><head><title>Outside</title></head><body>out</body></html>"));
    page(QStringLiteral("site/next.html"),
         QStringLiteral("<html><head><title>Next</title></head><body style=\"margin:0\">"
                        "<a href=\"../outside.html\" style=\"display:block;height:200px\">Out</a>"
                        "</body></html>"));
    const QString start =
        page(QStringLiteral("site/start.html"),
             QStringLiteral("<html><head><title>Start</title><meta http-equiv=\"refresh\" "
                            "content=\"0; url=file:///etc/hostname\"></head>"
                            "<body style=\"margin:0\">"
                            "<a href=\"next.html\" style=\"display:block;height:200px\">Next</a>"
                            "<a id=\"own\" href=\"next.html#own\">itself</a></body></html>"));
    open(start);
    pageScript(QStringLiteral("document.getElementById('own').click(); true"));
    pageScript(QStringLiteral("location.href = 'file:///etc/passwd'; true"));
    ASSERT_TRUE(driver.waitFor(
        [&] {
            return refused.contains(QUrl(QStringLiteral("file:///etc/passwd"))) &&
                   refused.contains(QUrl(QStringLiteral("file:///etc/hostname"))) &&
                   std::any_of(refused.begin(), refused.end(), [](const QUrl& url) {
                       return url.fileName() == QLatin1String("next.html");
                   });
        },
        LoadMs))
        << "the page's own navigations were not refused: "
        << QUrl::toStringList(refused).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(wait(browser->GetInfo(WebBrowserWindow::PageTitle, 0)), QStringLiteral("Start"));

    clickLink(QPoint(40, 40), QStringLiteral("next.html"));
    ASSERT_TRUE(driver.waitFor(
        [&] {
            return wait(browser->GetInfo(WebBrowserWindow::PageTitle, 0)) == QStringLiteral("Next");
        },
        LoadMs))
        << "the link the user clicked was not followed";

    const int before = refused.size();
    clickLink(QPoint(40, 40), QStringLiteral("outside.html"));
    ASSERT_TRUE(driver.waitFor([&] { return refused.size() > before; }, LoadMs));
    EXPECT_EQ(refused.last().fileName(), QStringLiteral("outside.html"));
    EXPECT_EQ(wait(browser->GetInfo(WebBrowserWindow::PageTitle, 0)), QStringLiteral("Next"));
}

// "Save As" writes one file that holds the page and its pictures.
TEST_F(WebBrowserWindowTest, SaveAsWritesTheWholePageInOneFile)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QStringLiteral("pic.png")));
    WebBrowserWindow* w =
        open(page(QStringLiteral("saved.html"),
                  QStringLiteral("<html><head><title>Saved</title></head><body><p>Kept text</p>"
                                 "<img src=\"pic.png\"></body></html>")));
    ASSERT_TRUE(driver.waitFor(
        [&] { return pageScript(QStringLiteral("document.images[0].complete")).toBool(); }));
    const QString target = QDir::current().absoluteFilePath(QStringLiteral("copy.mhtml"));
    w->savePage(target);
    QByteArray saved;
    EXPECT_TRUE(driver.waitFor(
        [&] {
            QFile f(target);
            saved = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return saved.contains("Content-Type: image/png") && saved.contains("Kept text");
        },
        LoadMs))
        << saved.left(400).constData();
    EXPECT_TRUE(saved.contains("multipart/related"));
}

// What the status bar said of one page is gone when another is shown.
TEST_F(WebBrowserWindowTest, TheStatusTextOfAPageGoesWithIt)
{
    Listener listener;
    WebBrowserWindow* w = open(listener.address("/one.html"));
    ASSERT_TRUE(loadAndWait(listener.address("/two.html")));
    w->Load(listener.address("/archive.bin"));
    ASSERT_TRUE(driver.waitFor(
        [&] { return zone1()->text() == QLatin1String("Downloads are not taken."); }, LoadMs));
    auto* back = WindowDriver::child<QToolButton>(w->window(), QStringLiteral("Back"));
    const int before = loaded;
    back->click();
    ASSERT_TRUE(driver.waitFor([&] { return loaded > before; }, LoadMs));
    EXPECT_EQ(w->view()->url(), QUrl(listener.address("/one.html")));
    EXPECT_EQ(zone1()->text(), QString());
}

// The print preview shows the whole page, on as many sheets as it needs.
TEST_F(WebBrowserWindowTest, PrintPreviewShowsTheWholePage)
{
    WebBrowserWindow* w =
        open(page(QStringLiteral("tall.html"),
                  QStringLiteral("<html><body><div style=\"height:3000px\">Top</div><p>Bottom</p>"
                                 "</body></html>")));
    auto* button = WindowDriver::child<QToolButton>(w->window(), QStringLiteral("Print Preview"));
    ASSERT_NE(button, nullptr);
    button->click();
    QPrintPreviewWidget* preview = nullptr;
    EXPECT_TRUE(driver.waitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("PrintPreview") && top->isVisible())
                    preview = top->findChild<QPrintPreviewWidget*>();
            return preview && preview->pageCount() >= 3;
        },
        LoadMs))
        << "pages shown: " << (preview ? preview->pageCount() : 0);
    if (preview)
        preview->window()->close();
}

// When the program ends with the window open, the page goes before the
// profile it was made on, so the engine finds no page left on its profile.
TEST_F(WebBrowserWindowTest, EndingTheProgramReleasesThePageBeforeItsProfile)
{
    WebBrowserWindow* w = open(QString());
    QWebEnginePage* enginePage = w->view()->page();
    QWebEngineProfile* profile = enginePage->profile();
    QStringList gone;
    QObject::connect(enginePage, &QObject::destroyed, [&] { gone << QStringLiteral("page"); });
    QObject::connect(profile, &QObject::destroyed, [&] { gone << QStringLiteral("profile"); });
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("page"), QStringLiteral("profile")}));
}

// No script of a local page opens a peer connection: neither in the page
// itself, nor through an empty frame it makes, nor when Back shows it again,
// to a STUN or a TURN server, whether the window opens on it or it follows a
// web page. A web page still does, first or after a local page, and the
// shipped help pages still show.
TEST_F(WebBrowserWindowTest, ALocalPageOpensNoPeerConnectionWhileAWebPageStillDoes)
{
    enum class Kind { Web, Local, Back };
    struct Step
    {
        Kind kind;
        PeerServers direct;
        PeerServers framed;
        PeerServers shown; // each time the page is shown
        QString address;
    };
    const std::vector<std::vector<Kind>> windows = {
        {Kind::Local, Kind::Web, Kind::Local, Kind::Web, Kind::Back, Kind::Web},
        {Kind::Web, Kind::Local, Kind::Web},
    };
    Listener web;
    int pages = 0;
    for (const std::vector<Kind>& kinds : windows) {
        std::vector<std::unique_ptr<Step>> steps;
        for (Kind kind : kinds) {
            auto step = std::make_unique<Step>();
            step->kind = kind;
            const QString html = QStringLiteral(R"(<html><body onpageshow="
  const pc = new RTCPeerConnection({iceServers: %3}); window.again = pc;
  pc.createDataChannel('out'); pc.createOffer().then(offer => pc.setLocalDescription(offer));">
<script>
window.keep = [];
function connect(win, servers) {
  const pc = new win.RTCPeerConnection({iceServers: servers});
  keep.push(pc);
  pc.createDataChannel('out');
  pc.createOffer().then(offer => pc.setLocalDescription(offer));
}
try { connect(window, %1); } catch (e) {}
const frame = document.createElement('iframe');
document.body.appendChild(frame);
try { connect(frame.contentWindow, %2); } catch (e) {}
</script></body></html>)")
                                     .arg(step->direct.iceServers(), step->framed.iceServers(),
                                          step->shown.iceServers());
            const QString name = QStringLiteral("/peer%1.html").arg(++pages);
            if (kind == Kind::Local) {
                step->address = page(name.mid(1), html);
            } else if (kind == Kind::Web) {
                web.pages.insert(name, html.toUtf8());
                step->address = web.address(name.toLatin1().constData());
            }
            steps.push_back(std::move(step));
        }
        const auto reached = [](const PeerServers& servers) {
            return servers.stun > 0 && servers.turn > 0;
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step->address.toStdString());
            if (step == steps.front()) {
                open(step->address);
            } else if (step->kind == Kind::Back) {
                const int before = loaded;
                WindowDriver::child<QToolButton>(browser->window(), QStringLiteral("Back"))
                    ->click();
                ASSERT_TRUE(driver.waitFor([&] { return loaded > before; }, LoadMs));
                EXPECT_TRUE(browser->view()->url().isLocalFile());
            } else {
                ASSERT_TRUE(loadAndWait(step->address));
            }
            if (step->kind != Kind::Web)
                continue;
            // A web page reaches both servers every way; each local page
            // before it was shown, and had its scripts run, earlier.
            EXPECT_TRUE(driver.waitFor(
                [&] {
                    return reached(step->direct) && reached(step->framed) && reached(step->shown);
                },
                LoadMs))
                << "direct " << step->direct.stun << "/" << step->direct.turn << ", framed "
                << step->framed.stun << "/" << step->framed.turn << ", shown " << step->shown.stun
                << "/" << step->shown.turn;
        }
        for (const auto& step : steps)
            if (step->kind == Kind::Local) {
                SCOPED_TRACE(step->address.toStdString());
                EXPECT_EQ(step->direct.stun + step->direct.turn, 0) << "the page itself";
                EXPECT_EQ(step->framed.stun + step->framed.turn, 0) << "an empty frame of it";
                EXPECT_EQ(step->shown.stun + step->shown.turn, 0) << "its handler of being shown";
            }
        if (&kinds != &windows.back())
            close();
    }

    ASSERT_TRUE(loadAndWait(Program::HelpPageAddress()));
    EXPECT_EQ(wait(browser->GetInfo(WebBrowserWindow::PageTitle, 0)),
              QStringLiteral("IT Quorvin Help"));
    EXPECT_TRUE(driver.waitFor(
        [&] {
            return !wait(browser->GetInfo(WebBrowserWindow::InnerText, 1))
                        .value_or(QString())
                        .isEmpty();
        },
        LoadMs))
        << "the help page's frame is empty";
}
