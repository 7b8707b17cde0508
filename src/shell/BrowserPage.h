#pragma once

#include <QWebEnginePage>
#include <functional>

class MessageBoxes;

// The browser window's page: it goes only where the window allows (http,
// https, and local files while the user has opened one), opens no windows
// of its own, and shows a page's alerts through the program's message
// boxes, or not at all in silent mode.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QWebEngineProfile* profile, MessageBoxes& boxes, QObject* parent);

    void setLocalAllowed(bool allowed) { m_localAllowed = allowed; }
    bool localAllowed() const { return m_localAllowed; }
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
    MessageBoxes& m_boxes;
    bool m_localAllowed = false;
    bool m_silent = false;
};
