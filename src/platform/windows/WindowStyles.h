#pragma once

#include <functional>

class QWidget;

// The visual-style drawing that every window takes on once it is open. The
// program hands in the drawing when it starts; until then, and in a run that
// sets none, windows keep the toolkit's own drawing.
class WindowStyles
{
public:
    using Attacher = std::function<void(QWidget* window)>;
    // Null leaves windows as they are.
    static void setAttacher(Attacher attacher);
    static void attach(QWidget* window);
};
