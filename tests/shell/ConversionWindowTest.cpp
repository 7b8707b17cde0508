#include "shell/ConversionWindow.h"

#include "../data/ConversionFixture.h"
#include "data/FileConversion.h"
#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/DialogUnits.h"
#include "shell/ConversionBar.h"
#include "shell/ConversionWindowFactory.h"
#include "support/WindowDriver.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

// The window shows the share done as a drawn bar with its percentage, and
// the count as "Records processed N from M".
TEST(ConversionWindow, ShowsTheShareAndTheCountOfTheCopy)
{
    ConversionWindow window("Data/dbo_codes.tps");
    EXPECT_EQ(window.windowTitle(), "File Conversion - Data/dbo_codes.tps");
    EXPECT_EQ(window.size(), DialogUnits::size(window.font(), 224, 52));
    ConversionBar* bar = window.bar();
    EXPECT_EQ(bar->text(), "0%");

    struct Step
    {
        qint64 processed, total;
        const char* percent;
        const char* info;
    };
    const Step steps[] = {{0, 200, "0%", "Records processed 0 from 200"},
                          {1, 200, "0%", "Records processed 1 from 200"},
                          {100, 200, "50%", "Records processed 100 from 200"},
                          {200, 200, "100%", "Records processed 200 from 200"},
                          {0, 0, "0%", "Records processed 0 from 0"}};
    for (const Step& s : steps) {
        window.progress(s.processed, s.total);
        EXPECT_EQ(bar->text(), s.percent);
        EXPECT_EQ(window.infoString(), s.info);
    }
    window.progress(50, 200);
    EXPECT_EQ(bar->filledWidth(), (bar->width() - 1) / 4);

    // The percentage is bold and shrinks to the bar's height, in "Small Fonts" below 8 points.
    EXPECT_TRUE(bar->textFont().bold());
    EXPECT_LE(QFontMetrics(bar->textFont()).height(), bar->height() - 2);
    bar->setFixedHeight(8);
    EXPECT_LT(bar->textFont().pointSize(), 8);
    EXPECT_EQ(bar->textFont().family(), PinnedFonts::family("Small Fonts"));

    EXPECT_FALSE(window.closedByUser());
    window.close();
    EXPECT_TRUE(window.closedByUser());
}

class ConversionWindowRun : public ::testing::Test, public ConversionFixture
{
protected:
    ConversionWindowFactory windows;
    bool finished = false;
    bool left = true;

    static QWidget* conversionWindow()
    {
        const QString title = QStringLiteral("File Conversion - Data/dbo_computers.tps");
        WindowDriver::waitFor([&] { return WindowDriver::topLevel(title) != nullptr; });
        return WindowDriver::topLevel(title);
    }

    void convert()
    {
        ConvertFilesAsync(reporter, &windows, true, {}, {}).then([this](bool r) {
            left = r;
            finished = true;
        });
    }
};

// At start-up the window is there while the copy runs, its count going up,
// and goes when the copy is done.
TEST_F(ConversionWindowRun, TheWindowFollowsTheCopyAndGoesAtItsEnd)
{
    write(layoutVersion(FileId::Computers, 1), 20000);
    convert();
    QWidget* shown = conversionWindow();
    ASSERT_NE(shown, nullptr);
    auto* window = static_cast<ConversionWindow*>(shown);
    ASSERT_TRUE(WindowDriver::waitFor(
        [&] { return finished || window->infoString().startsWith("Records processed"); }));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished; }, 60000));
    EXPECT_FALSE(left);
    EXPECT_EQ(WindowDriver::topLevel("File Conversion - Data/dbo_computers.tps"), nullptr);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    EXPECT_EQ(boxes.shown()[0].text, "File: Data/dbo_computers.tps\nRecords converted: 20000");
}

// The user may close the window: the old file stays as it was.
TEST_F(ConversionWindowRun, ClosingTheWindowKeepsTheOldFile)
{
    const FileLayout& old = layoutVersion(FileId::Computers, 1);
    write(old, 20000);
    const QByteArray before = bytes(old.diskName);
    convert();
    QWidget* shown = conversionWindow();
    ASSERT_NE(shown, nullptr);
    shown->close();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(left);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Error"});
    EXPECT_EQ(bytes(old.diskName), before);
    EXPECT_FALSE(QFile::exists("Data/dbo_computers$tmp.tps"));
    EXPECT_FALSE(QFile::exists("Data/dbo_computers$001.tps"));
}

