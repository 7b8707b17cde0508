/*
 * Turns the icon and picture names used by the program into QIcons and paths. An icon name is
 * looked up in a fixed table and the result loaded from the current icon theme, while the window
 * icon and the pictures come from the compiled-in resources, a picture falling back to a plain
 * file path. Both sources need setting up once, so the functions that load something go through
 * ensureResources() first. The window icon is one shared object, and applyWindowIcon() relies on
 * that to see whether it is already in place.
 */
#include "platform/windows/IconMap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QWidget>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares the resource initialiser
// where it is used, and that function is a global one; used inside a namespace it would not link.
static void registerWindowsResources()
{
    Q_INIT_RESOURCE(windows);
}

namespace {

// Program icon name (lower case) -> freedesktop icon name.
const QHash<QString, QString>& table()
{
    // Keys must be lower case, since themeName() lowers the name before the lookup. The "~" is
    // part of the key: "~close.ico" gives "window-close", but "close.ico" gives
    // "application-exit".
    static const QHash<QString, QString> names = {
        {QStringLiteral("~select.ico"), QStringLiteral("dialog-ok-apply")},
        {QStringLiteral("~insert.ico"), QStringLiteral("list-add")},
        {QStringLiteral("~change.ico"), QStringLiteral("document-edit")},
        {QStringLiteral("~delete.ico"), QStringLiteral("list-remove")},
        {QStringLiteral("~close.ico"), QStringLiteral("window-close")},
        {QStringLiteral("~ok.ico"), QStringLiteral("dialog-ok")},
        {QStringLiteral("~cancel.ico"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("~help.ico"), QStringLiteral("help-contents")},
        {QStringLiteral("~print.ico"), QStringLiteral("document-print")},
        {QStringLiteral("~lookup.ico"), QStringLiteral("edit-find")},
        {QStringLiteral("~calendar.ico"), QStringLiteral("view-calendar")},
        {QStringLiteral("calendar.ico"), QStringLiteral("view-calendar")},
        {QStringLiteral("project.ico"), QStringLiteral("tools-wizard")},
        {QStringLiteral("message.ico"), QStringLiteral("dialog-information")},
        {QStringLiteral("insert.ico"), QStringLiteral("list-add")},
        {QStringLiteral("change.ico"), QStringLiteral("document-edit")},
        // The login's key and the frame's toolbar.
        {QStringLiteral("xp - key manager.ico"), QStringLiteral("dialog-password")},
        {QStringLiteral("pc.ico"), QStringLiteral("computer")},
        {QStringLiteral("server2.ico"), QStringLiteral("network-server")},
        {QStringLiteral("app.ico"), QStringLiteral("video-display")},
        {QStringLiteral("node.ico"), QStringLiteral("network-wired")},
        {QStringLiteral("pie-chart.ico"), QStringLiteral("view-list-tree")},
        {QStringLiteral("pens.ico"), QStringLiteral("draw-freehand")},
        {QStringLiteral("element.ico"), QStringLiteral("folder")},
        {QStringLiteral("element_replace.ico"), QStringLiteral("folder-sync")},
        {QStringLiteral("money.ico"), QStringLiteral("wallet-open")},
        {QStringLiteral("flash.ico"), QStringLiteral("weather-storm")},
        {QStringLiteral("drink_yellow.ico"), QStringLiteral("flag-yellow")},
        {QStringLiteral("dude2.ico"), QStringLiteral("user-identity")},
        // The staff list's row icons and the staff form's view button.
        {QStringLiteral("~dude2.ico"), QStringLiteral("user-identity")},
        {QStringLiteral("~dude5.ico"), QStringLiteral("user-available")},
        {QStringLiteral("~dude4.ico"), QStringLiteral("user-away")},
        {QStringLiteral("view.ico"), QStringLiteral("document-preview")},
        {QStringLiteral("presentation_chart.ico"), QStringLiteral("tag")},
        {QStringLiteral("note.ico"), QStringLiteral("preferences-desktop-theme")},
        {QStringLiteral("close.ico"), QStringLiteral("application-exit")},
        // The side panel's groups and tasks, each by what it opens.
        {QStringLiteral("nettalk.ico"), QStringLiteral("system-users")},
        {QStringLiteral("report.ico"), QStringLiteral("printer")},
        {QStringLiteral("cd.ico"), QStringLiteral("media-optical")},
        {QStringLiteral("print.ico"), QStringLiteral("document-print")},
        {QStringLiteral("list.ico"), QStringLiteral("view-list-text")},
        {QStringLiteral("setup_in.ico"), QStringLiteral("configure")},
        {QStringLiteral("property.ico"), QStringLiteral("go-home")},
        {QStringLiteral("provinces.ico"), QStringLiteral("mark-location")},
        {QStringLiteral("dude4.ico"), QStringLiteral("preferences-system-users")},
        {QStringLiteral("info16.ico"), QStringLiteral("dialog-information")},
        {QStringLiteral("paste.ico"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("help_fil.ico"), QStringLiteral("help-browser")},
        {QStringLiteral("timeserver.ico"), QStringLiteral("help-about")},
        {QStringLiteral("backup_a.ico"), QStringLiteral("backup")},
        {QStringLiteral("drink_blue.ico"), QStringLiteral("flag-blue")},
        {QStringLiteral("drink_green.ico"), QStringLiteral("flag-green")},
        {QStringLiteral("drink_red.ico"), QStringLiteral("flag-red")},
    };
    return names;
}

void useInstalledTheme()
{
    // A platform without a desktop theme (offscreen) looks for themes
    // nowhere on disk; the installed ones are in the data folders' "icons".
    QStringList paths = QIcon::themeSearchPaths();
    // Folders already searched are skipped and new ones go last, so the paths the platform set
    // keep precedence.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    const QString name = QIcon::themeName();
    // No theme name, or hicolor, the freedesktop fallback theme, counts as no choice of theme; any
    // other theme is kept.
    if (name.isEmpty() || name == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

void IconMap::ensureResources()
{
    // The initialiser of the static runs once, on the first call, and the comma operator keeps its
    // steps in order; the value itself is not used.
    [[maybe_unused]] static const bool once =
        (registerWindowsResources(), useInstalledTheme(), true);
}

QString IconMap::themeName(const QString& programName)
{
    // An unknown name gives a null string, which icon() turns into an empty icon. "~Insert.Ico"
    // becomes "~insert.ico" and gives "list-add".
    return table().value(programName.trimmed().toLower());
}

QIcon IconMap::icon(const QString& programName)
{
    ensureResources();
    // The frame names the window icon without the "~" of the resources.
    QString bare = programName.trimmed();
    if (bare.startsWith(QLatin1Char('~')))
        bare.remove(0, 1);
    if (bare.compare(QLatin1String("IT-Quorvin.ico"), Qt::CaseInsensitive) == 0)
        return windowIcon();
    // The lookup takes the full name, not `bare`: stripped of its "~", "~dude4.ico" would give
    // "preferences-system-users" instead of "user-away".
    const QString theme = themeName(programName);
    return theme.isEmpty() ? QIcon() : QIcon::fromTheme(theme);
}

QString IconMap::picturePath(const QString& name)
{
    ensureResources();
    QString bare = name.trimmed();
    if (bare.startsWith(QLatin1Char('~')))
        bare.remove(0, 1);
    // Resource paths are case-sensitive, so the name keeps the case it was given in, unlike an
    // icon name: "~blueback.jpg" is looked for as ":/windows/blueback.jpg".
    const QString resource = QStringLiteral(":/windows/") + bare;
    if (QFile::exists(resource))
        return resource;
    // Whether this file exists is not checked here, so a caller can get a path that leads nowhere.
    return QDir::fromNativeSeparators(bare);
}

QIcon IconMap::windowIcon()
{
    ensureResources();
    static const QIcon icon(QStringLiteral(":/windows/IT-Quorvin.ico"));
    return icon;
}

void IconMap::applyWindowIcon(QWidget* window)
{
    // Copies of a QIcon share its cache key, so equal keys mean the icon is already set and the
    // application need not be given it again.
    if (QApplication::windowIcon().cacheKey() != windowIcon().cacheKey())
        QApplication::setWindowIcon(windowIcon());
    // `window` may be null; then just the application's icon is set.
    if (window && window->windowIcon().isNull())
        window->setWindowIcon(windowIcon());
}
