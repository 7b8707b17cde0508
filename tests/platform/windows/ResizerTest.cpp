#include "platform/windows/Resizer.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

// Both strategies keep the opening size as the minimum, grow the list and
// keep buttons as they are; only strategy 2 widens the single-line entries.
TEST(ResizerTest, ListsGrowButtonsKeepTheirSizeEntriesFollowTheStrategy)
{
    for (ResizeStrategy strategy : {ResizeStrategy::Lists, ResizeStrategy::ListsAndEntries}) {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        auto* list = new QTableView;
        auto* entry = new QLineEdit;
        auto* notes = new QTextEdit; // grows under both, so the entry's width is its own choice
        auto* button = new QPushButton("&OK");
        grid->addWidget(list, 0, 0, 1, 3);
        grid->addWidget(entry, 1, 0);
        grid->addWidget(notes, 1, 1);
        grid->addWidget(button, 1, 2);
        Resizer::apply(&window, strategy);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QSize opening = window.size();
        EXPECT_EQ(window.minimumSize(), opening) << int(strategy);

        const QSize listBefore = list->size(), buttonBefore = button->size();
        const int entryBefore = entry->width();
        window.resize(opening + QSize(300, 200));
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->height() > listBefore.height(); }, 10000))
            << int(strategy);
        EXPECT_EQ(button->size(), buttonBefore) << int(strategy);
        if (strategy == ResizeStrategy::ListsAndEntries)
            EXPECT_GT(entry->width(), entryBefore);
        else
            EXPECT_EQ(entry->width(), entryBefore);

        window.resize(opening - QSize(50, 50));
        EXPECT_GE(window.width(), opening.width()) << int(strategy);
    }
}
