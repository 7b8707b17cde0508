#pragma once

#include "registers/common/RegisterForm.h"

// The toner form: six entries without prompts (id, model, barcode,
// quantity, cost and the id of its printer, typed and not looked up).
FormSpec UpdateTonersSpec();

// Called with ThreadRequest 1, 2, 3 or 6; checks no right.
QCoro::Task<> UpdateToners(ProgramThread& thread, const Globals& globals);
