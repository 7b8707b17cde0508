#include "platform/reporting/ViewRowSource.h"

#include "TestFolder.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/reporting/ProcessManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

FileLayout makeLayout(const QString& label, const QString& disk)
{
    FileLayout l;
    l.label = label;
    l.prefix = label.left(3);
    l.diskName = disk;
    l.fields = {{"ID", FieldType::Long, 4, 0},
                {"Name", FieldType::String, 10, 0},
                {"OwnerID", FieldType::Long, 4, 0}};
    l.keys = {{"KeyID", {0}, KeyKind::Primary, {}},
              {"KeyName", {1}, KeyKind::Duplicates, {}},
              {"KeyOwner", {2}, KeyKind::Duplicates, {}}};
    return l;
}

struct ViewFixture : ::testing::Test
{
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    ErrorReporter reporter{boxes};
    FileLayout ownerLayout = makeLayout("Owner", "Data/owners.tps");
    FileLayout itemLayout = makeLayout("Item", "Data/items.tps");
    FileManager owners{ownerLayout, reporter};
    FileManager items{itemLayout, reporter};

    void add(FileManager& fm, const QString& name, qint64 owner = 0)
    {
        fm.openNow();
        fm.primeRecord();
        fm.buffer().setText(1, name);
        fm.buffer().setNumber(2, owner);
        fm.insert();
        fm.close();
    }

    QStringList rows(ViewRowSource& source, bool joined)
    {
        QStringList seen;
        EXPECT_TRUE(source.open());
        while (source.next())
            seen << owners.buffer().text(1) + (joined ? "/" + items.buffer().text(1) : QString());
        source.close();
        return seen;
    }
};

} // namespace

TEST_F(ViewFixture, ReadsInKeyOrderAcrossPagesWithAFilter)
{
    for (int i = 450; i >= 1; --i)
        add(owners, QString("o%1").arg(i, 3, 10, QChar('0')), i % 3);
    ViewRowSource all(owners, 1);
    const QStringList seen = rows(all, false);
    ASSERT_EQ(seen.size(), 450);
    EXPECT_EQ(seen.first(), "o001");
    EXPECT_EQ(seen.last(), "o450");

    ViewRowSource some(owners, 1, Filter::equal(2, 0));
    ASSERT_TRUE(some.open());
    EXPECT_EQ(some.recordCount(), 150);
    some.close();
    EXPECT_EQ(rows(some, false).size(), 150);
    EXPECT_EQ(owners.openCount(), 0);
}

TEST_F(ViewFixture, JoinsGiveARowPerRelatedRecord)
{
    add(owners, "ann");
    add(owners, "bob");
    add(items, "pen", 1);
    add(items, "cup", 1);

    View::Join join;
    join.file = &items;
    join.key = 2;
    join.links = {{0, 2}};
    ViewRowSource outer(owners, 1);
    outer.view().addJoin(join);
    EXPECT_EQ(rows(outer, true), QStringList({"ann/pen", "ann/cup", "bob/"}));

    join.kind = View::Join::Kind::Inner;
    ViewRowSource inner(owners, 1);
    inner.view().addJoin(join);
    EXPECT_EQ(rows(inner, true), QStringList({"ann/pen", "ann/cup"}));
}

TEST_F(ViewFixture, AReadThatFailsAfterTheCountFailsTheReport)
{
    for (int i = 0; i < 300; ++i)
        add(owners, QString("o%1").arg(i, 3, 10, QChar('0')));
    add(items, "pen", 250);
    // The count reads only the owners; the related lookup is what fails.
    View::Join join;
    join.file = &items;
    join.key = 2;
    join.links = {{0, 2}};
    join.firstOnly = true;
    join.filter = Filter::equal(42, 1);
    ViewRowSource source(owners, 1);
    source.view().addJoin(join);
    ProcessManager run(source);
    QSignalSpy finished(&run, &ProcessManager::finished);
    run.start(true); // paused: the test drives the slices
    run.resume();
    run.timer().stop();
    for (int slice = 0; slice < 1000 && run.processSlice(); ++slice) {
    }
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Failed);
    EXPECT_TRUE(source.failed());
    EXPECT_EQ(source.lastStatus().code(), ErrorCode::EntryNotFound);
    EXPECT_EQ(owners.openCount(), 0) << "the failed pass closes its files";
}
