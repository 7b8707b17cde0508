#pragma once

#include "ui/XPThemeControl.h"

// A spin box: the frame and the theme's up and down buttons ("Spin", parts
// 1 and 2); the half under the pointer is hot, never both.
class XPThemeSpin : public XPThemeControl
{
    Q_OBJECT
public:
    // The parts of the "Spin" class, and the states it draws them in.
    enum class Button : int { None = 0, Up = 1, Down = 2 };
    enum class ButtonState : int { Normal = 0, Hot = 2, Pressed = 3, Disabled = 4 };

    using XPThemeControl::XPThemeControl;

    void Init(QWidget* control, int number) override;
    void Draw(QPainter& painter) override;
    bool TrackHover() override;
    bool HandleMessage(QEvent* event) override;

    QRect upRect() const;
    QRect downRect() const;
    // The states the pointer leaves the halves in, and the ones they are
    // drawn in now (pressed while held, disabled with the control).
    ButtonState upState() const { return m_upState; }
    ButtonState downState() const { return m_downState; }
    ButtonState drawnUpState() const;
    ButtonState drawnDownState() const;

private:
    // The buttons' column is this wide, or half the control's height and a
    // pixel once the control is taller than TallHeight.
    static constexpr int ButtonWidth = 13, TallHeight = 28;

    void hoverAt(const QPoint& at);

    ButtonState m_upState = ButtonState::Normal;
    ButtonState m_downState = ButtonState::Normal;
    Button m_pressed = Button::None;
};
