#pragma once

#include "platform/windows/WindowProcedure.h"

#include <optional>

class PageRangeGroup;
class QLineEdit;
class ReportPreviewer;

// The save window ("Save All Pages to File..."): the pages to save and the
// file, chosen through the save-file dialog. OK writes the chosen pages as
// text and ends with Completed; Cancel, or a cancelled file dialog, ends
// with Cancelled and writes nothing. A file that cannot be written is said
// so and leaves a file of that name as it was.
class SaveWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Save All Pages to File...");
    static inline const QString DefaultFile = QStringLiteral("Save.rtf");
    static inline const QString Filter = QStringLiteral("Text File|*.TXT|All Files|*.*");

    SaveWindow(ProgramThread& thread, ReportPreviewer& previewer);

    PageRangeGroup* ranges() const { return m_ranges; }
    QLineEdit* fileName() const { return m_file; }

protected:
    int Init() override;

private:
    QCoro::Task<> chooseFile();
    void accept();

    ReportPreviewer& m_previewer;
    PageRangeGroup* m_ranges = nullptr;
    QLineEdit* m_file = nullptr;
    std::optional<QCoro::Task<>> m_choosing;
};
