#pragma once

#include "ui/XPThemeControl.h"

// An entry field: the theme's frame alone.
class XPThemeEdit : public XPThemeControl
{
    Q_OBJECT
public:
    using XPThemeControl::XPThemeControl;
    void Init(QWidget* control, int number) override;
};
