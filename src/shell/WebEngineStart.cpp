#include "shell/WebEngineStart.h"

#include <QList>
#include <QtGlobal>
#include <unistd.h>

namespace {
const char* const FlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
// Plain text, so that the flag is there for callers that run before this
// file's own initialisation.
const char* const NoSandbox = "--no-sandbox";
} // namespace

QByteArray WebEngineStart::flagsFor(bool root, const QByteArray& flags)
{
    if (!root || flags.split(' ').contains(QByteArray(NoSandbox)))
        return flags;
    return flags.trimmed().isEmpty() ? QByteArray(NoSandbox) : flags.trimmed() + ' ' + NoSandbox;
}

void WebEngineStart::prepare()
{
    const QByteArray set = qgetenv(FlagsVariable);
    const QByteArray flags = flagsFor(geteuid() == 0, set);
    if (flags != set)
        qputenv(FlagsVariable, flags);
}
