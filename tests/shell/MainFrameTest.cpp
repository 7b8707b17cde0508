#include "shell/MainFrame.h"

#include "ShellFixture.h"
#include "platform/files/LockWait.h"
#include "platform/reporting/PrinterChoice.h"
#include "registers/equipment/AssetTotals.h"
#include "shell/PrinterSetupDialog.h"
#include "support/OtherStation.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class MainFrameTest : public ::testing::Test, public ShellFixture
{
protected:
    MainFrameTest()
    {
        write(FileId::Code, [](Record& r) {
            r.setText(dbo_cod::Code, QStringLiteral("PRN"));
            r.setText(dbo_cod::CodeType, QStringLiteral("PRN"));
            EXPECT_TRUE(r.setDecimal(dbo_cod::TotalAmount, Decimal(1234567, 2)));
        });
        for (FileId id : {FileId::Code, FileId::Config})
            EXPECT_TRUE(dictionary().relations(id).open());
        QCoro::waitFor(SumAssets(thread, program.globals));
    }
    ~MainFrameTest() override
    {
        delete frame;
        for (FileId id : {FileId::Code, FileId::Config})
            dictionary().relations(id).close();
    }
    MainFrame* open()
    {
        frame = new MainFrame(program, thread);
        frame->show();
        EXPECT_EQ(driver.topLevel(FrameTitle), frame);
        EXPECT_TRUE(driver.exposed(frame, WaitMs));
        return frame;
    }
    // Changes the Code row's total from another program thread.
    void otherThreadWritesTotal(const char* total)
    {
        ProgramThread other(boxes, ThreadDictionary::make);
        FileManager& code = ThreadDictionary::of(other).file(FileId::Code);
        EXPECT_TRUE(code.openNow());
        EXPECT_TRUE(code.buffer().setNumber(dbo_cod::CodeID, 1));
        EXPECT_TRUE(code.fetch(dbo_cod::KeyCodeID));
        EXPECT_TRUE(code.buffer().setDecimal(dbo_cod::TotalAmount,
                                             *Decimal::parse(QLatin1String(total), 2)));
        EXPECT_TRUE(code.update());
        code.close();
    }
    void clickFrame()
    {
        driver.click(frame->zone(1));
        driver.settle();
    }
    // The frame's clock stops, so that no event but the test's comes.
    void stopClock()
    {
        auto* clockTimer = frame->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(clockTimer, nullptr);
        clockTimer->stop();
    }
    QString path(FileId id) { return dictionary().file(id).file().path(); }
    void noMessage()
    {
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    }

    MainFrame* frame = nullptr;
};

} // namespace

TEST(MainFrameDay, DayNamesFollowTheDayNumberFromSunday)
{
    const std::pair<qint32, const char*> cases[] = {
        {0, "Sunday"},    {1, "Monday"},   {3, "Wednesday"},
        {4, "Thursday"},  {6, "Saturday"}, {7, "Sunday"},
        {-1, "Saturday"}, {-7, "Sunday"},  {DayDate::fromDate(QDate(2024, 3, 5)), "Tuesday"},
    };
    for (const auto& [day, name] : cases)
        EXPECT_EQ(MainFrame::dayName(day), QLatin1String(name)) << day;
}

TEST_F(MainFrameTest, StatusBarShowsWeekdayLongDateAndTimeFromTheClock)
{
    open();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("IT Quorvin Tracking System"));
    EXPECT_EQ(frame->zone(4)->text(), QStringLiteral("Tuesday, March 5, 2024"));
    EXPECT_EQ(frame->zone(5)->text(), QStringLiteral("2:07PM"));
    for (int z : {1, 2, 3, 6})
        EXPECT_TRUE(frame->zone(z)->text().isEmpty());

    clock->day = 0;
    clock->time = DayDate::fromTime(QTime(0, 0));
    clickFrame();
    EXPECT_TRUE(frame->zone(4)->text().startsWith(QStringLiteral("Sunday, ")));
    EXPECT_EQ(frame->zone(5)->text(), QStringLiteral("12:00AM"));

    // The clock timer keeps the time current while no input arrives.
    clock->time = DayDate::fromTime(QTime(9, 30));
    EXPECT_TRUE(driver.waitFor([&] { return frame->zone(5)->text() == QLatin1String("9:30AM"); },
                               MainFrame::ClockMs * 3));
}

