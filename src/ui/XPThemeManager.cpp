/*
 * Holds the theme library and publishes its owner through one file-level pointer, set by Construct
 * and cleared by Destruct.
 */
#include "ui/XPThemeManager.h"

#include <QApplication>
#include <QCursor>

namespace {
XPThemeManager* current = nullptr;
} // namespace

XPThemeManager::~XPThemeManager()
{
    Destruct();
}

void XPThemeManager::Construct(std::unique_ptr<ThemeLibrary> library)
{
    m_hasLibrary = false;
    m_library = std::move(library);
    m_hasLibrary = m_library != nullptr;
    // Set even when no library was loaded, so instance() can be non-null while IsActive() is
    // false.
    current = this;
}

void XPThemeManager::Destruct()
{
    m_library.reset();
    m_hasLibrary = false;
    // A manager that is no longer the published one leaves its successor's registration alone.
    if (current == this)
        current = nullptr;
}

QPoint XPThemeManager::pointerPosition() const
{
    // Qt's cursor answers until setPointerSource supplies a function.
    return m_pointerPosition ? m_pointerPosition() : QCursor::pos();
}

QWidget* XPThemeManager::widgetUnder(const QPoint& global) const
{
    return m_widgetUnder ? m_widgetUnder(global) : QApplication::widgetAt(global);
}

void XPThemeManager::setPointerSource(std::function<QPoint()> position,
                                      std::function<QWidget*(const QPoint&)> under)
{
    m_pointerPosition = std::move(position);
    m_widgetUnder = std::move(under);
}

XPThemeManager* XPThemeManager::instance()
{
    return current;
}
