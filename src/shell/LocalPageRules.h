#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>

// What a page of the browser window may open and read. A local file is
// shown only when the user asked for it: typed or chose it, pressed Home,
// Back, Forward or Refresh, or clicked a link to it within the folder of the
// local page they opened. A local page reads only files of that folder and
// the folders below it, never the program's Data folder, and sends nothing
// anywhere: every request of it that would leave for the network is refused,
// and it goes to another page only where the user clicks. Web pages browse
// as usual but never reach a local file.
class LocalPageRules
{
public:
    // How long after the user's click or key the page may start the
    // navigation it asked for.
    static constexpr int UserActionMs = 3000;

    explicit LocalPageRules(QString dataFolder);

    // The user asked for `url` (address entry, "...", Home, the help address).
    void userOpens(const QUrl& url);
    // The user clicked, or pressed Enter on, the link `url` of the page.
    void userClicked(const QUrl& url);
    // The user pressed Back, Forward or Refresh.
    void userMovesInHistory();
    // The page now shows `url` (it was committed).
    void shows(const QUrl& url) { m_shownLocal = url.isLocalFile(); }

    // Whether the page, now showing `current`, may go to `url`.
    bool acceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame,
                          const QUrl& current);
    // Whether a request made for a page whose top document is `firstParty`
    // (started by `initiator`) may load.
    bool mayRequest(const QUrl& url, const QUrl& firstParty, const QUrl& initiator,
                    QWebEngineUrlRequestInfo::ResourceType type) const;
    // Whether the user may be shown the file `path` at all: never one of
    // the Data folder.
    bool mayOpenFile(const QString& path) const;

    // The folder whose files a local page may read: that of the local file
    // the user last opened.
    QString localFolder() const { return m_folder; }

private:
    bool inFolder(const QUrl& url) const;
    void opens(const QUrl& url);

    QString m_data;
    QString m_folder;
    bool m_shownLocal = false;
    QUrl m_opened;
    QDeadlineTimer m_openedValid;
    QUrl m_clicked;
    QDeadlineTimer m_clickedValid;
    QDeadlineTimer m_historyValid;
};
