/*
 * Paints a tiled picture beneath a window's controls through an event filter, and stops labels,
 * check boxes and radio buttons from filling their backgrounds so that it shows through. The name
 * is trimmed and the picture loaded before anything is changed, so a blank or unreadable one
 * leaves the window as it was. Controls added afterwards keep their own backgrounds.
 */
#include "platform/windows/Wallpaper.h"

#include "platform/windows/IconMap.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

namespace {
const char* const Property = "velmoraWallpaper";

// Draws the picture under the window's controls. It is painted rather than
// put into the palette: controls take colours from the palette, and a
// picture brush has none.
class WallpaperPainter : public QObject
{
public:
    // The window is the parent, so the painter is deleted along with it.
    WallpaperPainter(QWidget* window, const QPixmap& picture) : QObject(window), m_picture(picture)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            QPainter painter(window);
            painter.drawTiledPixmap(window->rect(), m_picture);
        }
        // False lets the window's own painting follow, on top of the picture; the painter above is
        // already closed by then.
        return false;
    }

private:
    QPixmap m_picture;
};
} // namespace

void Wallpaper::apply(QWidget* window, const QString& name)
{
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return;
    const QPixmap picture(IconMap::picturePath(trimmed));
    if (picture.isNull())
        return;
    new WallpaperPainter(window, picture);
    // Set only once a picture has loaded; without it the property is invalid and reads as false.
    window->setProperty(Property, true);
    const auto transparent = [](QWidget* w) {
        w->setAutoFillBackground(false);
        w->setAttribute(Qt::WA_NoSystemBackground);
    };
    for (QLabel* w : window->findChildren<QLabel*>())
        transparent(w);
    for (QCheckBox* w : window->findChildren<QCheckBox*>())
        transparent(w);
    for (QRadioButton* w : window->findChildren<QRadioButton*>())
        transparent(w);
}

bool Wallpaper::hasWallpaper(const QWidget* window)
{
    return window->property(Property).toBool();
}
