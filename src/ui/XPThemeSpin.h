#pragma once

#include "ui/XPThemeControl.h"

// A spin box: the frame and the theme's up and down buttons ("Spin", parts
// 1 and 2); the half under the pointer is hot, never both.
class XPThemeSpin : public XPThemeControl
{
    Q_OBJECT
public:
    static constexpr int SPNP_UP = 1, SPNP_DOWN = 2;
    static constexpr int NORMAL = 0, HOT = 2, PRESSED = 3, DISABLED = 4;

    using XPThemeControl::XPThemeControl;
    ~XPThemeSpin() override;

    void Init(QWidget* control, int number) override;
    void Kill() override;
    void Draw(QPainter& painter) override;
    bool TrackHover() override;
    bool HandleMessage(QEvent* event) override;
    void ReopenTheme() override;

    QRect upRect() const;
    QRect downRect() const;
    // The states the halves are drawn in now.
    int drawnUpState() const;
    int drawnDownState() const;

    ThemeLibrary::Theme HTHEMESPIN = 0;
    int UPBTNSTATE = 0;
    int DOWNBTNSTATE = 0;

private:
    void hoverAt(const QPoint& at);
    int m_pressed = 0; // the part held down, 0 none
};
