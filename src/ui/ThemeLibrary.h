#pragma once

#include <QtGlobal>
#include <memory>

class QPainter;
class QRect;
class QString;
class QWidget;

// The visual-styles library: theme classes ("Edit", "Combobox", "Spin")
// opened for a control and drawn by part and state. A theme handle is 0 when
// the class cannot be opened, as under the classic look.
class ThemeLibrary
{
public:
    using Theme = quintptr;

    virtual ~ThemeLibrary() = default;
    virtual Theme openTheme(QWidget* control, const QString& className) = 0;
    virtual void closeTheme(Theme theme) = 0;
    virtual void drawPart(Theme theme, QPainter& painter, int part, int state,
                          const QRect& rect) = 0;
    // What lies under the control's frame: the window's own background.
    virtual void drawParentBackground(QWidget* control, QPainter& painter, const QRect& rect) = 0;

    // The platform's library; null when it runs without visual styles
    // (VELMORA_VISUAL_STYLES=0 in the environment says so).
    static std::unique_ptr<ThemeLibrary> load();
};
