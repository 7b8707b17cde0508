#pragma once

#include <QWebEnginePage>
#include <functional>

class LocalPageRules;
class MessageBoxes;

// The browser window's page: it goes only where the local page rules let
// it, runs no script of a local page, opens no windows of its own, and shows
// a page's alerts through the program's message boxes as plain text, or not
// at all in silent mode.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QWebEngineProfile* profile, LocalPageRules& rules, MessageBoxes& boxes,
                QObject* parent);

    void setSilent(bool silent) { m_silent = silent; }
    // Told of every navigation the page was refused.
    std::function<void(const QUrl&)> onRefused;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    void scriptsFor(const QUrl& url);
    void setScripts(bool on);
    void webPageShown();

    LocalPageRules& m_rules;
    MessageBoxes& m_boxes;
    bool m_silent = false;
    // A local page was shown or asked for: from then on a web page's
    // scripts come on only once it has taken the local page's place.
    bool m_localSeen = false;
};
