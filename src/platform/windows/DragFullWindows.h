#pragma once

// The desktop's setting that shows a window's contents while it is dragged.
// The program switches it off while it runs and back on when it ends.
class DragFullWindows
{
public:
    virtual ~DragFullWindows() = default;
    virtual bool isOn() const = 0;
    virtual void set(bool on) = 0;
};

// The setting on this desktop, which offers none: it reads as off, so the
// program never switches anything, and nothing is written anywhere.
class DesktopDragFullWindows : public DragFullWindows
{
public:
    bool isOn() const override;
    void set(bool on) override;
};
