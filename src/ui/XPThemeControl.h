#pragma once

#include "ui/ThemeLibrary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;
class QTimer;
class XPThemeManager;

// One themed control: it draws the theme's frame (class "Edit", part 1)
// over the control after the control has drawn itself, in the state the
// control is in, and follows the pointer while it is over the control. An
// object made while no library is loaded, or whose theme cannot be opened,
// stays inert.
//
// A control with buttons of its own (drop list, spin box) draws them with a
// second theme class, opened before the frame's and reopened and closed
// together with it.
class XPThemeControl : public QObject
{
    Q_OBJECT
public:
    // The states the "Edit" class draws its frame in.
    enum class FrameState : int { None = 0, Normal = 1, Disabled = 4, ReadOnly = 6 };
    static constexpr int FramePart = 1;
    // The property on each themed control that names its object.
    static constexpr const char* ControlProperty = "PXPControlClassAddr";
    static constexpr int HoverMs = 100;

    explicit XPThemeControl(XPThemeManager* manager);
    ~XPThemeControl() override;

    virtual void Init(QWidget* control, int number) = 0;
    virtual void Kill();
    virtual void Draw(QPainter& painter);
    // One tick of the hover timer; true while the pointer is over the control.
    virtual bool TrackHover() { return isPointerOver(); }
    virtual void Invalidate();
    // Every event of the control; true when it is consumed.
    virtual bool HandleMessage(QEvent* event);
    virtual void ReopenTheme();

    bool InitControl(QWidget* control, int number, const QString& themeClass);
    void RefreshState();

    QWidget* control() const { return m_control; }
    // The control's number in its window, counted by the window's attach.
    int controlNumber() const { return m_controlNumber; }
    // True once the frame's theme is open and the control's events come here.
    bool isThemed() const { return m_themed; }
    bool isHoverTimerRunning() const;
    FrameState frameState() const { return m_frameState; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Null while no library is loaded or the manager is gone.
    ThemeLibrary* library() const;
    ThemeLibrary::Theme open(const QString& themeClass);
    void close(ThemeLibrary::Theme& theme);
    bool isPointerOver() const;
    // Where the pointer is, in the control's coordinates.
    QPoint pointer() const;

    // False for an object made while no library was loaded: it does nothing.
    bool hasLibrary() const { return m_hasLibrary; }
    bool isControlVisible() const { return m_controlVisible; }
    bool isControlEnabled() const { return m_controlEnabled; }

    // Opens the buttons' theme class for `control`; false when it cannot be
    // opened, and the control is then left alone.
    bool openButtonTheme(QWidget* control, const QString& themeClass);
    ThemeLibrary::Theme buttonTheme() const { return m_buttonTheme; }
    // The library to draw the buttons with now: null while the control is
    // hidden or its buttons' theme is not open.
    ThemeLibrary* buttonLibrary() const;

private:
    class Overlay;
    void startHover();

    XPThemeManager* m_manager;
    bool m_hasLibrary = false;
    int m_controlNumber = 0;
    QPointer<QWidget> m_control;
    // The window the control was themed in; a control moved to another
    // window keeps the state it had.
    QPointer<QWidget> m_window;
    bool m_controlVisible = false;
    bool m_controlEnabled = false;
    QString m_frameThemeClass;
    ThemeLibrary::Theme m_frameTheme = 0;
    FrameState m_frameState = FrameState::None;
    bool m_themed = false;
    QString m_buttonThemeClass;
    ThemeLibrary::Theme m_buttonTheme = 0;
    QPointer<QWidget> m_overlay;
    QPointer<QTimer> m_hoverTimer;
    bool m_hadTracking = false;
};
