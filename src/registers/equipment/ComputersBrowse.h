#pragma once

#include "registers/common/RegisterList.h"

// The Computers browse for one class (computers or servers): the class's
// computers in record order with the staff joined (a computer shared by two
// staff members is listed twice), sorted by a click on a column heading,
// rows in alternating colours, and the class's cost total in the header,
// each computer counted once. The total goes into GLO:TotalComputersValue at
// every refill; when the browse closes, the class's total, counted as it is
// written, goes into the class's Code row. Without
// the computers right (and the servers right for class 2) Change only views.
class ComputersBrowse : public RegisterList
{
    Q_OBJECT
public:
    ComputersBrowse(ProgramThread& thread, Globals& globals, QString classDescription,
                    QString classCode, qint32 classId);

    qint32 classId() const { return m_classId; }

protected:
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;
    int Init() override;

private:
    QString m_description;
    QString m_code;
    qint32 m_classId;
    bool m_codeOpen = false;
};
