/*
 * Starts the process: it prepares the application object, the styles and the message boxes, then
 * runs the shell's Main on the first program thread inside the Qt event loop. The objects live on
 * main's stack, so the references handed to the attacher and the dictionary factory stay valid
 * while the loop runs.
 */
#include "shell/Main.h"

#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DragFullWindows.h"
#include "platform/windows/ProgramStyle.h"
#include "platform/windows/WidgetMessageBoxes.h"
#include "platform/windows/WindowStyles.h"
#include "shell/ConversionWindowFactory.h"
#include "shell/ProgramMain.h"
#include "shell/WebEngineStart.h"
#include "ui/XPThemeManager.h"
#include "ui/XPThemeWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    WebEngineStart::prepare();
    // The browser window's engine shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The shared context attribute counts only if set before this object exists.
    QApplication app(argc, argv);
    PinnedFonts::pinApplicationFont();
    ProgramStyle::install();
    // The visual styles, once per process: every window attaches them as it opens.
    XPThemeManager themes;
    themes.Construct();
    WindowStyles::setAttacher(
        [&themes](QWidget* window) { XPThemeWindow::attachTo(window, &themes); });
    // Closing the last window must not end the loop; the finished body does, with its own code.
    app.setQuitOnLastWindowClosed(false);
    WidgetMessageBoxes boxes;
    DesktopDragFullWindows drag;
    Program program(boxes, drag);
    ConversionWindowFactory conversions;
    program.dictionary = ThreadDictionary::makeWith(&conversions);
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
