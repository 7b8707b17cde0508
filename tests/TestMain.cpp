#include "platform/fonts/PinnedFonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication so that widget, timer and
// coroutine tests behave as in the program; CTest sets the offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The browser window's engine shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PinnedFonts::pinApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
