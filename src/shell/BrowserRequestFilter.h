#pragma once

#include <QWebEngineUrlRequestInterceptor>

class LocalPageRules;

// Every request of the browser window's pages passes here: what the local
// page rules refuse does not load, and while "Work Offline" is on no request
// leaves for the network (local files still load).
class BrowserRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    BrowserRequestFilter(const LocalPageRules& rules, QObject* parent);
    void setOffline(bool offline) { m_offline = offline; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void refused(const QUrl& url);

private:
    const LocalPageRules& m_rules;
    bool m_offline = false;
};
