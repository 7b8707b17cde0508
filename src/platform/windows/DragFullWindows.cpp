#include "platform/windows/DragFullWindows.h"

#include <QSettings>

namespace {
QSettings desktopSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                     QStringLiteral("desktop"));
}
const char* const Key = "DragFullWindows";
} // namespace

bool DesktopDragFullWindows::isOn() const
{
    return desktopSettings().value(Key, true).toBool();
}

void DesktopDragFullWindows::set(bool on)
{
    QSettings s = desktopSettings();
    s.setValue(Key, on);
    s.sync();
}
