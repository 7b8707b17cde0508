#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/Program.h"
#include "shell/SidePanelTasks.h"

class MainFrame;

// The window from which the user reaches every register, report and
// administration window: a narrow window without caption whose one control
// is the side panel's task panel. It stands beside the frame's workspace and
// takes the height the frame notifies whenever the frame is resized. Most
// tasks start their procedure on a thread of its own; "Computers",
// "Servers", "Computers List" and "Servers List" call theirs on the side
// panel's thread, and the panel takes no clicks until that window closes.
class SidePanelWindow : public WindowProcedure
{
    Q_OBJECT
public:
    // The window's size when it opens, in dialog units.
    static constexpr int WidthUnits = 89;
    static constexpr int HeightUnits = 342;

    // Without a frame the window opens where windows are shown.
    SidePanelWindow(Program& program, ProgramThread& thread, MainFrame* frame);

    SidePanelTasks* panel() const { return m_panel; }
    // Whether a window called directly from a task is open on this thread.
    bool isCalling() const { return m_calling; }
    // The frame's notification: the height to take, in dialog units, never
    // more than the room beside the frame's workspace.
    void takeHeight(int code);

signals:
    void callEnded();

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;

    // START of a procedure by its name, and the procedure of a direct call;
    // both through the procedure catalog. A name that is not built yet does
    // nothing visible.
    virtual bool startProcedure(const QString& name, const QString& parameter);
    virtual ProgramThread::Procedure procedureFor(const QString& name, const QString& parameter);

private:
    void act(const SidePanelAction& action);
    QCoro::Task<> callDirect(SidePanelAction action);
    void placeInFrame(QWidget* window);

    Program& m_program;
    QPointer<MainFrame> m_frame;
    SidePanelTasks* m_panel = nullptr;
    bool m_codeOpened = false;
    bool m_calling = false;
};

// The side panel's procedure, which the frame starts on a thread of its own
// when its window has opened; it ends when the frame closes.
QCoro::Task<> SidePanel(ProgramThread& thread, Program& program, MainFrame* frame);
