#pragma once

#include "registers/common/RegisterList.h"

// The Computers browse for one class (computers or servers): the class's
// computers in record order with the staff joined (a computer shared by two
// staff members is listed twice), sorted by a click on a column heading,
// rows in alternating colours, and the class's cost total in the header,
// each computer counted once. The total goes into GLO:TotalComputersValue at
// every refill and into the class's Code row when the browse closes. Without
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
    // The last total into the class's Code row; neither the fetch nor the
    // write is examined, as no message is shown for them.
    void writeBack();

    Globals& m_writable;
    QString m_description;
    QString m_code;
    qint32 m_classId;
    bool m_codeOpen = false;
};
