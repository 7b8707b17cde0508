#pragma once

#include <QWebEngineUrlRequestInterceptor>

// "Work Offline": while it is on, no request leaves for the network; local
// files still load.
class OfflineFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void setOffline(bool offline) { m_offline = offline; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (m_offline && scheme != QLatin1String("file") && scheme != QLatin1String("about") &&
            scheme != QLatin1String("data"))
            info.block(true);
    }

private:
    bool m_offline = false;
};
