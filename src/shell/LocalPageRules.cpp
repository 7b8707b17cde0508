/*
 * Decides which addresses a web view may go to and which requests it may load, from short-lived
 * permits that the user's actions leave behind. userOpens, userClicked and userMovesInHistory each
 * record an action with a deadline, and acceptNavigation later uses up the permit that matches.
 * shows tells it whether the present page is local, while m_folder, set when a local file is
 * opened, bounds what inFolder accepts for navigations and requests alike.
 */
#include "shell/LocalPageRules.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path with every link resolved, so that a link inside the folder
// cannot lead out of it; a path that does not exist is only cleaned.
QString realPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Both paths must come in realPath's form. The added slash keeps /docs2/a out of /docs; the root
// needs its own test because "/" with a slash added would look for "//". An empty folder holds
// nothing.
bool within(const QString& path, const QString& folder)
{
    return !folder.isEmpty() &&
           (path == folder || path.startsWith(folder + QLatin1Char('/')) || folder == u"/");
}

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool isBlank(const QUrl& url)
{
    return url == QUrl(QStringLiteral("about:blank"));
}

// A permit for /a/ also matches a navigation to /a#top.
bool sameAddress(const QUrl& a, const QUrl& b)
{
    const auto form = QUrl::RemoveFragment | QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(form) == b.adjusted(form);
}

} // namespace

LocalPageRules::LocalPageRules(QString dataFolder) : m_data(realPath(dataFolder)) {}

void LocalPageRules::userOpens(const QUrl& url)
{
    m_opened = url;
    m_openedValid.setRemainingTime(UserActionMs);
}

void LocalPageRules::userClicked(const QUrl& url)
{
    m_clicked = url;
    m_clickedValid.setRemainingTime(UserActionMs);
}

void LocalPageRules::userMovesInHistory()
{
    m_historyValid.setRemainingTime(UserActionMs);
}

// A web address leaves the last local folder in place.
void LocalPageRules::opens(const QUrl& url)
{
    if (url.isLocalFile())
        m_folder = QFileInfo(realPath(url.toLocalFile())).absolutePath();
}

bool LocalPageRules::acceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type,
                                      bool isMainFrame, const QUrl& current)
{
    const bool local = m_shownLocal || current.isLocalFile();
    const bool file = url.isLocalFile();
    if (!file && !isWeb(url) && !isBlank(url))
        return false;
    if (!isMainFrame)
        return local ? (file && inFolder(url)) || isBlank(url) : !file;
    if (file && !mayOpenFile(url.toLocalFile()))
        return false;

    if (!m_opened.isEmpty() && !m_openedValid.hasExpired() && sameAddress(url, m_opened)) {
        m_opened.clear();
        opens(url);
        return true;
    }
    const bool historyMove = type == QWebEnginePage::NavigationTypeBackForward ||
                             type == QWebEnginePage::NavigationTypeReload;
    if (historyMove && !m_historyValid.hasExpired()) {
        // A default-constructed deadline has already expired, so one press lets one move through.
        m_historyValid = QDeadlineTimer();
        opens(url);
        return true;
    }
    if (type == QWebEnginePage::NavigationTypeLinkClicked && !m_clicked.isEmpty() &&
        !m_clickedValid.hasExpired() && sameAddress(url, m_clicked)) {
        // The folder stays as it was: from /docs/a.html a click into /docs/sub leaves m_folder at
        // /docs, so links back up still work.
        m_clicked.clear();
        return !file || (local && inFolder(url));
    }
    // Nothing the user did: a local page stays where it is, a web page goes
    // on to other web pages as pages do.
    return !local && !file;
}

bool LocalPageRules::mayRequest(const QUrl& url, const QUrl& firstParty, const QUrl& initiator,
                                QWebEngineUrlRequestInfo::ResourceType type) const
{
    // Every navigation was already let through by acceptNavigation.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return true;
    const bool fromLocal = firstParty.isLocalFile() || initiator.scheme() == u"file";
    if (url.isLocalFile())
        return fromLocal && inFolder(url);
    if (!fromLocal)
        return true;
    // What a local page holds in itself leaves nothing.
    const QString scheme = url.scheme().toLower();
    return scheme == u"data" || scheme == u"blob";
}

bool LocalPageRules::mayOpenFile(const QString& path) const
{
    return !within(realPath(path), m_data);
}

// Data is tested apart because it may lie below the opened folder itself.
bool LocalPageRules::inFolder(const QUrl& url) const
{
    const QString path = realPath(url.toLocalFile());
    return within(path, m_folder) && !within(path, m_data);
}
