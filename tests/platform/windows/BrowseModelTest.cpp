#include "platform/windows/BrowseModel.h"

#include "data/DataFixture.h"
#include "platform/values/PrintValues.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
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
                r.setText(dbo_cod::Code, QString(QChar(u'A' + i % 5)));
                r.setText(dbo_cod::CodeType, QString::number(i % 3));
                r.setText(dbo_cod::Description, QStringLiteral("row %1").arg(i));
            });
    }

    std::unique_ptr<BrowseModel> model(int pageSize, int maxRows = 1000)
    {
        auto m = std::make_unique<BrowseModel>(
            codes,
            std::vector<BrowseColumn>{
                {"Id", dbo_cod::CodeID, "@n-14", 10, Qt::AlignRight, {}},
                {"Code", dbo_cod::Code, "@s3", 10, Qt::AlignLeft, {}},
                {"Pair", std::nullopt, "@s10", 10, Qt::AlignLeft,
                 [](const Record& r) { return r.text(dbo_cod::Code) + r.text(dbo_cod::CodeType); }},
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
    EXPECT_EQ(inserted.count(), 4);
    EXPECT_EQ(ids(*m), expected());
    EXPECT_EQ(m->index(0, 2).data().toString(), "A0");
}

TEST_F(BrowseModelTest, LocatorStartsMidFileAndPagesBackToTheStart)
{
    addCodes(47);
    auto m = model(10);
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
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
        EXPECT_EQ(ids(*m).at(row), all.at(qRound(share * 94))) << share;
        check("at a share");
    }

    m->setFilter(Filter::equal(dbo_cod::Code, QStringLiteral("B")));
    const QStringList bs = expected(Filter::equal(dbo_cod::Code, QStringLiteral("B")));
    const int row = m->resetAtFraction(1);
    EXPECT_EQ(ids(*m).at(row), bs.last()) << "the share is of the filtered rows";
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

} // namespace
