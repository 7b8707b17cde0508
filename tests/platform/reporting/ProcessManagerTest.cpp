/*
 * Runs reports over counted rows and checks how a run is sliced, paused, cancelled, failed and
 * handed on. CountingSource puts each row's number in current, which the layout from numberedRows
 * reads by reference, while ProcessManager fetches the rows and ReportManager passes finished
 * pages to the preview or shows the failure. Some tests stop the timer and call processSlice
 * themselves to control the sequence; others let the event loop run and wait for the finished or
 * ended signal. FixedClock keeps the reports' date and time the same from run to run.
 */
#include "platform/reporting/ProcessManager.h"

#include "FixedClock.h"
#include "TestFolder.h"
#include "platform/reporting/ProgressWindow.h"
#include "platform/reporting/RecordCountProgress.h"
#include "platform/reporting/ReportManager.h"
#include "platform/reporting/TextStepProgress.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Rows 1..n; `current` is the record buffer the report reads.
class CountingSource : public RowSource
{
public:
    explicit CountingSource(int rows) : m_rows(rows) {}
    bool open() override
    {
        ++opens;
        m_next = 1;
        return true;
    }
    bool next() override
    {
        // At the end current keeps the last row, since nothing more is written to it: with 3 rows
        // it is still 3 after the fourth call.
        if (m_next > m_rows)
            return false;
        current = m_next++;
        return true;
    }
    void close() override { ++closes; }
    std::optional<qint64> recordCount() const override { return m_rows; }

    // Layouts hold a reference to this field, so the source has to outlive the engine that prints
    // from it.
    int current = 0;
    int opens = 0;
    int closes = 0;

private:
    int m_rows;
    int m_next = 1;
};

class ScriptedSink : public MessageSink
{
public:
    void show(const QString& title, const QString& text) override { shown << title + u'|' + text; }
    QStringList shown;
};

// The control captures row by reference and reads it when called, so it prints the value of that
// moment. The caller's variable must live as long as the layout and any engine made from it.
ReportLayout numberedRows(int& row)
{
    ReportLayout l = ReportLayout::portrait();
    ReportBand detail;
    // 200 units are 0.2 inch, so the 51 rows of a full page take 10.2 inches. The page counts
    // expected in the tests below rest on this height.
    detail.height = 200;
    detail.add(ReportControl::longValue(
        {0, 0, 1000, 200}, [&row] { return row; }, "n05"));
    l.details.append(detail);
    return l;
}

} // namespace

TEST(ProcessManager, SlicesStartAtOneRowAndGrowWhileTheyAreQuick)
{
    CountingSource source(5000);
    QList<int> taken;
    ProcessManager process(source);
    process.setTakeRecord([&] { taken << source.current; });
    process.start(true); // paused: the test drives the slices
    process.resume();
    process.timer().stop();

    QList<int> sliceSizes;
    while (true) {
        // The size is noted before the slice runs, because a slice may change it for the next one.
        // processSlice returns false when the run is over.
        sliceSizes << process.rowsPerSlice();
        if (!process.processSlice())
            break;
    }
    EXPECT_EQ(sliceSizes.first(), 1);
    EXPECT_GT(sliceSizes.last(), 64);
    ASSERT_EQ(taken.size(), 5000);
    // Checks value and position together: a row skipped or read twice where two slices meet would
    // shift all that follow.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(taken[i], i + 1);
    EXPECT_EQ(process.percent(), 100);
    EXPECT_EQ(source.closes, 1);
}

TEST(ProcessManager, SlowSlicesReadFewerRows)
{
    CountingSource source(100);
    ProcessManager process(source);
    // Each row sleeps 2 ms against a target of 1, so even a slice of one row overruns and the size
    // has no reason to grow. It must not fall to 0 either, or the run would stop moving.
    process.setSliceTarget(1);
    process.setTakeRecord([] { QThread::msleep(2); });
    process.start(true);
    process.resume();
    process.timer().stop();
    for (int i = 0; i < 5; ++i)
        process.processSlice();
    EXPECT_EQ(process.rowsPerSlice(), 1);
}

TEST(ProcessManager, PauseResumesWhereItStoppedWithoutReadingARowTwice)
{
    CountingSource source(40);
    QList<int> taken;
    ProcessManager process(source);
    process.setTakeRecord([&] { taken << source.current; });
    QSignalSpy finished(&process, &ProcessManager::finished);
    process.start();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return taken.size() >= 3; }, 5000));
    process.pause();
    // One slice can take several rows, so the count at the pause is recorded and not assumed to be
    // 3.
    const qsizetype before = taken.size();
    WindowDriver::idle(350); // three ticks while paused
    EXPECT_EQ(taken.size(), before);
    EXPECT_TRUE(process.processSlice()); // a tick while paused does no work
    EXPECT_EQ(taken.size(), before);

    process.resume();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !finished.isEmpty(); }, 5000));
    EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Completed);
    ASSERT_EQ(taken.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(taken[i], i + 1);
    // One open() for the whole run: a second would send the source back to row 1.
    EXPECT_EQ(source.opens, 1);
}

