#include "shell/ConversionWindow.h"

#include "../data/ConversionFixture.h"
#include "data/FileConversion.h"
#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DialogUnits.h"
#include "shell/ConversionBar.h"
#include "shell/ConversionWindowFactory.h"
#include "support/WindowDriver.h"

#include <QFontMetrics>
#include <QTimer>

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
