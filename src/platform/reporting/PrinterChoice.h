#pragma once

#include <QString>

class QPrinter;

// The printer chosen in the frame's Printer Setup, kept for the whole process
// (never stored): every print that follows starts on it. Blank is the
// system's default printer. Used on the GUI thread only, where every window
// and report of every program thread runs.
class PrinterChoice
{
public:
    static void set(const QString& printerName);
    static QString printerName();
    // A PDF file that every print goes to instead of a printer (blank: none).
    static void setPdfFile(const QString& path);
    static QString pdfFile();
    // Said in place of a printer's name on a machine without printers, so
    // that no window or message shows a blank name.
    static inline const QString NoPrinter = QStringLiteral("No printer is installed");

    // What a print window shows as the current printer: the PDF file, the
    // printer's name, or NoPrinter.
    static QString shownName(const QPrinter& printer);
    // Points `printer` at the chosen printer or PDF file; leaves it as it
    // is when none was chosen.
    static void apply(QPrinter& printer);
};
