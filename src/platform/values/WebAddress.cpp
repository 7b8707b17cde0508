/*
 * Judges a typed address before it is opened: fromTyped trims the text, sorts out blanks, local
 * paths and other schemes in that order, and lets QUrl check what is left. The result carries a
 * verdict, which refusal turns into a sentence for the user. The URL is filled in just for the web
 * verdict, so the other results have none to open.
 */
#include "platform/values/WebAddress.h"

#include <QRegularExpression>

namespace {

bool isLocalPath(const QString& text)
{
    // "/etc", "\\server\share", "~/x", "./x", "C:\x", "C:/x" and "C:" alone.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return text.startsWith(u'/') || text.startsWith(u'\\') || text.startsWith(u'~') ||
           text.startsWith(u'.') || drive.match(text).hasMatch();
}

// The scheme the text names, empty for a bare host. "host:631" and
// "host:631/path" name a port, not a scheme.
QString schemeOf(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#].*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = scheme.match(text);
    if (!m.hasMatch())
        return {};
    // In "printer7:631/status" the rest is "631/status", digits up to a slash, so "printer7" is a
    // host and no scheme is reported.
    if (!m.captured(2).startsWith(QStringLiteral("//")) && port.match(m.captured(2)).hasMatch())
        return {};
    return m.captured(1).toLower();
}

} // namespace

WebAddress WebAddress::fromTyped(const QString& typed)
{
    WebAddress a;
    a.m_typed = typed.trimmed();
    if (a.m_typed.isEmpty()) {
        a.m_verdict = Verdict::Blank;
        return a;
    }
    // Has to come before schemeOf, which would take "C:\x" for an address with the scheme "c".
    if (isLocalPath(a.m_typed)) {
        a.m_verdict = Verdict::LocalPath;
        return a;
    }
    a.m_scheme = schemeOf(a.m_typed);
    if (!a.m_scheme.isEmpty() && a.m_scheme != u"http" && a.m_scheme != u"https") {
        a.m_verdict = Verdict::OtherScheme;
        return a;
    }
    const QString full = a.m_scheme.isEmpty() ? QStringLiteral("http://") + a.m_typed : a.m_typed;
    const QUrl url(full, QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == u"http" || url.scheme() == u"https") &&
                     !a.m_typed.contains(QRegularExpression(QStringLiteral("\\s")));
    a.m_verdict = web ? Verdict::Web : Verdict::Malformed;
    if (web)
        a.m_url = url;
    return a;
}

QString WebAddress::refusal() const
{
    switch (m_verdict) {
    case Verdict::Web:
        return {};
    case Verdict::Blank:
        return QStringLiteral("There is no address to open.");
    case Verdict::OtherScheme:
        // Both values go in with one arg call, so a "%2" inside the typed text is not replaced.
        return QStringLiteral("\"%1\" is a %2: address. Only http and https addresses are opened.")
            .arg(m_typed, m_scheme);
    case Verdict::LocalPath:
        return QStringLiteral("\"%1\" is a local path. Only http and https addresses are opened.")
            .arg(m_typed);
    case Verdict::Malformed:
        return QStringLiteral("\"%1\" is not a web address that can be opened.").arg(m_typed);
    }
    return {};
}
