#pragma once

#include "ui/XPThemeControl.h"

// A drop list or a drop-down combo box: the frame and the theme's drop
// button ("Combobox", part 1), hot under the pointer, pressed while the list
// is down, disabled with the control.
class XPThemeCombo : public XPThemeControl
{
    Q_OBJECT
public:
    static constexpr int CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;

    using XPThemeControl::XPThemeControl;
    ~XPThemeCombo() override;

    void Init(QWidget* control, int number) override;
    void Kill() override;
    void Draw(QPainter& painter) override;
    bool TrackHover() override;
    bool HandleMessage(QEvent* event) override;
    void ReopenTheme() override;

    // The state the drop button is drawn in now.
    int drawnButtonState() const;
    QRect buttonRect() const;

    int BTNSTATE = 0;
    int DROPSTATE = 0;
    ThemeLibrary::Theme HTHEME2 = 0;
    bool ISCOMBO = false;
    int BTNWIDTH = 0;
};
