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

// The setting as this desktop keeps it: in the user's desktop settings file,
// on when never set.
class DesktopDragFullWindows : public DragFullWindows
{
public:
    bool isOn() const override;
    void set(bool on) override;
};
