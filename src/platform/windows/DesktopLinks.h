#pragma once

#include <QUrl>
#include <functional>

// The desktop's web browser, reached only through here: a web address is
// handed to QDesktopServices, never to a shell or a command line. Tests put
// a recorder in its place, so that they open nothing.
class DesktopLinks
{
public:
    using Opener = std::function<bool(const QUrl&)>;

    // Opens an http or https address; anything else is refused (false).
    static bool open(const QUrl& url);
    // Replaces the desktop service; an empty opener restores it.
    static void setOpener(Opener opener);
};