TEST_F(MainFrameTest, TwentyButtonsInOrderWithTheirTipsAndActions)
{
    open();
    QStringList controls;
    for (auto* button : frame->toolBar()->findChildren<QToolButton*>())
        if (button->objectName().startsWith(QLatin1String("BUTTON1")))
            controls << button->objectName();
    EXPECT_EQ(controls.join(' '), QStringLiteral("BUTTON1 BUTTON1:2 BUTTON1:3 BUTTON1:4 BUTTON1:5 "
                                                 "BUTTON1:10 BUTTON1:9 BUTTON1:8 BUTTON1:7 "
                                                 "BUTTON1:6 BUTTON1:20 BUTTON1:19 BUTTON1:18 "
                                                 "BUTTON1:17 BUTTON1:16 BUTTON1:15 BUTTON1:14 "
                                                 "BUTTON1:13 BUTTON1:12 BUTTON1:11"));
    auto* refresh = driver.child<QToolButton>(frame->toolBar(), QStringLiteral("BUTTON1:3"));
    auto* exit = driver.child<QToolButton>(frame->toolBar(), QStringLiteral("BUTTON1:11"));
    for (auto* button : frame->toolBar()->findChildren<QToolButton*>())
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), frame->windowIcon().cacheKey());
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Browse All Monitors"));
    EXPECT_EQ(exit->text(), QStringLiteral("Exit"));
    EXPECT_EQ(exit->toolTip(), QStringLiteral("Exit"));

    // Buttons of windows that are not there yet do nothing visible.
    const int windows = QApplication::topLevelWidgets().size();
    for (const char* idle : {"BUTTON1:2", "BUTTON1:20"}) {
        auto* button = driver.child<QToolButton>(frame->toolBar(), QLatin1String(idle));
        QSignalSpy clicked(button, &QToolButton::clicked);
        driver.click(button);
        EXPECT_EQ(clicked.size(), 1) << idle; // the click reached the button
    }
    driver.settle();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(frame->isVisible());

    otherThreadWritesTotal("99.95");
    driver.click(refresh);
    EXPECT_EQ(frame->assetsText(), QStringLiteral("$99.95"));

    bool closed = false;
    QObject::connect(frame, &MainFrame::closed, [&] { closed = true; });
    driver.click(exit);
    EXPECT_TRUE(closed);
}

// What other threads save shows at the frame's next events: the total at
// once, the company name (fetched after the redisplay) at the one after.
TEST_F(MainFrameTest, EveryEventRecountsTheTotalAndRefetchesTheCompany)
{
    open();
    EXPECT_EQ(frame->assetsText(), QStringLiteral("$12,345.67"));
    EXPECT_TRUE(frame->companyText().isEmpty());

    otherThreadWritesTotal("-5.10");
    write(FileId::Config, [](Record& r) {
        EXPECT_TRUE(r.setNumber(Con::SystemConfigID, 1));
        r.setText(Con::CompanyName, QStringLiteral("Harbour Freight Ltd"));
    });
    clickFrame();
    EXPECT_EQ(frame->assetsText(), QStringLiteral("-$5.10"));
    clickFrame();
    EXPECT_EQ(frame->companyText(), QStringLiteral("Harbour Freight Ltd"));
}

// Another station's commit holds Code and Config while an event sums the
// assets and fetches the company: the frame paints on, shows no message, and
// each read ends as soon as its file is let go, with no further event.
TEST_F(MainFrameTest, ReadsHeldUpByAnotherStationsCommitEndOnceItLetsGo)
{
    open();
    stopClock();
    otherThreadWritesTotal("99.95");
    write(FileId::Config, [](Record& r) {
        EXPECT_TRUE(r.setNumber(Con::SystemConfigID, 1));
        r.setText(Con::CompanyName, QStringLiteral("Harbour Freight Ltd"));
    });
    OtherStation code(path(FileId::Code));
    OtherStation config(path(FileId::Config));
    ASSERT_TRUE(code.holds() && config.holds());
    PaintCounter paints(frame->zone(4));
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, frame->zone(4),
                     [this] { frame->zone(4)->update(); });
    repaint.start(50);
    clickFrame();
    clickFrame(); // a second event while the first one's sum waits
    EXPECT_TRUE(driver.waitFor([&] { return paints.paints() > 5; }));
    EXPECT_EQ(frame->assetsText(), QStringLiteral("$12,345.67"));
    noMessage();

    code.letGo();
    EXPECT_TRUE(driver.waitFor([&] { return frame->assetsText() == QLatin1String("$99.95"); }));
    config.letGo();
    const Record& company = dictionary().buffer(FileId::Config);
    EXPECT_TRUE(driver.waitFor([&] {
        return company.text(Con::CompanyName).trimmed() == QLatin1String("Harbour Freight Ltd");
    }));
    clickFrame();
    EXPECT_EQ(frame->companyText(), QStringLiteral("Harbour Freight Ltd"));
    noMessage();
}

// A frame that closes and goes while its sum waits (the start-up then closes
// its files) is not touched again, nor is the total: the sum that would come
// after the hold is not made.
TEST_F(MainFrameTest, AFrameGoneWhileItsSumWaitsIsLeftAlone)
{
    open();
    stopClock();
    otherThreadWritesTotal("99.95");
    OtherStation code(path(FileId::Code));
    ASSERT_TRUE(code.holds());
    clickFrame();
    frame->close();
    delete frame;
    frame = nullptr;
    code.letGo();
    // Nothing may happen, so there is nothing to wait for: the event loop
    // runs past several steps of the wait (a slow run passes, never fails).
    driver.idle(10 * LockWait::StepMs);
    EXPECT_EQ(program.globals.Assets.toString(), "12345.67");
    noMessage();
}

