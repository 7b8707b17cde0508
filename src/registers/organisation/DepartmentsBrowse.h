#pragma once

#include "registers/common/RegisterList.h"

class QTableView;

// The departments window: the departments on the left, and on the right the
// sub-departments of the highlighted department, each list with its own
// Insert, Change and Delete. The sub-departments follow the highlight; a
// new one belongs to the highlighted department. No right is checked.
// Enter and a double click change the row of the list they are given in.
class DepartmentsBrowse : public RegisterList
{
    Q_OBJECT
public:
    DepartmentsBrowse(ProgramThread& thread, const Globals& globals);

    QTableView* subList() const { return m_subList; }
    BrowseModel* subModel() const { return m_subModel; }
    QPushButton* subInsertButton() const { return m_subInsert; }
    QPushButton* subChangeButton() const { return m_subChange; }
    QPushButton* subDeleteButton() const { return m_subDelete; }
    // The id of the highlighted department; 0 when the list is empty.
    qint32 departmentId() const;

    // The sub-departments list's actions (form number 2).
    QCoro::Task<> insertSub();
    QCoro::Task<> changeSub();
    QCoro::Task<> deleteSub();
    // A click on the heading of `column` of the sub-departments: sorted by
    // that column, a second click on the same heading reverses the order.
    void sortSubs(int column);

protected:
    ProgramThread::Procedure formProcedure(int number) override;
    QWidget* besideList(QWidget* body) override;
    void newSelection() override;
    int Init() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    void Kill() override;

private:
    // Puts the highlight of the sub-departments on `row`.
    void setSubCurrent(int row);
    // Refills the sub-departments for the highlighted department, on
    // `on` when given (or the row after it), else from the first.
    void refillSubs(const Record* on = nullptr);
    void updateSubButtons();
    bool hasSub() const;
    bool subAllowed(QPushButton* control) const;
    // The highlighted sub-department read whole into the Sub_Depts buffer,
    // waiting for another station's commit as the list's pages do; false
    // when it is gone (the sub-departments are refilled) or still locked
    // after the wait (said once).
    QCoro::Task<bool> fetchSub();

    QTableView* m_subList = nullptr;
    BrowseModel* m_subModel = nullptr;
    QPushButton* m_subInsert = nullptr;
    QPushButton* m_subChange = nullptr;
    QPushButton* m_subDelete = nullptr;
    bool m_subActions = false; // false in view mode: the three do nothing
    int m_subSortColumn = -1;  // the heading the sub-departments are sorted by; -1 none
    bool m_subSortReversed = false;
};

// Started on a thread of its own.
QCoro::Task<> Departments(ProgramThread& thread, const Globals& globals);
