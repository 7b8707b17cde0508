#pragma once

#include "platform/windows/WindowProcedure.h"

class QSpinBox;

// "Change the Report Display": the thumbnail grid, 1 to 10 pages across and
// down. The values count as typed; OK (or the close box) ends it.
class DisplayWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Change the Report Display");

    DisplayWindow(ProgramThread& thread, qint32 across, qint32 down);

    // The grid as typed when the window ended.
    qint32 across() const;
    qint32 down() const;
    QSpinBox* acrossBox() const { return m_across; }
    QSpinBox* downBox() const { return m_down; }

protected:
    int Init() override;
    void closeRequested() override;

private:
    void takeValues();

    qint32 m_startAcross;
    qint32 m_startDown;
    QSpinBox* m_across = nullptr;
    QSpinBox* m_down = nullptr;
};
