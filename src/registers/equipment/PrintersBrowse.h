#pragma once

#include "registers/common/RegisterList.h"

// The printers register: every printer with its toners (a printer with
// several toners gives one row per toner, one without gives one row), six
// sort orders by tab, a heading sort, and the cost total counted once per
// printer into GLO:TotalPrinterValue at every refill. Without
// dbo_usr_lvl:Printers the list offers no insert or delete and Change opens
// the form for viewing. When the browse closes, the printers' cost total,
// counted as it is written, replaces the total of the printers' Code row
// ("PRN"/"PRN"), so that the printers count in GLO:Assets; without that row
// nothing is written.
class PrintersBrowse : public RegisterList
{
    Q_OBJECT
public:
    PrintersBrowse(ProgramThread& thread, Globals& globals);

protected:
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;

private:
    bool m_codeOpen = false;
};

// The browse as its description: columns, orders, the toners' join, the
// right and the total that goes into GLO:TotalPrinterValue.
ListSpec PrintersListSpec(Globals& globals);

// Started on a thread of its own (request 0).
QCoro::Task<> Printers(ProgramThread& thread, Globals& globals);
