/*
 * Maps program icon names to icons of the desktop theme, after a one-time registration of the
 * shell's resources and a fallback theme.
 */
#include "shell/ShellIcon.h"

#include <QHash>

static void registerShellResources()
{
    // The macro has to be expanded outside any namespace, which is why this is a file-level static
    // function and not part of an unnamed namespace.
    Q_INIT_RESOURCE(shell);
    // A desktop without a theme of its own still finds the project's icon theme.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

void ensureShellResources()
{
    // The comma expression runs the registration and yields true; a local static is initialised
    // once, even when several threads arrive together.
    static const bool once = (registerShellResources(), true);
    Q_UNUSED(once);
}

QIcon shellIcon(const QString& programName)
{
    // The fallback theme has to be set before the lookup below, or a desktop without a theme finds
    // nothing.
    ensureShellResources();
    // Keys are lower case because the lookup lowers the name first: "PC.ico" becomes "pc.ico" and
    // gives "computer". A key with a capital would never match.
    static const QHash<QString, QString> themeNames = {
        {QStringLiteral("~ok.ico"), QStringLiteral("dialog-ok")},
        {QStringLiteral("~cancel.ico"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("xp - key manager.ico"), QStringLiteral("dialog-password")},
        {QStringLiteral("pc.ico"), QStringLiteral("computer")},
        {QStringLiteral("server2.ico"), QStringLiteral("network-server")},
        {QStringLiteral("app.ico"), QStringLiteral("view-refresh")},
        {QStringLiteral("node.ico"), QStringLiteral("network-wired")},
        {QStringLiteral("pie-chart.ico"), QStringLiteral("office-chart-pie")},
        {QStringLiteral("pens.ico"), QStringLiteral("draw-freehand")},
        {QStringLiteral("element.ico"), QStringLiteral("folder")},
        {QStringLiteral("element_replace.ico"), QStringLiteral("folder-sync")},
        {QStringLiteral("money.ico"), QStringLiteral("wallet-open")},
        {QStringLiteral("flash.ico"), QStringLiteral("weather-storm")},
        {QStringLiteral("drink_yellow.ico"), QStringLiteral("games-highscores")},
        {QStringLiteral("dude2.ico"), QStringLiteral("user-identity")},
        {QStringLiteral("presentation_chart.ico"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("note.ico"), QStringLiteral("document-edit")},
        {QStringLiteral("close.ico"), QStringLiteral("application-exit")},
    };
    const QString key = programName.toLower();
    if (key == QLatin1String("it-quorvin.ico"))
        return QIcon(QStringLiteral(":/shell/IT-Quorvin.ico"));
    return QIcon::fromTheme(themeNames.value(key));
}
