/*
 * Checks that a BrowseModel, which may hold just a window of a file's rows, lists the file as a
 * direct read of it would. The fixture writes records, builds a model over the same file and reads
 * the expected ids with a query of its own, so tests can compare the two after refills (the reset
 * calls) and pages (fetchMore and fetchBefore). Other tests cover joined files, a column order
 * taken in the background, failing reads and steps that wait for another station's lock.
 */
#include "platform/windows/BrowseModel.h"

#include "data/DataFixture.h"
#include "platform/values/PrintValues.h"
#include "support/OtherStation.h"
#include "support/WindowDriver.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct BrowseModelTest : ::testing::Test, DataFixture
{
    FileManager& codes = file(FileId::Code);

    void addCodes(int n)
    {
        // Categories repeat, so pages must be told apart by more than the key.
        for (int i = 0; i < n; ++i)
            add(FileId::Code, [&](Record& r) {
                // Codes run through five letters and types through three digits, so a pair comes
                // round again after fifteen rows: rows 0 and 15 are both A with type 0.
                r.setText(dbo_cod::Code, QString(QChar(u'A' + i % 5)));
                r.setText(dbo_cod::CodeType, QString::number(i % 3));
                r.setText(dbo_cod::Description, QStringLiteral("row %1").arg(i));
            });
    }

    std::unique_ptr<BrowseModel> model(int pageSize, int maxRows = 1000)
    {
        auto m = std::make_unique<BrowseModel>(
            codes, std::vector<BrowseColumn>{
                       {"Id", dbo_cod::CodeID, "@n-14", 10, Qt::AlignRight, 0},
                       {"Code", dbo_cod::Code, "@s3", 10, Qt::AlignLeft, 0},
                       {"Description", dbo_cod::Description, "@s35", 10, Qt::AlignLeft, 0},
                   });
        m->setKey(dbo_cod::KeyCode_Type);
        m->setPageSize(pageSize);
        m->setMaxRows(maxRows);
        return m;
    }

    // Every row of the file in the key's order, as "id".
    QStringList expected(const Filter& filter = {})
    {
        QStringList out;
        Record r(codes.layout());
        ViewQuery q;
        q.key = dbo_cod::KeyCode_Type;
        q.filter = filter;
        EXPECT_TRUE(codes.select(q, r, [&] {
            out << QString::number(r.number(dbo_cod::CodeID));
            return true;
        }));
        return out;
    }
    static QStringList ids(const BrowseModel& m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 0).data().toString();
        return out;
    }
};

TEST_F(BrowseModelTest, PagesFollowTheKeyWithoutGapsOrRepeats)
{
    addCodes(47);
    auto m = model(10);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(m.get(), &QAbstractItemModel::rowsInserted);
    m->resetToStart();
    EXPECT_EQ(m->rowCount(), 10);
    while (m->canFetchMore())
        m->fetchMore();
    // Of 47 rows the reset reads 10, and the fetches bring 10, 10, 10 and 7. A refill is not
    // announced as an insertion, which leaves four.
    EXPECT_EQ(inserted.count(), 4);
    EXPECT_EQ(ids(*m), expected());
    EXPECT_EQ(m->index(0, 2).data().toString(), "row 0");
}

TEST_F(BrowseModelTest, LocatorStartsMidFileAndPagesBackToTheStart)
{
    addCodes(47);
    auto m = model(10);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The lower-case c finds the first C. Ten of the 47 rows are A and ten are B, so that row is
    // the 21st of the file, and the model must already hold at least one row in front of it.
    const int at = m->resetAt({QStringLiteral("c")});
    ASSERT_GE(at, 0);
    EXPECT_EQ(m->recordAt(at).text(dbo_cod::Code), "C");
    EXPECT_EQ(m->recordAt(at - 1).text(dbo_cod::Code), "B");
    EXPECT_TRUE(m->canFetchBefore());
    QSignalSpy shifted(m.get(), &BrowseModel::shiftedTop);
    while (m->canFetchBefore())
        m->fetchBefore();
    while (m->canFetchMore())
        m->fetchMore();
    EXPECT_EQ(ids(*m), expected());
    EXPECT_GE(shifted.count(), 1);
    // Rows put in front push the ones already shown further down, and the signal reports that as a
    // negative number. The loop over fetchBefore runs first, so the first signal comes from it.
    EXPECT_LT(shifted.first().first().toInt(), 0);

    EXPECT_EQ(m->recordAt(m->resetAt({QStringLiteral("zz")})).text(dbo_cod::Code), "E")
        << "past every row: the last row";
}

