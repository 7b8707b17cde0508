#pragma once

#include "platform/windows/WindowProcedure.h"

class PageRangeGroup;
class QCheckBox;
class QLabel;
class QSpinBox;
class ReportPreviewer;

// The print window ("Print Options"): the pages, the copies and their
// collation, whether the printer ejects pages face up, and the printer. OK
// stores the choices in the previewer and ends with Completed; Cancel or
// the close box changes nothing and ends with Cancelled.
class PrintWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Print Options");

    PrintWindow(ProgramThread& thread, ReportPreviewer& previewer);

    PageRangeGroup* ranges() const { return m_ranges; }
    QSpinBox* copies() const { return m_copies; }
    QCheckBox* collate() const { return m_collate; }
    QCheckBox* faceUp() const { return m_faceUp; }
    QLabel* printerName() const { return m_printer; }

protected:
    int Init() override;

private:
    void choosePrinter();
    void accept();

    ReportPreviewer& m_previewer;
    PageRangeGroup* m_ranges = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QCheckBox* m_faceUp = nullptr;
    QLabel* m_printer = nullptr;
};
