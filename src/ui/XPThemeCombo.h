#pragma once

#include "ui/XPThemeControl.h"

// A drop list or a drop-down combo box: the frame and the theme's drop
// button ("Combobox", part 1), hot under the pointer, pressed while the list
// is down, disabled with the control.
class XPThemeCombo : public XPThemeControl
{
    Q_OBJECT
public:
    // The states the "Combobox" class draws its drop button in; Left is the
    // state once the pointer has left the control, drawn as it is.
    enum class ButtonState : int { Left = 0, Normal = 1, Hot = 2, Pressed = 3, Disabled = 4 };
    static constexpr int DropButtonPart = 1;

    using XPThemeControl::XPThemeControl;

    void Init(QWidget* control, int number) override;
    void Draw(QPainter& painter) override;
    bool TrackHover() override;
    bool HandleMessage(QEvent* event) override;

    // The state the pointer has left the drop button in, and the one it is
    // drawn in now (pressed while the list is down, disabled with the control).
    ButtonState buttonState() const { return m_buttonState; }
    ButtonState drawnButtonState() const;
    QRect buttonRect() const;
    // True for a combo box with an entry, false for a drop list.
    bool isEditable() const { return m_editable; }

private:
    // The drop button is as wide as the style's arrow, or as the drop list is
    // high, within these bounds.
    static constexpr int MinButtonWidth = 12, MaxButtonWidth = 22;

    bool isListDown() const;

    ButtonState m_buttonState = ButtonState::Left;
    bool m_listDown = false;
    bool m_editable = false;
    int m_buttonWidth = 0;
};
