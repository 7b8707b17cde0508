#pragma once

#include "registers/common/RegisterForm.h"
#include "registers/organisation/StaffCalls.h"

class QLineEdit;

// The form on one staff member. Department, building and location come
// from drop lists or, through ">>", from their select lists; the
// sub-department list offers the sub-departments of the chosen department.
// The computer is picked with "..." and shown by its description and model;
// "View Computer" opens it on this thread and leaves the member's record as
// it was. The password is masked. The mail button starts a mail message to
// a plain address only. Without dbo_usr_lvl:Staff a change is a view.
class UpdateStaffForm : public RegisterForm
{
    Q_OBJECT
public:
    UpdateStaffForm(ProgramThread& thread, const Globals& globals, StaffCalls calls);

    // Loc:Description and Loc:Model: the assigned computer's, read-only.
    QLineEdit* descriptionEntry() const { return m_description; }
    QLineEdit* modelEntry() const { return m_model; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* mailButton() const;

    QCoro::Task<> viewComputer();
    void mail();
    // Offers the sub-departments of the member's department, waiting as the
    // window's reads do for another station's commit.
    QCoro::Task<> refillSubDepartments();
    // Reads the assigned computer into the Computers record buffer (cleared
    // when there is none) and shows its description and model. The read
    // waits for another station's commit, the form taking no input
    // meanwhile; false when it was still locked after the wait (said once)
    // or a newer read or the form's end came first.
    QCoro::Task<bool> showComputer();

protected:
    void build() override;
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;

private:
    StaffCalls m_calls;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_model = nullptr;
    QPushButton* m_view = nullptr;
    int m_filesOpen = 0;         // Code and Computers, counted as they are opened
    quint64 m_subFills = 0;      // sub-department refills asked for: the newest is shown
    quint64 m_computerShows = 0; // computer reads asked for: the newest is shown
};

// Called with ThreadRequest 1, 2, 3 or 6 by the staff browse.
QCoro::Task<> UpdateStaff(ProgramThread& thread, const Globals& globals, StaffCalls calls);
RegisterProcedure UpdateStaffProcedure(StaffCalls calls);
