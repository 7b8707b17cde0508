#pragma once

#include "data/Globals.h"
#include "platform/windows/FormProcedure.h"

// The form on one Code row: category, code and description.
class UpdateCodeForm : public FormProcedure
{
    Q_OBJECT
public:
    UpdateCodeForm(ProgramThread& thread, const Globals& globals, const QString& category);

protected:
    void build() override;
    void PrimeFields() override;

private:
    QString m_category;
};

// UpdateCode(category): called with ThreadRequest 1, 2, 3 or 6; a new row
// gets the first 3 characters of `category` as its category.
QCoro::Task<> UpdateCode(ProgramThread& thread, const Globals& globals, QString category);
