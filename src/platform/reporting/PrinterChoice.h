#pragma once

#include <QString>

class QPrinter;

// The printer chosen in the frame's Printer Setup, kept for the whole process
// (never stored): every print that follows starts on it. Blank is the
// system's default printer.
class PrinterChoice
{
public:
    static void set(const QString& printerName);
    static QString printerName();
    // Points `printer` at the chosen printer; leaves it as it is when none
    // was chosen.
    static void apply(QPrinter& printer);
};
