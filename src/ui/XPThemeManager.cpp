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
    HASLIB = false;
    m_library = std::move(library);
    if (!cursorPos)
        cursorPos = [] { return QCursor::pos(); };
    if (!widgetAt)
        widgetAt = [](const QPoint& p) { return QApplication::widgetAt(p); };
    HASLIB = m_library != nullptr;
    current = this;
}

void XPThemeManager::Destruct()
{
    m_library.reset();
    HASLIB = false;
    if (current == this)
        current = nullptr;
}

XPThemeManager* XPThemeManager::instance()
{
    return current;
}
