#include "shell/BrowserPage.h"

#include "platform/files/MessageBoxes.h"
#include "shell/LocalPageRules.h"

#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, LocalPageRules& rules, MessageBoxes& boxes,
                         QObject* parent)
    : QWebEnginePage(profile, parent), m_rules(rules), m_boxes(boxes)
{
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        if (!settings()->testAttribute(QWebEngineSettings::JavascriptEnabled) && isWeb(this->url()))
            webPageShown();
    });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool allowed = m_rules.acceptNavigation(url, type, isMainFrame, this->url());
    if (!allowed && onRefused)
        onRefused(url);
    if (allowed && isMainFrame)
        scriptsFor(url);
    return allowed;
}

void BrowserPage::scriptsFor(const QUrl& url)
{
    // A local page runs no script: a script could open a peer connection
    // (WebRTC), whose packets pass no request filter. The engine holds this
    // for every frame of the page, an empty frame a script makes included,
    // and the window's own reading of a page runs in a world of its own.
    if (url.isLocalFile()) {
        m_localSeen = true;
        setScripts(false);
        return;
    }
    // Turned on now, scripts would also run in a local page still shown
    // until the web page replaces it (its event handlers, say).
    if (isWeb(url) && !m_localSeen)
        setScripts(true);
}

void BrowserPage::webPageShown()
{
    // The web page came in with the scripts still off for the local page
    // before it. Once its own document is the one shown (asked of the page
    // itself, not of the address, which changes as soon as a load starts),
    // scripts come on and the page is loaded again to run them.
    runJavaScript(QStringLiteral("location.protocol"), QWebEngineScript::ApplicationWorld,
                  [self = QPointer<BrowserPage>(this)](const QVariant& protocol) {
                      const QString shown = protocol.toString();
                      if (!self || (shown != u"http:" && shown != u"https:") ||
                          self->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled))
                          return;
                      self->setScripts(true);
                      QMetaObject::invokeMethod(
                          self,
                          [self] {
                              if (self)
                                  self->triggerAction(QWebEnginePage::Reload);
                          },
                          Qt::QueuedConnection);
                  });
}

void BrowserPage::setScripts(bool on)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on);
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