TEST(ProcessManager, NoRecordsMessageIsShownOrSilent)
{
    // The outcome must be NoRecords both ways; the setting decides only whether the message
    // appears.
    for (bool shown : {true, false}) {
        CountingSource source(0);
        ScriptedSink sink;
        ProcessManager process(source);
        process.setMessageSink(&sink);
        process.setNoRecordsShown(shown);
        QSignalSpy finished(&process, &ProcessManager::finished);
        process.start();
        ASSERT_TRUE(WindowDriver::waitFor([&] { return !finished.isEmpty(); }, 2000));
        EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
                  ProcessManager::Outcome::NoRecords);
        EXPECT_EQ(sink.shown,
                  shown ? QStringList{"No Records|There are no records available to process."}
                        : QStringList{});
    }
}

TEST(ReportManager, ACompletedRunHandsItsPagesToThePreview)
{
    CountingSource source(120);
    const FixedClock clock;
    ReportEngine engine(numberedRows(source.current), clock);
    ProcessManager process(source);
    ReportManager report(engine, process);
    int opened = 0;
    QStringList previewed;
    report.setOpenReport([&] { ++opened; });
    report.setPreview([&](const QStringList& pages) { previewed = pages; });
    QSignalSpy ended(&report, &ReportManager::ended);
    process.start();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !ended.isEmpty(); }, 5000));
    EXPECT_EQ(opened, 1);
    // 120 rows split into 51, 51 and 18, so the last page is only part full and must still be
    // handed over.
    EXPECT_EQ(previewed.size(), 3); // 51 rows of 0.2" a page
    for (const QString& page : previewed)
        EXPECT_TRUE(QFile::exists(page));
    EXPECT_TRUE(engine.pages().isEmpty()); // the list is emptied after the preview
}

TEST(ReportManager, CancelLeavesNoPages)
{
    CountingSource source(100000);
    QTemporaryDir dir;
    const FixedClock clock;
    ReportEngine engine(numberedRows(source.current), clock, dir.path());
    ProcessManager process(source);
    ReportManager report(engine, process);
    bool previewed = false;
    report.setPreview([&](const QStringList&) { previewed = true; });
    QSignalSpy ended(&report, &ReportManager::ended);
    process.start();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return engine.pages().size() >= 2; }, 10000));
    process.cancel();
    // No event loop is run between cancel() and this check, so ended has to be emitted within the
    // cancel itself.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Cancelled);
    EXPECT_FALSE(previewed);
    EXPECT_TRUE(engine.pages().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    const qint64 read = process.rowsRead();
    WindowDriver::idle(250);
    EXPECT_EQ(process.rowsRead(), read);
    EXPECT_EQ(source.closes, 1);
}

// Runs a report of `rows` rows to its end, the pages going into `folder`.
struct ReportRun
{
    explicit ReportRun(int rows, const QString& folder = {})
        : source(rows), engine(numberedRows(source.current), clock, folder), process(source),
          report(engine, process), ended(&report, &ReportManager::ended)
    {
        // This is done in the body because sink and previewed are built after report. The lambda
        // keeps this, so a ReportRun must stay where it was made.
        report.setMessageSink(&sink);
        report.setPreview([this](const QStringList& pages) { previewed << pages; });
    }
    ProcessManager::Outcome run()
    {
        process.start();
        EXPECT_TRUE(WindowDriver::waitFor([this] { return !ended.isEmpty(); }, 5000));
        // A run that does not end in time gives Cancelled, which no test using this struct
        // expects, so the timeout also shows in the caller's check.
        return ended.isEmpty() ? ProcessManager::Outcome::Cancelled
                               : ended.first().first().value<ProcessManager::Outcome>();
    }

    // The order of these members matters, as they are built in it: the engine takes the clock and
    // source.current, the process takes the source, the report takes engine and process, and ended
    // listens to the report.
    FixedClock clock;
    CountingSource source;
    ReportEngine engine;
    ProcessManager process;
    ReportManager report;
    ScriptedSink sink;
    QList<QStringList> previewed;
    QSignalSpy ended;
};

TEST(ReportManager, APageThatCannotBeWrittenFailsTheReport)
{
    ReportRun r(200);
    // A folder where the second page would go: its file cannot be made.
    ASSERT_TRUE(QDir(r.engine.pageFolder()).mkdir("page00002.wmf"));
    // Page 1 holds rows 1 to 51 and can be written; page 2 cannot. The run therefore fails with a
    // good page already made, which must be neither previewed nor left behind.
    EXPECT_EQ(r.run(), ProcessManager::Outcome::Failed);
    EXPECT_TRUE(r.previewed.isEmpty());
    ASSERT_EQ(r.sink.shown.size(), 1);
    EXPECT_TRUE(r.sink.shown[0].startsWith("Report Not Completed|Page 2 of the report could not "
                                           "be written to "))
        << qPrintable(r.sink.shown[0]);
    EXPECT_LT(r.process.rowsRead(), 200); // the run stops at the failure
    EXPECT_TRUE(r.engine.pages().isEmpty());
    EXPECT_FALSE(QDir(r.engine.pageFolder()).exists());
}

