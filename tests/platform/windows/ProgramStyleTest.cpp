#include "platform/windows/ProgramStyle.h"

#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

// A click on a drop list opens it, the next click at any point of the
// control closes it again and changes nothing, wherever the list stands.
TEST(ProgramStyle, ASecondClickOnADropListClosesItAndPicksNothing)
{
    ProgramStyle::install();
    for (int current : {0, 1, -1}) {
        SCOPED_TRACE(current);
        QWidget window;
        auto* box = new QComboBox(&window);
        box->addItems({"Operations 1", "Operations 2", "Operations 3", "Operations 4"});
        box->setCurrentIndex(current);
        box->setGeometry(20, 20, 200, box->sizeHint().height());
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const QPoint at : {box->rect().center(), QPoint(5, box->height() - 2)}) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_TRUE(WindowDriver::waitFor([&] { return box->view()->isVisible(); }));
            EXPECT_GE(box->view()->mapToGlobal(QPoint(0, 0)).y(),
                      box->mapToGlobal(QPoint(0, box->height())).y() - 1)
                << "the list opens below the control";
            // A person's second click comes later than a double click would.
            WindowDriver::idle(QApplication::doubleClickInterval() + 50);
            // The open list holds the pointer: the click goes to whatever
            // part of the list lies under it, or to the list as a click
            // outside it.
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            const QPoint global = box->mapToGlobal(at);
            QWidget* under = popup->childAt(popup->mapFromGlobal(global));
            QWidget* target = under ? under : popup;
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                              target->mapFromGlobal(global));
            ASSERT_TRUE(WindowDriver::waitFor([&] { return !box->view()->isVisible(); }));
            WindowDriver::settle();
            EXPECT_EQ(box->currentIndex(), current);
        }
    }
}
