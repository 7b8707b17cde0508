#include "shell/BrowserPage.h"

#include "platform/files/MessageBoxes.h"
#include "shell/LocalPageRules.h"

BrowserPage::BrowserPage(QWebEngineProfile* profile, LocalPageRules& rules, MessageBoxes& boxes,
                         QObject* parent)
    : QWebEnginePage(profile, parent), m_rules(rules), m_boxes(boxes)
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool allowed = m_rules.acceptNavigation(url, type, isMainFrame, this->url());
    if (!allowed && onRefused)
        onRefused(url);
    return allowed;
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType)
{
    return nullptr; // a page opens no windows of its own
}

void BrowserPage::javaScriptAlert(const QUrl&, const QString& message)
{
    if (m_silent)
        return;
    Message m;
    m.title = QStringLiteral("Web Browser");
    m.text = message.left(1000);
    m.icon = MessageIcon::Information;
    m_boxes.show(m);
}

bool BrowserPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    if (m_silent)
        return false;
    Message m;
    m.title = QStringLiteral("Web Browser");
    m.text = message.left(1000);
    m.icon = MessageIcon::Question;
    m.buttons = MessageButton::Yes | MessageButton::No;
    m.defaultButton = MessageButton::No;
    return m_boxes.show(m) == MessageButton::Yes;
}

bool BrowserPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false; // a page asks the user for no text
}
