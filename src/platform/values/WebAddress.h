#pragma once

#include <QString>
#include <QUrl>

// What a typed printer address may be opened as: only a web address. A bare
// host or address ("192.168.1.20", "printer7:631/status") is read as an
// http address; an address that names http or https is taken as it is;
// anything else (another scheme, a local path, a blank or a malformed
// address) is refused with the reason, so that nothing typed into a field
// can start a program or open a local file.
class WebAddress
{
public:
    enum class Verdict { Web, Blank, OtherScheme, LocalPath, Malformed };

    static WebAddress fromTyped(const QString& typed);

    Verdict verdict() const { return m_verdict; }
    bool isWeb() const { return m_verdict == Verdict::Web; }
    // The address to open; empty unless isWeb().
    const QUrl& url() const { return m_url; }
    // One sentence that says why nothing is opened; empty for a web address.
    QString refusal() const;

private:
    Verdict m_verdict = Verdict::Blank;
    QString m_typed;
    QString m_scheme;
    QUrl m_url;
};
