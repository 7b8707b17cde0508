/*
 * Passes the control to the base class's set-up, naming the "Edit" theme class.
 */
#include "ui/XPThemeEdit.h"

void XPThemeEdit::Init(QWidget* control, int number)
{
    InitControl(control, number, QStringLiteral("Edit"));
}
