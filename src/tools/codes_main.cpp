// A development command: opens the control-codes browse on a data folder,
// before the frame and side panel can start it.
//
//     velmora-codes [folder] [user id] [--no-wallpaper]
//
// The folder holds the Data sub-folder (the current folder when none is
// given); the user id decides the rights, as GLO:UserID does.
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/windows/WidgetMessageBoxes.h"
#include "registers/organisation/Controls_CodesBrowse.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Globals globals;
    globals.Wallpaper = QStringLiteral("blueback.jpg");
    if (args.removeAll(QStringLiteral("--no-wallpaper")) > 0)
        globals.Wallpaper.clear();
    if (!args.isEmpty() && !QDir::setCurrent(args.first())) {
        std::fprintf(stderr, "velmora-codes: no folder %s\n", qPrintable(args.first()));
        return 2;
    }
    if (args.size() > 1)
        globals.UserID = args.at(1).toInt();
    WidgetMessageBoxes boxes;
    ProgramThread::start(boxes, ThreadDictionary::make, [&globals](ProgramThread& thread) {
        return Controls_Codes(thread, globals);
    });
    // The command ends with the browse's thread.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (ProgramThread::running() == 0)
            QApplication::quit();
    });
    watch.start(100);
    return app.exec();
}
