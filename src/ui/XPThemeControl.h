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
class XPThemeControl : public QObject
{
    Q_OBJECT
public:
    // The states of the frame.
    static constexpr int ETS_NORMAL = 1, ETS_DISABLED = 4, ETS_READONLY = 6;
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

    QWidget* control() const { return HWND; }
    bool isThemed() const { return OLDWNDPROCADDR; }
    bool isHoverTimerRunning() const;
    int state() const { return STATE; }

    int NCONTROL = 0;
    bool ISVISIBLE = false;
    bool ISENABLED = false;
    QString BTHEMENAME;
    ThemeLibrary::Theme HTHEME = 0;
    bool NOLIB = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    ThemeLibrary* library() const;
    ThemeLibrary::Theme open(const QString& themeClass);
    void close(ThemeLibrary::Theme& theme);
    bool isPointerOver() const;
    // Where the pointer is, in the control's coordinates.
    QPoint pointer() const;

    XPThemeManager* m_manager;
    QPointer<QWidget> HWND;
    QPointer<QWidget> HPARENTWND;
    int STATE = 0;
    bool OLDWNDPROCADDR = false;

private:
    class Overlay;
    void startHover();

    QPointer<QWidget> m_overlay;
    QPointer<QTimer> HTIMER;
    bool m_hadTracking = false;
};
