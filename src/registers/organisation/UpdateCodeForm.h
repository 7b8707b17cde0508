#pragma once

#include "registers/common/RegisterForm.h"

// The form on one Code row: category, code and description; a new row gets
// the first 3 characters of `category` as its category.
FormSpec UpdateCodeSpec(const QString& category);

// UpdateCode(category): called with ThreadRequest 1, 2, 3 or 6.
QCoro::Task<> UpdateCode(ProgramThread& thread, const Globals& globals, QString category);
