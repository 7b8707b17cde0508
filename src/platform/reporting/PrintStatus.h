#pragma once

#include <QString>

// What became of a print: the sheets sent, or why none or not all were.
struct PrintStatus
{
    enum class Code { Printed, NothingToPrint, PrinterFailed, Cancelled };
    Code code = Code::Printed;
    int sheets = 0;
    QString message;

    bool printed() const { return code == Code::Printed; }
};
