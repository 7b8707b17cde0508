#pragma once

#include "registers/common/RegisterForm.h"

class QLabel;

// The sub-department form of the sub-department select list: the name of
// the department the sub-department belongs to, shown as text and changed
// with ">>" through the department select list, and the sub-department's
// name. A new row starts in `newRowDepartment`, the department the select
// list was opened for.
class UpdateSub_DeptsForm : public RegisterForm
{
    Q_OBJECT
public:
    UpdateSub_DeptsForm(ProgramThread& thread, const Globals& globals, qint32 newRowDepartment);

    QLabel* departmentName() const { return m_name; }
    QPushButton* departmentButton() const { return m_choose; }
    // ">>": picks another department; a cancelled choice keeps the one there was.
    QCoro::Task<> chooseDepartment();

protected:
    void build() override;
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;

private:
    // Reads the sub-department's department into the Department buffer
    // (cleared when there is none) and shows its name; the read waits for
    // another station's commit, the form taking no input meanwhile.
    QCoro::Task<> showDepartment();

    QLabel* m_name = nullptr;
    QPushButton* m_choose = nullptr;
    bool m_departmentOpen = false;
    quint64 m_departmentShows = 0; // reads asked for: only the newest is shown
};

// Called with ThreadRequest 1, 2, 3 or 6 by SelectSubDepartments.
QCoro::Task<> UpdateSub_Depts(ProgramThread& thread, const Globals& globals,
                              qint32 newRowDepartment);