TEST(ReportManager, NoFolderForThePagesFailsTheReportAndWritesNothingElsewhere)
{
    TestFolder here; // the current directory, which must stay empty
    const QString missing = here.file("no/such/folder");
    ReportRun r(10, missing);
    // The failure is known from construction, before a row is read, but the run must still end
    // through the usual signal with a single message.
    EXPECT_TRUE(r.engine.failed());
    EXPECT_EQ(r.run(), ProcessManager::Outcome::Failed);
    EXPECT_TRUE(r.previewed.isEmpty());
    ASSERT_EQ(r.sink.shown.size(), 1);
    EXPECT_TRUE(r.sink.shown[0].startsWith(
        "Report Not Completed|No folder for the report's pages could be made in " +
        QDir::toNativeSeparators(missing)))
        << qPrintable(r.sink.shown[0]);
    // The missing path lies inside this folder, so the check also shows that its parent folders
    // were not created.
    EXPECT_TRUE(QDir(here.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(ReportManager, ARunWithoutAPageIsNotPreviewed)
{
    CountingSource source(5);
    const FixedClock clock;
    ReportLayout l = ReportLayout::portrait();
    l.details.append(ReportBand{}); // prints nothing
    ReportEngine engine(l, clock);
    ProcessManager process(source);
    ReportManager report(engine, process);
    bool previewed = false;
    report.setPreview([&](const QStringList&) { previewed = true; });
    QSignalSpy ended(&report, &ReportManager::ended);
    process.start();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !ended.isEmpty(); }, 5000));
    // Five rows were there to read but no page came out, and that too ends as NoRecords, so the
    // preview is not opened on an empty list.
    EXPECT_EQ(ended.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::NoRecords);
    EXPECT_FALSE(previewed);
}

TEST(ReportEngine, TwoReportsInOneFolderKeepTheirOwnPages)
{
    QTemporaryDir dir;
    ReportRun first(3, dir.path());
    ReportRun second(60, dir.path());
    EXPECT_NE(first.engine.pageFolder(), second.engine.pageFolder());
    ASSERT_EQ(first.run(), ProcessManager::Outcome::Completed);
    ASSERT_EQ(second.run(), ProcessManager::Outcome::Completed);
    ASSERT_EQ(first.previewed.size(), 1);
    ASSERT_EQ(second.previewed.size(), 1);
    const QString page1 = first.previewed[0].first();
    const QString other = second.previewed[0].first();
    EXPECT_NE(page1, other);
    EXPECT_LT(QFileInfo(page1).size(), QFileInfo(other).size()); // 3 rows against 51
    QString folder = first.engine.pageFolder();
    {
        const FixedClock clock;
        ReportEngine gone(ReportLayout::portrait(), clock, dir.path());
        // The path is copied out while the engine lives, as it is needed after the engine is gone.
        // This engine prints nothing, yet it has a folder to remove.
        folder = gone.pageFolder();
        EXPECT_TRUE(QDir(folder).exists());
    }
    EXPECT_FALSE(QDir(folder).exists()); // the run's folder goes with its engine
}

TEST(ProgressWindow, FollowsTheRunAndCancelsIt)
{
    CountingSource source(1000);
    ProcessManager process(source);
    RecordCountProgress progress(source);
    process.setProgressSource(&progress);
    ProgressWindow window(process);
    process.start(true);
    process.resume();
    process.timer().stop();
    // Slices grow, so the loop may pass 250 rows. The window is therefore compared with
    // process.percent(), which need only be at least 250 / 1000, or 25 percent.
    while (process.rowsRead() < 250)
        process.processSlice();
    EXPECT_EQ(window.progressBar()->value(), process.percent());
    EXPECT_EQ(window.percentText()->text(), QStringLiteral("%1%").arg(process.percent()));
    EXPECT_GE(process.percent(), 25);

    QSignalSpy finished(&process, &ProcessManager::finished);
    window.show();
    WindowDriver::click(window.cancelButton());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Cancelled);
}

TEST(TextStepProgress, FollowsTheAlphabet)
{
    QString value;
    TextStepProgress step([&] { return value; });
    int last = -1;
    // In order without regard to case, with the empty text and the digits before the letters.
    // Neighbours may share a percentage, but none may go back.
    for (const char* v : {"", "0", "9", "Able", "baker", "Charlie", "M", "Zulu"}) {
        value = QString::fromLatin1(v);
        EXPECT_GE(step.percent(0), last) << v;
        last = step.percent(0);
    }
    EXPECT_GT(last, 90);
    step.setLimits("M", "P");
    // M to P is three steps and N is the first of them, so 1 / 3 gives 33 percent, with 1 allowed
    // for rounding.
    value = "N";
    EXPECT_NEAR(step.percent(0), 33, 1);
}
