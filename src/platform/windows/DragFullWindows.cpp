/*
 * Reports the setting as off and ignores requests to change it.
 */
#include "platform/windows/DragFullWindows.h"

bool DesktopDragFullWindows::isOn() const
{
    return false;
}

void DesktopDragFullWindows::set(bool) {}
