#include "shell/LocalPageRules.h"

#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Nav = QWebEnginePage::NavigationType;
using Res = QWebEngineUrlRequestInfo::ResourceType;

// A help folder with a page, a sub-folder, a link out of it, and the Data
// folder below the same folder as the page the user opens.
struct Folders
{
    Folders()
    {
        QDir here(folder.path());
        here.mkpath(QStringLiteral("help/sub"));
        here.mkpath(QStringLiteral("Data"));
        for (const char* name : {"help/index.html", "help/next.html", "help/sub/pic.png",
                                 "index.html", "Data/dbo_user.tps", "other.html"}) {
            QFile f(here.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QFile::link(QStringLiteral("/etc/passwd"), here.filePath(QStringLiteral("help/sub/out")));
    }
    QUrl url(const char* name) const
    {
        return QUrl::fromLocalFile(QDir(folder.path()).filePath(QString::fromLatin1(name)));
    }
    TestFolder folder;
    LocalPageRules rules{QDir(folder.path()).filePath(QStringLiteral("Data"))};
};

} // namespace

// A local page reads its own folder and below, never the Data folder, never
// a link out of it, and nothing from the network; web pages read no files.
TEST(LocalPageRulesTest, ALocalPageReadsItsFolderOnlyAndSendsNothing)
{
    Folders f;
    const QUrl page = f.url("help/index.html");
    f.rules.userOpens(page);
    ASSERT_TRUE(f.rules.acceptNavigation(page, Nav::NavigationTypeTyped, true, QUrl()));
    f.rules.shows(page);
    const QUrl web(QStringLiteral("https://example.com/"));
    struct Case
    {
        QUrl url;
        QUrl firstParty;
        Res type;
        bool allowed;
    };
    const Case cases[] = {
        {f.url("help/sub/pic.png"), page, Res::ResourceTypeImage, true},
        {f.url("help/next.html"), page, Res::ResourceTypeXhr, true},
        {f.url("help/sub/out"), page, Res::ResourceTypeXhr, false},
        {f.url("other.html"), page, Res::ResourceTypeSubFrame, false},
        {f.url("Data/dbo_user.tps"), page, Res::ResourceTypeXhr, false},
        {QUrl(QStringLiteral("file:///etc/passwd")), page, Res::ResourceTypeXhr, false},
        {QUrl(QStringLiteral("ws://127.0.0.1:8765/")), page, Res::ResourceTypeWebSocket, false},
        {QUrl(QStringLiteral("http://127.0.0.1/x")), page, Res::ResourceTypePing, false},
        {QUrl(QStringLiteral("https://example.com/a.png")), page, Res::ResourceTypeImage, false},
        {QUrl(QStringLiteral("data:image/png;base64,AA")), page, Res::ResourceTypeImage, true},
        {QUrl(QStringLiteral("https://example.com/a.png")), web, Res::ResourceTypeImage, true},
        {f.url("help/sub/pic.png"), web, Res::ResourceTypeImage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(f.rules.mayRequest(c.url, c.firstParty, c.firstParty, c.type), c.allowed);
    }

    // The page the user opens in the folder above: Data is below it, and
    // still nothing of it is read or shown.
    const QUrl top = f.url("index.html");
    f.rules.userOpens(top);
    ASSERT_TRUE(f.rules.acceptNavigation(top, Nav::NavigationTypeTyped, true, page));
    EXPECT_TRUE(f.rules.mayRequest(f.url("help/sub/pic.png"), top, top, Res::ResourceTypeImage));
    EXPECT_FALSE(f.rules.mayRequest(f.url("Data/dbo_user.tps"), top, top, Res::ResourceTypeXhr));
    EXPECT_FALSE(f.rules.mayOpenFile(f.url("Data/dbo_user.tps").toLocalFile()));
}

// A local page goes only where the user sends it: what the user opens, a
// link the user clicked within the page's folder (or to the web), Back,
// Forward and Refresh; never where its own script or a link it clicks
// itself leads.
TEST(LocalPageRulesTest, ALocalPageGoesOnlyWhereTheUserSendsIt)
{
    Folders f;
    const QUrl page = f.url("help/index.html");
    const QUrl next = f.url("help/next.html");
    const QUrl outside = f.url("other.html");
    const QUrl passwd(QStringLiteral("file:///etc/passwd"));
    const QUrl web(QStringLiteral("https://example.com/"));

    EXPECT_FALSE(f.rules.acceptNavigation(page, Nav::NavigationTypeTyped, true, QUrl()))
        << "a local file nobody asked for";
    f.rules.userOpens(page);
    ASSERT_TRUE(f.rules.acceptNavigation(page, Nav::NavigationTypeTyped, true, QUrl()));
    f.rules.shows(page);
    EXPECT_FALSE(f.rules.acceptNavigation(page, Nav::NavigationTypeTyped, true, page))
        << "what the user opened is opened once";

    // The page on its own: a timer, a link it clicks, a form, a frame.
    for (const QUrl& url : {passwd, next, web, outside})
        for (Nav type : {Nav::NavigationTypeLinkClicked, Nav::NavigationTypeOther,
                         Nav::NavigationTypeFormSubmitted, Nav::NavigationTypeBackForward}) {
            SCOPED_TRACE(url.toString().toStdString() + " " + std::to_string(type));
            EXPECT_FALSE(f.rules.acceptNavigation(url, type, true, page));
        }
    EXPECT_TRUE(
        f.rules.acceptNavigation(f.url("help/sub/pic.png"), Nav::NavigationTypeOther, false, page))
        << "a frame of its own folder";
    EXPECT_FALSE(f.rules.acceptNavigation(passwd, Nav::NavigationTypeOther, false, page));
    EXPECT_FALSE(f.rules.acceptNavigation(web, Nav::NavigationTypeOther, false, page));

    // The user clicks: a link of the folder is followed, once; one out of
    // the folder is not; one that differs from the link clicked is not.
    f.rules.userClicked(next);
    EXPECT_FALSE(f.rules.acceptNavigation(passwd, Nav::NavigationTypeLinkClicked, true, page));
    EXPECT_TRUE(f.rules.acceptNavigation(next, Nav::NavigationTypeLinkClicked, true, page));
    EXPECT_FALSE(f.rules.acceptNavigation(next, Nav::NavigationTypeLinkClicked, true, page));
    f.rules.userClicked(outside);
    EXPECT_FALSE(f.rules.acceptNavigation(outside, Nav::NavigationTypeLinkClicked, true, page));
    f.rules.userClicked(web);
    EXPECT_TRUE(f.rules.acceptNavigation(web, Nav::NavigationTypeLinkClicked, true, page));
    f.rules.shows(web);

    // A web page browses on, but reaches no local file, not even by a
    // link the user clicks; Back returns to the local page.
    EXPECT_TRUE(f.rules.acceptNavigation(QUrl(QStringLiteral("https://example.org/")),
                                         Nav::NavigationTypeOther, true, web));
    f.rules.userClicked(next);
    EXPECT_FALSE(f.rules.acceptNavigation(next, Nav::NavigationTypeLinkClicked, true, web));
    EXPECT_FALSE(f.rules.acceptNavigation(page, Nav::NavigationTypeBackForward, true, web));
    f.rules.userMovesInHistory();
    EXPECT_TRUE(f.rules.acceptNavigation(page, Nav::NavigationTypeBackForward, true, web));

    for (const char* refused : {"javascript:alert(1)", "data:text/html,<b>x</b>", "ftp://x/"}) {
        f.rules.userOpens(QUrl(QString::fromLatin1(refused)));
        EXPECT_FALSE(f.rules.acceptNavigation(QUrl(QString::fromLatin1(refused)),
                                              Nav::NavigationTypeTyped, true, web))
            << refused;
    }
}
