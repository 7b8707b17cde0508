/*
 * Keeps one drawing function for the whole process and runs it on a window, unless either is null.
 */
#include "platform/windows/WindowStyles.h"

namespace {
WindowStyles::Attacher& attacher()
{
    static WindowStyles::Attacher current;
    return current;
}
} // namespace

void WindowStyles::setAttacher(Attacher a)
{
    attacher() = std::move(a);
}

void WindowStyles::attach(QWidget* window)
{
    if (window && attacher())
        attacher()(window);
}