TEST_F(BrowseModelTest, HoldsOnlyAWindowOfRows)
{
    addCodes(95);
    auto m = model(10, 30);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(m.get(), &QAbstractItemModel::rowsRemoved);
    m->resetToStart();
    while (m->canFetchMore()) {
        m->fetchMore();
        EXPECT_LE(m->rowCount(), 30);
    }
    EXPECT_GT(removed.count(), 0);
    EXPECT_TRUE(m->canFetchBefore()) << "rows let go at the top can be read again";
    // The rows held must be one unbroken run at the end of the file, however many were kept. After
    // paging back the same is asked of the start.
    EXPECT_EQ(ids(*m), expected().mid(expected().size() - m->rowCount()));
    while (m->canFetchBefore())
        m->fetchBefore();
    EXPECT_EQ(ids(*m), expected().mid(0, m->rowCount()));
}

TEST_F(BrowseModelTest, RecordPositioningAndFiltersWithQuotesAreValues)
{
    addCodes(20);
    add(FileId::Code, [](Record& r) {
        r.setText(dbo_cod::Code, "O'%");
        r.setText(dbo_cod::CodeType, "X");
    });
    auto m = model(5);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m->resetToStart();
    m->fetchMore();
    const Record target = m->recordAt(7);
    const int row = m->resetOnRecord(target);
    EXPECT_EQ(m->recordAt(row).position(), target.position()) << "among equal keys too";

    for (const QString& value : {QStringLiteral("O'%"), QStringLiteral("%"), QStringLiteral("'")}) {
        // One record has the code O'% and none has a lone percent sign or quote. The quote comes
        // last in the list, so the two checks after the loop see a model whose filter matches
        // nothing.
        m->setFilter(Filter::equal(dbo_cod::Code, value));
        m->resetToStart();
        EXPECT_EQ(ids(*m), expected(Filter::equal(dbo_cod::Code, value))) << value.toStdString();
    }
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(m->isEmpty());
}

TEST_F(BrowseModelTest, ShareOfTheFileBeforeARowHoldsWhileRowsComeAndGo)
{
    addCodes(95);
    auto m = model(10, 30);
    const QStringList all = expected();
    // Compares each loaded row with its place in the whole file. With 95 rows the first has share
    // 0 and the last 94/94, or 1. A failed ASSERT leaves only this lambda, so later steps are
    // still checked.
    const auto check = [&](const char* step) {
        for (int r = 0; r < m->rowCount(); ++r) {
            const int index = int(all.indexOf(ids(*m).at(r)));
            ASSERT_DOUBLE_EQ(m->fractionBefore(r), index / 94.0) << step << " row " << r;
        }
    };
    m->resetToStart();
    check("first page");
    while (m->canFetchMore()) {
        m->fetchMore();
        check("paged down");
    }
    while (m->canFetchBefore()) {
        m->fetchBefore();
        check("paged up");
    }
    m->resetAt({QStringLiteral("C")});
    check("located");
    m->resetAtEnd();
    check("at the end");

    for (const double share : {0.0, 0.25, 0.5, 1.0}) {
        const int row = m->resetAtFraction(share);
        ASSERT_GE(row, 0);
        // A share names the nearest row: 0.25 of 94 is 23.5, which rounds to index 24, and 0.5
        // gives 47. The row returned counts from the top of the loaded rows, so ids are compared
        // and not row numbers.
        EXPECT_EQ(ids(*m).at(row), all.at(qRound(share * 94))) << share;
        check("at a share");
    }

    m->setFilter(Filter::equal(dbo_cod::Code, QStringLiteral("B")));
    const QStringList bs = expected(Filter::equal(dbo_cod::Code, QStringLiteral("B")));
    const int row = m->resetAtFraction(1);
    EXPECT_EQ(ids(*m).at(row), bs.last()) << "the share is of the filtered rows";
    // 19 of the 95 rows have code B, so the last of them has the share 18/18. Counted in the whole
    // file it would be far smaller.
    EXPECT_DOUBLE_EQ(m->fractionBefore(row), 1.0);
}