// An open that finds a file of an older layout converts it on the spot, with
// its window, before the open goes on.
TEST_F(ConversionWindowRun, AnOpenConvertsWithItsWindow)
{
    write(layoutVersion(FileId::Printers, 2), 3000);
    ProgramThread thread(boxes, ThreadDictionary::makeWith(&windows));
    FileManager& printers = ThreadDictionary::of(thread).file(FileId::Printers);
    ASSERT_TRUE(printers.openNow());
    qint64 n = 0;
    EXPECT_TRUE(printers.count(ViewQuery{}, n));
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    EXPECT_EQ(WindowDriver::topLevel("File Conversion - Data/dbo_printers.tps"), nullptr);
    printers.close();
}

// A window that opens a file of an older layout waits for its conversion as
// for any other wait: the conversion window shows the copy going on, and a
// window of another thread pages its list and paints all the while.
TEST_F(ConversionWindowRun, OtherWindowsWorkWhileAnOpenConverts)
{
    constexpr int Records = 200000;
    const FileLayout& old = layoutVersion(FileId::Computers, 1);
    const std::optional<FieldRef> comp =
        old.fieldNamed(layoutOf(FileId::Computers).field(dbo_comps::Comp_ID).name);
    ASSERT_TRUE(comp.has_value());
    write(old, Records, [&](Record& r, int row) {
        EXPECT_TRUE(r.setNumber(old.fieldAt(0), row));
        r.setText(*comp, QStringLiteral("PC-%1").arg(row));
    });

    // The other window: a list of codes on a thread of its own.
    ProgramThread lister(boxes, ThreadDictionary::make);
    FileManager& codes = ThreadDictionary::of(lister).file(FileId::Code);
    ASSERT_TRUE(QCoro::waitFor(codes.openNowAsync()));
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(codes.primeRecord());
        codes.buffer().setText(dbo_cod::Code, QStringLiteral("C%1").arg(i, 4, 10, QChar('0')));
        ASSERT_TRUE(codes.insert());
    }
    BrowseModel model(codes, {{QStringLiteral("Code"), dbo_cod::Code}});
    model.setKey(dbo_cod::KeyCode);
    model.resetToStart();
    QTableView list;
    list.setModel(&model);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setCurrentIndex(model.index(0, 0));
    int paints = 0;
    struct Counter : QObject
    {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++n;
            return false;
        }
    } counter(paints);
    list.viewport()->installEventFilter(&counter);
    // The user pages down now and then; a page that moved the current row counts.
    int moves = 0;
    qint64 longestGap = 0; // between two pages, for the record (not a target of the test)
    QElapsedTimer sinceLastPage;
    sinceLastPage.start();
    QTimer pager;
    QObject::connect(&pager, &QTimer::timeout, &list, [&] {
        longestGap = std::max(longestGap, sinceLastPage.restart());
        const qint64 before = model.recordAt(list.currentIndex().row()).position();
        QTest::keyClick(list.viewport(), Qt::Key_PageDown);
        if (model.recordAt(list.currentIndex().row()).position() != before)
            ++moves;
    });
    pager.start(20);

    // The converting window's thread opens the computers as a browse does.
    ProgramThread opener(boxes, ThreadDictionary::makeWith(&windows));
    std::optional<Status> opened;
    int pagedWhileConverting = -1, paintedWhileConverting = -1;
    bool progressShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* w = static_cast<ConversionWindow*>(
                WindowDriver::topLevel("File Conversion - Data/dbo_computers.tps"))) {
            progressShown = progressShown || w->infoString().startsWith("Records processed");
            pagedWhileConverting = moves;
            paintedWhileConverting = paints;
        }
    });
    watch.start(5);
    const auto open = [&]() -> QCoro::Task<> {
        opened = co_await ThreadDictionary::of(opener).relations(FileId::Computers).openAsync();
    };
    QElapsedTimer converting;
    converting.start();
    QCoro::Task<> opening = open();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return opened.has_value(); }, 120000));
    pager.stop();
    watch.stop();
    RecordProperty("conversionMs", int(converting.elapsed()));
    RecordProperty("longestGapMs", int(longestGap));

    EXPECT_TRUE(*opened) << opened->errorText().toStdString();
    EXPECT_TRUE(progressShown);
    // Pages went down and the list painted while the copy ran.
    EXPECT_GT(pagedWhileConverting, 5);
    EXPECT_GT(paintedWhileConverting, 5);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    qint64 n = 0;
    EXPECT_TRUE(QCoro::waitFor(
        ThreadDictionary::of(opener).file(FileId::Computers).countAsync(ViewQuery{}, n)));
    EXPECT_EQ(n, Records);
    ThreadDictionary::of(opener).relations(FileId::Computers).close();
    codes.close();
}
