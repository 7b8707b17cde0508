#pragma once

#include "platform/windows/WindowProcedure.h"

class QSpinBox;

// "Jump to a Report Page": a page number from 1 to the last page. OK gives
// the chosen page, Cancel the page it started at.
class JumpWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Jump to a Report Page");

    JumpWindow(ProgramThread& thread, qint32 currentPage, qint32 pages);

    qint32 page() const { return m_page; }
    QSpinBox* pageBox() const { return m_box; }

protected:
    int Init() override;

private:
    qint32 m_start;
    qint32 m_pages;
    qint32 m_page;
    QSpinBox* m_box = nullptr;
};
