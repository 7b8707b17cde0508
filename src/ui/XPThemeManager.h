#pragma once

#include "ui/ThemeLibrary.h"

#include <QPoint>
#include <functional>
#include <memory>

class QWidget;

// The one process-wide owner of the visual-styles library, built when the
// process starts and released at its end. Inactive (and every themed
// control inert) when the platform offers no visual styles.
class XPThemeManager
{
public:
    XPThemeManager() = default;
    ~XPThemeManager();
    XPThemeManager(const XPThemeManager&) = delete;
    XPThemeManager& operator=(const XPThemeManager&) = delete;

    void Construct(std::unique_ptr<ThemeLibrary> library = ThemeLibrary::load());
    void Destruct();
    bool IsActive() const { return m_hasLibrary; }
    ThemeLibrary* library() const { return m_library.get(); }

    // Where the pointer is on the screen and which widget is under it; the
    // hover tracking asks here. Tests answer for themselves.
    QPoint pointerPosition() const;
    QWidget* widgetUnder(const QPoint& global) const;
    void setPointerSource(std::function<QPoint()> position,
                          std::function<QWidget*(const QPoint&)> under);

    // The process-wide manager once constructed, else null.
    static XPThemeManager* instance();

private:
    bool m_hasLibrary = false;
    std::unique_ptr<ThemeLibrary> m_library;
    std::function<QPoint()> m_pointerPosition;
    std::function<QWidget*(const QPoint&)> m_widgetUnder;
};
