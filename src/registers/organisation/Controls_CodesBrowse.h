#pragma once

#include "registers/common/RegisterList.h"

// The control-codes list: every Code row, by category and code or by code
// and description. As a browse (Controls_Codes) it lists every row and a new
// row takes the code of the row highlighted last as its category ("CMP"
// while the list is empty); as a select list (SelectControls_Codes) it lists
// and adds rows of one category. Insert, Change and Delete need
// dbo_usr_lvl:ControlCodes in both.
class Controls_CodesBrowse : public RegisterList
{
    Q_OBJECT
public:
    // `category` is the select list's parameter; ignored by the browse.
    Controls_CodesBrowse(ProgramThread& thread, const Globals& globals, bool selectList,
                         const QString& category = {});

    // Loc:ThisWindow_Filter: the category a new row gets.
    const QString& ThisWindow_Filter() const { return m_filter; }

protected:
    ProgramThread::Procedure formProcedure(int number) override;
    void newSelection() override;

private:
    const bool m_selectList;
    QString m_filter;
};

// Started on a thread of its own.
QCoro::Task<> Controls_Codes(ProgramThread& thread, const Globals& globals);
// Called with ThreadRequest 4; on completed the chosen row is in the Code buffer.
QCoro::Task<> SelectControls_Codes(ProgramThread& thread, const Globals& globals, QString category);
