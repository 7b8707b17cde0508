/*
 * Lets only valid http and https addresses through, then hands them to the replacement opener if
 * one is set, otherwise to the desktop service.
 */
#include "platform/windows/DesktopLinks.h"

#include <QDesktopServices>

namespace {

DesktopLinks::Opener& opener()
{
    static DesktopLinks::Opener current;
    return current;
}

} // namespace

bool DesktopLinks::open(const QUrl& url)
{
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void DesktopLinks::setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}
