#pragma once

#include "registers/common/RegisterList.h"

class SecondLineDelegate;

// The toners register: every toner with its printer's model, status, port
// type, building and address (blank when no printer has its id), each
// toner on two lines in alternating colours, four sort orders by tab, and
// the toners' cost total counted at every refill into GLO:TotalTonerValue,
// which is shown only: it reaches no Code row and no GLO:Assets. Every user
// may insert, change and delete; "&View" opens the form read-only on the
// row as stored now, read again as Change reads it.
class TonersBrowse : public RegisterList
{
    Q_OBJECT
public:
    TonersBrowse(ProgramThread& thread, Globals& globals);

    const SecondLineDelegate* rows() const { return m_rows; }

protected:
    void windowBuilt() override;

private:
    SecondLineDelegate* m_rows = nullptr;
};

// The browse as its description (the first line of each row; the second
// lines are drawn by the browse).
ListSpec TonersListSpec(Globals& globals);

// Started on a thread of its own (request 0).
QCoro::Task<> Toners(ProgramThread& thread, Globals& globals);