TEST_F(MainFrameTest, ResizingTellsTheSidePanelItsHeightLess30)
{
    std::vector<int> sent;
    open();
    QObject::connect(frame, &MainFrame::sidePanelHeight, [&](int code) { sent.push_back(code); });
    frame->resize(frame->width(), frame->height() + 200);
    driver.settle();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), int(frame->height() / frame->dialogUnitY()) - 30);
}

// The six zones lie side by side inside the bar at the opening size and at
// every narrower width. The set widths and the date do not fit side by side
// at the opening size, so the set zones keep their proportions and the date
// zone shows the whole weekday and date.
TEST_F(MainFrameTest, StatusBarZonesNeverOverlap)
{
    open();
    const auto check = [&](const char* when) {
        driver.settle();
        QRect previous;
        const QWidget* bar = frame->zone(1)->parentWidget();
        for (int n = 1; n <= 6; ++n) {
            const QRect r = frame->zone(n)->geometry();
            EXPECT_GE(r.left(), 0) << when << " zone " << n;
            EXPECT_LE(r.right(), bar->width() - 1) << when << " zone " << n;
            if (n > 1) {
                EXPECT_GT(r.left(), previous.right()) << when << " zone " << n;
            }
            previous = r;
        }
    };
    check("opening");
    EXPECT_NEAR(frame->zone(1)->width() * 60.0 / 270.0, frame->zone(6)->width(), 1.0);
    EXPECT_NEAR(frame->zone(2)->width() * 100.0 / 125.0, frame->zone(5)->width(), 1.0);
    EXPECT_GE(frame->zone(4)->contentsRect().width(),
              frame->zone(4)->fontMetrics().horizontalAdvance(frame->zone(4)->text()));
    for (int width : {900, 700, 500, 300}) {
        frame->resize(width, frame->height());
        check(QByteArray::number(width).constData());
    }
}

// Printer Setup opens the printer choice, not a print dialog, without
// blocking the frame; its OK makes the choice every later print starts on.
TEST_F(MainFrameTest, PrinterSetupOpensThePrinterChoice)
{
    open();
    QAction* setup =
        driver.menuItem(frame, QStringLiteral("File"), QStringLiteral("Printer Setup"));
    ASSERT_NE(setup, nullptr);
    setup->trigger();
    auto* dialog = frame->findChild<PrinterSetupDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Setup"));
    EXPECT_EQ(dialog->findChild<QPrintDialog*>(), nullptr);
    EXPECT_EQ(dialog->buttons()->button(QDialogButtonBox::Ok)->isEnabled(),
              dialog->printers()->count() > 0);

    PrinterChoice::set(QString());
    dialog->printers()->addItem(QStringLiteral("Office Laser"));
    dialog->printers()->setCurrentIndex(dialog->printers()->count() - 1);
    dialog->buttons()->button(QDialogButtonBox::Ok)->setEnabled(true);
    driver.click(dialog->buttons()->button(QDialogButtonBox::Ok));
    EXPECT_EQ(PrinterChoice::printerName(), QStringLiteral("Office Laser"));
    driver.settle();
    EXPECT_EQ(frame->findChild<PrinterSetupDialog*>(), nullptr);

    setup->trigger();
    dialog = frame->findChild<PrinterSetupDialog*>();
    ASSERT_NE(dialog, nullptr);
    driver.click(dialog->buttons()->button(QDialogButtonBox::Cancel));
    EXPECT_EQ(PrinterChoice::printerName(), QStringLiteral("Office Laser"));
    PrinterChoice::set(QString());
}

// The printers button starts the printers browse on a thread of its own in
// the frame's workspace; once the browse has closed, the printers' total is
// in their Code row and the frame shows it at its next event.
TEST_F(MainFrameTest, ThePrintersButtonStartsTheBrowseAndTheTotalFollowsItsClose)
{
    write(FileId::Printers,
          [](Record& r) { EXPECT_TRUE(r.setDecimal(dbo_prn::Cost, Decimal(25050, 2))); });
    open();
    EXPECT_EQ(frame->assetsText(), QStringLiteral("$12,345.67"));
    const int threads = ProgramThread::running();
    driver.click(driver.child<QToolButton>(frame->toolBar(), QStringLiteral("BUTTON1")));
    QWidget* browse = driver.window(QStringLiteral("Printers"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(ProgramThread::running(), threads + 1);
    EXPECT_TRUE(frame->mdiArea()->isAncestorOf(browse));
    driver.click(driver.button(browse, QStringLiteral("Close")));
    ASSERT_TRUE(driver.gone(QStringLiteral("Printers")));
    ASSERT_TRUE(driver.waitFor([&] { return ProgramThread::running() == threads; }));
    clickFrame();
    EXPECT_EQ(frame->assetsText(), QStringLiteral("$250.50"));
}
