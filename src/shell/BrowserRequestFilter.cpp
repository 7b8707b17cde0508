/*
 * Blocks each request that the page rules refuse or offline mode bars, and signals its address.
 */
#include "shell/BrowserRequestFilter.h"

#include "shell/LocalPageRules.h"

BrowserRequestFilter::BrowserRequestFilter(const LocalPageRules& rules, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_rules(rules)
{
}

void BrowserRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    // Any scheme but these three counts as network, so an unlisted one is blocked while offline.
    const bool network = scheme != u"file" && scheme != u"about" && scheme != u"data";
    const bool allowed =
        m_rules.mayRequest(url, info.firstPartyUrl(), info.initiator(), info.resourceType()) &&
        !(m_offline && network);
    if (allowed)
        return;
    info.block(true);
    emit refused(url);
}
