// A development command: opens one window procedure by its name on a data
// folder, on its own, without the login and the frame.
//
//     velmora-open [procedure[=parameter]] [folder] [user id] [--no-wallpaper]
//                  [--print-to file.pdf]
//
// The procedure is a name of the procedure catalog ("Controls_Codes" when none
// is given; "--list" prints them); the parameter is its one argument where it
// has one ("Computers=SRV"). The folder holds the Data sub-folder (the current
// folder when none is given); the user id decides the rights, as GLO:UserID does.
// --print-to sends every print of the run to that PDF file instead of a printer.
#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/reporting/PrinterChoice.h"
#include "platform/windows/DragFullWindows.h"
#include "platform/windows/ProgramStyle.h"
#include "platform/windows/WidgetMessageBoxes.h"
#include "platform/windows/WindowStyles.h"
#include "shell/ConversionWindowFactory.h"
#include "shell/ProcedureCatalog.h"
#include "shell/Program.h"
#include "shell/WebEngineStart.h"
#include "ui/XPThemeManager.h"
#include "ui/XPThemeWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Naming the procedures opens no window, so it needs no display either.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const QString& name : ProcedureCatalog::names())
                std::printf("%s\n", qPrintable(name));
            return 0;
        }

    WebEngineStart::prepare();
    // The browser window's engine shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PinnedFonts::pinApplicationFont();
    ProgramStyle::install();
    // The visual styles, once per process: every window attaches them as it opens.
    XPThemeManager themes;
    themes.Construct();
    WindowStyles::setAttacher(
        [&themes](QWidget* window) { XPThemeWindow::attachTo(window, &themes); });
    QStringList args = app.arguments().mid(1);
    WidgetMessageBoxes boxes;
    DesktopDragFullWindows drag;
    Program program(boxes, drag);
    ConversionWindowFactory conversions;
    program.dictionary = ThreadDictionary::makeWith(&conversions);
    program.globals.Wallpaper = QStringLiteral("blueback.jpg");
    if (args.removeAll(QStringLiteral("--no-wallpaper")) > 0)
        program.globals.Wallpaper.clear();
    if (const qsizetype at = args.indexOf(QStringLiteral("--print-to")); at >= 0) {
        if (at + 1 < args.size())
            PrinterChoice::setPdfFile(QFileInfo(args.at(at + 1)).absoluteFilePath());
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    QString name = QStringLiteral("Controls_Codes");
    QString parameter;
    if (!args.isEmpty() && ProcedureCatalog::find(args.first().section(u'=', 0, 0))) {
        const QString given = args.takeFirst();
        name = given.section(u'=', 0, 0);
        parameter = given.section(u'=', 1);
    }
    if (!args.isEmpty() && !QDir::setCurrent(args.first())) {
        std::fprintf(stderr, "velmora-open: no folder %s\n", qPrintable(args.first()));
        return 2;
    }
    if (args.size() > 1)
        program.globals.UserID = args.at(1).toInt();
    if (!ProcedureCatalog::start(name, program, parameter)) {
        std::fprintf(stderr, "velmora-open: no procedure %s\n", qPrintable(name));
        return 2;
    }
    // The command ends with the last thread it started.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (ProgramThread::running() == 0)
            QApplication::quit();
    });
    watch.start(100);
    return app.exec();
}
