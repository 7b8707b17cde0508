#pragma once

#include "registers/common/RegisterForm.h"

// The form of one rights row: a check box per flag, written as 1 or 0. The
// toners flag is stored but not shown. A delete request deletes the row at
// once, without a question and without showing the window.
class UpdateUserLevelForm : public RegisterForm
{
    Q_OBJECT
public:
    UpdateUserLevelForm(ProgramThread& thread, const Globals& globals);
};

// UpdateUserLevel(): called with ThreadRequest 1, 2, 3 or 6 on the row in
// the SystemLevels buffer.
QCoro::Task<> UpdateUserLevel(ProgramThread& thread, const Globals& globals);
