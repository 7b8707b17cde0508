#pragma once

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <optional>

class ImageBitmap;

// A picture viewer that takes the place of a control of a window: it shows
// its ImageBitmap at a zoom, with scroll bars when the picture is larger
// than the viewer. The viewer tells what happens in it through
// ViewerCallback, which calls the OnEvent operation of the event's code; a
// window that wants to react derives from ImageViewer and overrides them.
class ImageViewer
{
public:
    // The viewer's notifications.
    enum Event : int {
        MouseDown = 1,   // x, y, button
        ZoomChanged = 2, // zoom percent x 1000, 0
        GotFocus = 3,
        LostFocus = 4,
        MouseMove = 5,     // x, y
        MouseUp = 6,       // x, y
        DoubleClick = 7,   // x, y
        KeyDown = 8,       // key, modifiers, 0
        KeyUp = 9,         // key, modifiers, 0
        PictureShown = 10, // the bitmap drawn
        Scrolled = 11,     // x, y
        Resized = 12,
    };
    // Mouse modes: the mouse does nothing, or drags the picture about.
    enum MouseMode : int { MouseNone = 0, MousePan = 1 };

    ImageViewer();
    virtual ~ImageViewer();
    ImageViewer(const ImageViewer&) = delete;
    ImageViewer& operator=(const ImageViewer&) = delete;

    ImageBitmap& bitmap() { return *m_bitmap; }
    // The viewer widget, null before Create or after Destroy.
    QWidget* viewer() const { return m_viewer; }

    // Makes the viewer in place of `control` of `window`: same place and size,
    // hidden when the control is. False when a viewer exists already or the
    // control is not in the window.
    bool Create(QWidget* window, QWidget* control);
    void Destroy();
    // Clamped to 5 ... 5000 percent.
    void SetZoom(float percent);
    float zoom() const { return m_zoom; }
    void SetVisible(bool visible);
    void SetScrollsVisible(bool visible);
    // Each value not given keeps the viewer's current one.
    void SetPosition(std::optional<int> x, std::optional<int> y = {}, std::optional<int> width = {},
                     std::optional<int> height = {});
    void SetMouseMode(int mode);
    int mouseMode() const { return m_mouseMode; }
    // A colour as a long, system colours included (ImageValues::ResolveColor).
    void SetBkColor(quint32 colour);
    void SetAllowFocus(bool allow);
    // Draws the bitmap again at the current zoom, after it changed.
    void refresh();

    // The viewer's notification: calls the operation of `code`.
    static void ViewerCallback(ImageViewer* viewer, int code, qint32 a, qint32 b, qint32 c);

protected:
    virtual void OnEvent1(qint32, qint32, qint32) {}
    virtual void OnEvent2(float, float) {}
    virtual void OnEvent3() {}
    virtual void OnEvent4() {}
    virtual void OnEvent5(qint32, qint32) {}
    virtual void OnEvent6(qint32, qint32) {}
    virtual void OnEvent7(qint32, qint32) {}
    virtual void OnEvent8(qint32, qint32, qint32) {}
    virtual void OnEvent9(qint32, qint32, qint32) {}
    virtual void OnEvent10(ImageBitmap&) {}
    virtual void OnEvent11(qint32, qint32) {}
    virtual void OnEvent12() {}

private:
    class Surface;

    ImageBitmap* m_bitmap = nullptr;
    QPointer<QScrollArea> m_viewer;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
    Surface* m_surface = nullptr;
    float m_zoom = 100.0f;
    int m_mouseMode = MouseNone;
};
