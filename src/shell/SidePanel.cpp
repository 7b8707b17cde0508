#include "shell/SidePanel.h"

#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "shell/MainFrame.h"
#include "shell/ProcedureCatalog.h"

#include <QCoro/QCoroSignal>
#include <QVBoxLayout>
#include <algorithm>

SidePanelWindow::SidePanelWindow(Program& program, ProgramThread& thread, MainFrame* frame)
    : WindowProcedure(thread, QStringLiteral("SidePanel"), program.globals.Wallpaper),
      m_program(program), m_frame(frame)
{
}

QCoro::Task<bool> SidePanelWindow::InitFiles()
{
    // A Code file that cannot be opened has been reported by its file manager;
    // every task but the computer ones still works.
    const Status opened =
        co_await ThreadDictionary::of(thread()).relations(FileId::Code).openAsync();
    opened.ignore();     // reported, as above
    m_codeOpened = true; // counted also when it fails: Kill closes it
    co_return true;
}

int SidePanelWindow::Init()
{
    WindowProcedure::Init();
    auto* body = new QWidget(nullptr, m_frame ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint);
    body->setObjectName(name());
    body->setFont(PinnedFonts::font(QStringLiteral("MS Sans Serif"), 8));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SidePanelTasks([this](const SidePanelAction& action) { act(action); }, body);
    layout->addWidget(m_panel);
    body->resize(DialogUnits::size(body, WidthUnits, HeightUnits));
    setWindow(body);
    if (m_frame)
        openWindow([this](QWidget* window) { placeInFrame(window); });
    else
        openWindow();
    // Never shown as a caption; it names the window in the desktop's task list.
    DecorateWindow(body, QStringLiteral("SidePanel"), {}, nullptr);
    m_panel->Init(TaskPanel::Style::Gradient, true, true);
    if (m_frame) {
        connect(m_frame, &MainFrame::sidePanelHeight, this, &SidePanelWindow::takeHeight);
        // The side panel lives as long as the frame.
        connect(m_frame, &MainFrame::closed, this, [this] { post(RequestResult::Completed); });
        connect(m_frame, &QObject::destroyed, this, [this] { post(RequestResult::Completed); });
    }
    return 0;
}

void SidePanelWindow::placeInFrame(QWidget* window)
{
    QWidget* area = m_frame->sidePanelArea();
    window->setParent(area);
    area->setFixedWidth(window->width());
    window->move(0, 0);
    window->show();
}

void SidePanelWindow::Kill()
{
    if (m_codeOpened) {
        ThreadDictionary::of(thread()).relations(FileId::Code).close();
        m_codeOpened = false;
    }
    m_panel = nullptr;
    WindowProcedure::Kill();
}

void SidePanelWindow::takeHeight(int code)
{
    QWidget* body = window();
    if (!body)
        return;
    int height = std::max(0, DialogUnits::y(body->font(), code));
    // The frame's toolbar and status bar take more than the 30 units the
    // frame leaves for them: beside the workspace the panel is cut to the
    // room there is, so that its docked last header stays in sight.
    if (m_frame)
        height = std::min(height, m_frame->sidePanelArea()->height());
    body->resize(body->width(), height);
}

bool SidePanelWindow::startProcedure(const QString& name, const QString& parameter)
{
    return ProcedureCatalog::start(name, m_program, parameter);
}

ProgramThread::Procedure SidePanelWindow::procedureFor(const QString& name,
                                                       const QString& parameter)
{
    return ProcedureCatalog::bind(name, m_program, parameter);
}

void SidePanelWindow::act(const SidePanelAction& action)
{
    const QString procedure = QString::fromLatin1(action.procedure);
    switch (action.kind) {
    case SidePanelAction::Start:
        startProcedure(procedure, QString());
        break;
    case SidePanelAction::CallWithClass:
    case SidePanelAction::CallWithHeading:
        // The panel takes no input while a called window is open.
        if (!m_calling)
            callDirect(action);
        break;
    default:
        break;
    }
}

QCoro::Task<> SidePanelWindow::callDirect(SidePanelAction action)
{
    m_calling = true;
    QString parameter = QString::number(action.number);
    if (action.kind == SidePanelAction::CallWithHeading) {
        // The class row's description is the report's heading. A missing row
        // is not checked: the report gets what the Code buffer holds.
        FileManager& code = ThreadDictionary::of(thread()).file(FileId::Code);
        code.buffer().setNumber(dbo_cod::CodeID, action.number).ignore(); // 1 and 2 fit
        const Status read = co_await code.fetchAsync(dbo_cod::KeyCodeID);
        read.ignore();
        parameter = code.buffer().text(dbo_cod::Description);
    }
    // The browse fetches its class row by the id on this thread itself.
    ProgramThread::Procedure procedure =
        procedureFor(QString::fromLatin1(action.procedure), parameter);
    if (procedure) {
        // How the window ended changes nothing here.
        co_await call(RecordRequest::None, std::move(procedure));
    }
    m_calling = false;
    emit callEnded();
}

QCoro::Task<> SidePanel(ProgramThread& thread, Program& program, MainFrame* frame)
{
    SidePanelWindow window(program, thread, frame);
    co_await window.Run();
    // A window called from a task runs on this thread: the thread ends after it.
    if (window.isCalling())
        co_await qCoro(&window, &SidePanelWindow::callEnded);
}