TEST_F(BrowseModelTest, RowColoursByPositionAmongTheLoadedRows)
{
    addCodes(4);
    auto m = model(10);
    m->resetToStart();
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    QSignalSpy changed(m.get(), &QAbstractItemModel::dataChanged);
    m->setRowColours(BrowseModel::RowColours::Alternating);
    EXPECT_EQ(changed.count(), 1);
    const QColor expected[] = {QColor(208, 208, 255), Qt::white, QColor(208, 208, 255), Qt::white};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m->index(r, 1).data(Qt::BackgroundRole).value<QColor>(), expected[r]) << r;
}

// Lists computers with a staff member for each, read through a join on the computer's id.
// computer() hands back the id of the new record and member() stores it, so a computer has to be
// added before its staff.
struct JoinedListTest : BrowseModelTest
{
    FileManager& computers = file(FileId::Computers);
    FileManager& staff = file(FileId::Staff);

    qint64 computer(const QString& name)
    {
        return add(FileId::Computers, [&](Record& r) { r.setText(dbo_comps::Comp_ID, name); });
    }
    void member(const QString& name, qint64 computerId)
    {
        add(FileId::Staff, [&](Record& r) {
            r.setText(dbo_sta::FirstName, name);
            EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, computerId));
        });
    }
    std::unique_ptr<BrowseModel> list(View::Join::Kind kind, int pageSize = 10)
    {
        auto m = std::make_unique<BrowseModel>(
            computers, std::vector<BrowseColumn>{
                           {"Computer", dbo_comps::Comp_ID, "@s20", 10, Qt::AlignLeft, 0},
                           {"User", dbo_sta::FirstName, "@s20", 10, Qt::AlignLeft, 1},
                       });
        View::Join j;
        j.file = &staff;
        // This key decides which staff member counts as the first. With firstOnly a computer gives
        // at most one row, even when several staff records point to it.
        j.key = dbo_sta::KeyFirstName;
        j.links = {{dbo_comps::ComputerID, dbo_sta::ComputerID}};
        j.kind = kind;
        j.firstOnly = true;
        m->view().addJoin(j);
        m->setKey(dbo_comps::KeyComp_ID);
        m->setPageSize(pageSize);
        return m;
    }
    static QStringList cells(const BrowseModel& m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 0).data().toString() + "/" + m.index(r, 1).data().toString();
        return out;
    }
};

TEST_F(JoinedListTest, ASecondFileIsReadWithEachRow)
{
    const qint64 pc1 = computer("PC1");
    computer("PC2");
    // Zoe is added before Adam, so the Adam expected below shows that the first match goes by the
    // first name key and not by the order of adding. PC2 has no staff and stays, with an empty
    // cell, because the join is an outer one.
    member("Zoe", pc1);
    member("Adam", pc1);
    auto m = list(View::Join::Kind::Outer);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m->resetToStart();
    EXPECT_EQ(cells(*m), (QStringList{"PC1/Adam", "PC2/"}))
        << "a computer shared by two staff members is listed once";
    EXPECT_EQ(m->rowAt(0).records.at(1).text(dbo_sta::FirstName), "Adam");
}

