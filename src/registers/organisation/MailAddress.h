#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The staff form's mail button hands the desktop a "mailto:" address with
// the member's e-mail address as its one recipient. Only a plain mailbox
// (local part, "@", domain; no spaces, no second recipient, no header
// fields such as "?cc=" or "&body=") is handed over, percent-encoded, and
// never through a shell.
class MailAddress
{
public:
    // The mailto: URL for `address` (trailing blanks ignored), or nothing
    // with `why` saying in one sentence why no mail can be started.
    static std::optional<QUrl> mailto(const QString& address, QString& why);
};
