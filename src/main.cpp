#include "data/ThreadDictionary.h"
#include "platform/windows/DragFullWindows.h"
#include "platform/windows/WidgetMessageBoxes.h"
#include "shell/ProgramMain.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QMainWindow>

namespace {

// Until the frame exists, Main shows an empty main window and returns when it closes.
QCoro::Task<> Main(Program&, ProgramThread&)
{
    auto* frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(QStringLiteral("IT Quorvin Tracking System"));
    frame->show();
    co_await qCoro(frame, &QObject::destroyed);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    WidgetMessageBoxes boxes;
    DesktopDragFullWindows drag;
    Program program(boxes, drag);
    program.dictionary = ThreadDictionary::make;
    ProgramThread firstThread(program.messages, program.dictionary);
    int exitCode = 0;
    auto body = ProgramMain(program, firstThread, Main);
    body.then([&](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    app.exec();
    return exitCode;
}