TEST_F(JoinedListTest, PagesThatAnInnerJoinEmptiesAreReadPast)
{
    // By name the A and B computers, fifty in all, come before Z1 and Z2. None of them has staff,
    // so the inner join empties the first ten pages of five, and a model that took an empty page
    // for the end would show nothing.
    for (int i = 0; i < 25; ++i)
        computer(QString("A%1").arg(i, 2, 10, QChar('0')));
    member("Zoe", computer("Z1"));
    for (int i = 0; i < 25; ++i)
        computer(QString("B%1").arg(i, 2, 10, QChar('0')));
    member("Max", computer("Z2"));
    auto m = list(View::Join::Kind::Inner, 5);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m->resetToStart();
    // One counter runs through both loops and stops a model that would go on fetching for ever.
    // The 52 computers make eleven pages of five, so the total should stay well under the 100
    // checked at the end.
    int fetches = 0;
    while (m->canFetchMore() && ++fetches < 100)
        m->fetchMore();
    EXPECT_EQ(cells(*m), (QStringList{"Z1/Zoe", "Z2/Max"}));
    EXPECT_EQ(m->recordAt(m->resetAtEnd()).text(dbo_comps::Comp_ID), "Z2");
    while (m->canFetchBefore() && ++fetches < 200)
        m->fetchBefore();
    EXPECT_EQ(cells(*m), (QStringList{"Z1/Zoe", "Z2/Max"}));
    EXPECT_LT(fetches, 100);
}

// A list sorted by a column no key holds: the order taken once in the
// background pages, reverses, seeks and repositions exactly as the sorted
// reads of the file do, and a record gone since is left out.
TEST_F(BrowseModelTest, AColumnOrderTakenInTheBackgroundReadsAsTheSortItself)
{
    // Descriptions in no order of the key or the ids, with repeats.
    for (int i = 0; i < 95; ++i)
        add(FileId::Code, [&](Record& r) {
            // 37 and 41 share no factor, so the descriptions jump about (d0, d37, d33 for the
            // first three rows) and repeat only after 41 rows: rows 0 and 41 are both d0. Ties
            // like that must come out in the same order from both ways of reading.
            r.setText(dbo_cod::Code, QString(QChar(u'A' + i % 5)));
            r.setText(dbo_cod::Description, QStringLiteral("d%1").arg((i * 37) % 41));
        });
    auto m = model(10, 30);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m->setFilter(Filter::compare(dbo_cod::Code, Filter::Op::NotEqual, "C"));
    // Every row from the start, gathered page by page since only a window is held.
    const auto listed = [&] {
        QStringList out;
        m->resetToStart();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        while (m->canFetchMore()) {
            // A fetch can drop rows from the top, so row numbers from before it cannot be used to
            // find the new ones. The id of the last row is looked up again instead: if ten rows
            // leave, it moves from 29 to 19, and rows 20 on are new.
            const int had = m->rowCount();
            const QString last = m->index(had - 1, 0).data().toString();
            m->fetchMore();
            int from = 0;
            while (from < m->rowCount() && m->index(from, 0).data().toString() != last)
                ++from;
            for (int r = from + 1; r < m->rowCount(); ++r)
                out << m->index(r, 0).data().toString();
        }
        return out;
    };
    const auto take = [&] {
        bool done = false, taken = false;
        m->takeOrder([&](bool t) {
            done = true;
            taken = t;
        });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return taken;
    };
    // Ascending has to come first: that round takes the order, and the descending round must
    // manage with the same one.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "ascending");
        m->setSort(FieldRef(dbo_cod::Description), reversed);
        ASSERT_TRUE(reversed || m->needsOrder());
        QStringList sorted; // read by sorting the file
        Record read(codes.layout());
        ViewQuery q;
        q.sortFields = {dbo_cod::Description};
        q.descending = reversed;
        q.filter = Filter::compare(dbo_cod::Code, Filter::Op::NotEqual, "C");
        ASSERT_TRUE(codes.select(q, read, [&] {
            sorted << QString::number(read.number(dbo_cod::CodeID));
            return true;
        }));
        // Every fifth code is a C, which is 19 of the 95 rows, and the filter leaves the other 76.
        ASSERT_EQ(sorted.size(), 76);
        if (!reversed) {
            ASSERT_TRUE(take());
        }
        EXPECT_TRUE(m->holdsOrder()) << "the other way round keeps the order taken";
        EXPECT_EQ(listed(), sorted);
        EXPECT_LE(m->rowCount(), 40) << "still only a window of rows";

        // From the end back to the start.
        QStringList back;
        m->resetAtEnd();
        for (int r = m->rowCount() - 1; r >= 0; --r)
            back.prepend(m->index(r, 0).data().toString());
        while (m->canFetchBefore()) {
            // The new rows are 0 to n - 1 of the model, whatever was let go at the bottom. Going
            // through them from the last to the first keeps their order in front of the list.
            const int n = m->fetchBefore();
            for (int r = n - 1; r >= 0; --r)
                back.prepend(m->index(r, 0).data().toString());
        }
        EXPECT_EQ(back, sorted);

        // The share before a row, a seek by share and a refill on a record.
        const int at = m->resetAtFraction(0.5);
        ASSERT_GE(at, 0);
        // The last of the 76 rows has index 75, and half of that, 37.5, rounds up to 38.
        EXPECT_EQ(m->index(at, 0).data().toString(), sorted.at(38));
        EXPECT_DOUBLE_EQ(m->fractionBefore(at), 38 / 75.0);
        const Record middle = m->recordAt(at);
        // The refill at the start puts the window elsewhere, so the record has to be found again
        // by itself and not by the row it had.
        m->resetToStart();
        const int again = m->resetOnRecord(middle);
        EXPECT_EQ(m->recordAt(again).position(), middle.position());
    }

    // A record deleted by someone else is left out of the order's pages.
    m->setSort(FieldRef(dbo_cod::Description), false);
    const int first = m->resetToStart();
    ASSERT_EQ(first, 0);
    const Record gone = m->recordAt(1);
    codes.buffer() = gone;
    ASSERT_TRUE(codes.deleteRecord());
    m->resetToStart();
    EXPECT_NE(m->recordAt(1).position(), gone.position());
    // The deleted record's place in the page is skipped, not filled with an eleventh row, so ten
    // places give nine rows.
    EXPECT_EQ(m->rowCount(), 9) << "one row fewer on the first page";

    m->setSort(std::nullopt);
    EXPECT_FALSE(m->holdsOrder()) << "back in key order, the column's order is let go";
}

