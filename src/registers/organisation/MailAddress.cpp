/*
 * Checks one typed address in steps and builds a URL from it. Blanks are cut from the end, the
 * text is split at its first "@", each half is tested against its own character set and for
 * misplaced dots, and what passes is percent-encoded. A refusal fills `why` and returns nothing;
 * on success `why` keeps what the caller had in it.
 */
#include "registers/organisation/MailAddress.h"

namespace {

// The characters of a mailbox's local part, less those that start a header
// field or a second recipient in a mailto: address ('?', '&', '%', ',').
bool isLocalChar(QChar c)
{
    // Tested first because isLetterOrNumber also accepts accented and non-Latin letters.
    if (c.unicode() > 127)
        return false;
    return c.isLetterOrNumber() || QStringLiteral("!#$'*+-/=^_`{|}~.").contains(c);
}

bool isDomainChar(QChar c)
{
    return c.unicode() <= 127 && (c.isLetterOrNumber() || c == u'-' || c == u'.');
}

bool dotsInPlace(const QString& part)
{
    return !part.startsWith(u'.') && !part.endsWith(u'.') && !part.contains(QStringLiteral(".."));
}

} // namespace

std::optional<QUrl> MailAddress::mailto(const QString& address, QString& why)
{
    QString a = address;
    while (a.endsWith(u' '))
        a.chop(1);
    if (a.isEmpty()) {
        why = QStringLiteral("The staff member has no e-mail address.");
        return std::nullopt;
    }
    // The index is -1 without an "@" and 0 for "@firm"; `at > 0` below refuses both.
    const qsizetype at = a.indexOf(u'@');
    const QString local = a.left(at);
    const QString domain = a.mid(at + 1);
    const bool plain = at > 0 && a.count(u'@') == 1 && !domain.isEmpty() &&
                       std::all_of(local.begin(), local.end(), isLocalChar) &&
                       std::all_of(domain.begin(), domain.end(), isDomainChar) &&
                       dotsInPlace(local) && dotsInPlace(domain);
    if (!plain) {
        why = QStringLiteral("\"%1\" is not a single e-mail address of the form name@domain "
                             "without spaces, commas, semicolons or the characters ? & %, so no "
                             "mail message was started.")
                  .arg(a);
        return std::nullopt;
    }
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(a, "@")),
             QUrl::StrictMode);
    if (!url.isValid()) {
        why = QStringLiteral("\"%1\" cannot be handed to the mail program.").arg(a);
        return std::nullopt;
    }
    return url;
}
