/*
 * Turns typed text into a web address, a local file or a refusal with its reason. resolve tries
 * the readings in a fixed order, explicit paths and schemes before guesses, and the first that
 * fits decides. Completing an address for display goes through the same steps, so both agree on
 * what a text means.
 */
#include "shell/BrowserAddress.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "name:" at the start, as a scheme is written; a drive letter is not one.
QString schemeOf(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool looksLikePath(const QString& text)
{
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("./")) ||
           text.startsWith(QLatin1String("../"));
}

BrowserAddress localFile(const QString& path)
{
    BrowserAddress a;
    const QFileInfo info(path);
    // isFile turns away directories as well.
    if (!info.exists() || !info.isFile()) {
        a.refusal = QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return a;
    }
    a.url = QUrl::fromLocalFile(info.absoluteFilePath());
    a.local = true;
    return a;
}

} // namespace

QString BrowserAddress::FormValidURL(const QString& text)
{
    const BrowserAddress a = resolve(text);
    // A refused or blank address comes back as typed, only trimmed.
    if (a.url.isEmpty() || a.url.scheme() == QLatin1String("about"))
        return text.trimmed();
    return a.local ? a.url.toLocalFile() : a.url.toString();
}

BrowserAddress BrowserAddress::resolve(const QString& text)
{
    const QString t = text.trimmed();
    BrowserAddress a;
    if (t.isEmpty()) {
        a.url = QUrl(QStringLiteral("about:blank"));
        return a;
    }
    if (looksLikePath(t))
        return localFile(t);
    const QString scheme = schemeOf(t);
    if (scheme == QLatin1String("file")) {
        const QUrl url(t);
        return localFile(url.toLocalFile());
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        a.url = QUrl(t);
        if (!a.url.isValid() || a.url.host().isEmpty()) {
            a.url = QUrl();
            a.refusal = QStringLiteral("\"%1\" is not a valid web address.").arg(t);
        }
        return a;
    }
    // "host:port/..." is a web address without its scheme, not a scheme.
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+(/|$)"));
    if (!scheme.isEmpty() && !hostPort.match(t).hasMatch()) {
        a.refusal = QStringLiteral("The address \"%1\" uses \"%2:\", which this window does not "
                                   "open. Only http, https and file addresses are shown.")
                        .arg(t, scheme);
        return a;
    }
    if (QFileInfo(t).isFile())
        return localFile(t);
    a.url = QUrl(QStringLiteral("http://") + t);
    if (a.url.path().isEmpty())
        a.url.setPath(QStringLiteral("/"));
    if (!a.url.isValid() || a.url.host().isEmpty()) {
        // A refusal always goes with an empty url.
        a.url = QUrl();
        a.refusal = QStringLiteral("\"%1\" is not a valid web address.").arg(t);
    }
    return a;
}