TEST_F(BrowseModelTest, AFailedReadIsSignalledWithTheDriversError)
{
    addCodes(3);
    auto m = model(10);
    QSignalSpy failed(m.get(), &BrowseModel::readFailed);
    // The layout has no field 99, so the read itself fails, and the driver's own error code has to
    // reach both the signal and lastStatus.
    m->setFilter(Filter::equal(FieldRef::at(codes.layout().file, 99), 1));
    EXPECT_EQ(m->resetToStart(), -1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().value<Status>().code(), ErrorCode::EntryNotFound);
    EXPECT_EQ(m->lastStatus().code(), ErrorCode::EntryNotFound);
    EXPECT_FALSE(m->canFetchMore()) << "no retry loop on a failing read";
}

// While another station's commit keeps new readers out, each step of the
// list waits for it on a timer, the event loop running, and then reads what
// it would have read; nothing is reported meanwhile.
TEST_F(BrowseModelTest, AStepHeldUpByAnotherStationsCommitReadsOnceItLetsGo)
{
    addCodes(35);
    const QStringList all = expected();
    using Step = std::function<void(BrowseModel&)>;
    struct Case
    {
        const char* what;
        Step before; // with the file free
        Step held;   // while the other station holds it
        QStringList rows;
        int current; // the row filled() names; -1 for a page, which names none
    };
    // With 35 rows and pages of ten, the end is all.mid(25) with row 9 current. A refill on the
    // record at row 5 reads the five rows before it and ten from it on, hence fifteen.
    const Case cases[] = {
        {"refill from the start", [](BrowseModel&) {},
         [](BrowseModel& m) { EXPECT_EQ(m.resetToStart(), -1); }, all.mid(0, 10), 0},
        {"refill at the end", [](BrowseModel&) {},
         [](BrowseModel& m) { EXPECT_EQ(m.resetAtEnd(), -1); }, all.mid(25), 9},
        {"refill on a record", [](BrowseModel& m) { m.resetToStart(); },
         [](BrowseModel& m) {
             const Record on = m.recordAt(5);
             EXPECT_EQ(m.resetOnRecord(on), -1);
         },
         all.mid(0, 15), 5},
        {"page after the rows", [](BrowseModel& m) { m.resetToStart(); },
         [](BrowseModel& m) {
             m.fetchMore();
             EXPECT_FALSE(m.canFetchMore()) << "asked again while it waits";
         },
         all.mid(0, 20), -1},
        {"page before the rows", [](BrowseModel& m) { m.resetAtEnd(); },
         [](BrowseModel& m) {
             EXPECT_EQ(m.fetchBefore(), 0);
             EXPECT_FALSE(m.canFetchBefore()) << "asked again while it waits";
         },
         all.mid(15), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model(10);
        // Fills the rows the step starts from while the file is still free. The spies come after
        // it, so its own filled signal is not counted.
        c.before(*m);
        const QStringList shown = ids(*m);
        QSignalSpy failed(m.get(), &BrowseModel::readFailed);
        QSignalSpy filled(m.get(), &BrowseModel::filled);
        OtherStation other(codes.file().path());
        ASSERT_TRUE(other.holds());
        c.held(*m);
        EXPECT_TRUE(m->isHeldUp());
        EXPECT_EQ(ids(*m), shown) << "the list keeps what it showed while it waits";
        EXPECT_TRUE(WindowDriver::letTurn());
        EXPECT_TRUE(m->isHeldUp()) << "gave up while the other station held the file";
        other.letGo();
        EXPECT_TRUE(WindowDriver::waitFor([&] { return !m->isHeldUp(); }));
        EXPECT_EQ(ids(*m), c.rows);
        // A refill says which row is to be current, and says it once, when the waiting read is
        // done. Pages leave the current row alone, so no signal may come for them.
        if (c.current >= 0) {
            ASSERT_EQ(filled.count(), 1);
            EXPECT_EQ(filled.first().first().toInt(), c.current);
        } else {
            EXPECT_EQ(filled.count(), 0);
        }
        EXPECT_EQ(failed.count(), 0);
    }
}

// A lock that outlasts a write's wait is reported once, as a failed read.
TEST_F(BrowseModelTest, AStepStillHeldAfterTheWaitIsReportedOnce)
{
    addCodes(3);
    auto m = model(10);
    QSignalSpy failed(m.get(), &BrowseModel::readFailed);
    OtherStation other(codes.file().path());
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(m->resetToStart(), -1);
    EXPECT_EQ(failed.count(), 0) << "reported before the wait";
    ASSERT_TRUE(WindowDriver::waitFor([&] { return failed.count() > 0; }));
    EXPECT_EQ(failed.first().first().value<Status>().code(), ErrorCode::FileIsLocked);
    EXPECT_FALSE(m->isHeldUp());
    // Letting go after the report shows that the step was given up: no later retry fills the list
    // or reports again.
    other.letGo();
    WindowDriver::settle();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(m->isEmpty());
}

TEST_F(BrowseModelTest, RowRulesColourAndMarkRowsByTheirValues)
{
    addCodes(3);
    auto m = model(10);
    // The small pixmap is the fallback where the icon theme has no computer icon. Without it the
    // mark could be null and the check for row 0 would fail.
    const QIcon mark = QIcon::fromTheme("computer", QIcon(QPixmap(4, 4)));
    // An empty result leaves the row to the general colours. Row 0 holds an A and keeps the
    // alternating blue, while row 1 holds a B and is red instead of white.
    m->setRowColour([](const View::Row& r) -> std::optional<QColor> {
        if (r.primary().text(dbo_cod::Code) == "B")
            return QColor(Qt::red);
        return std::nullopt;
    });
    m->setRowIcon([&](const View::Row& r) {
        return r.primary().text(dbo_cod::Code) == "A" ? mark : QIcon();
    });
    m->setRowColours(BrowseModel::RowColours::Alternating);
    m->resetToStart();
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(208, 208, 255));
    EXPECT_EQ(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(m->index(0, 1).data(Qt::DecorationRole).isNull()) << "one icon per row";
    EXPECT_TRUE(m->index(1, 0).data(Qt::DecorationRole).isNull());
}

} // namespace
