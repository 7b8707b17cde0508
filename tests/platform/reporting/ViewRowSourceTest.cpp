/*
 * Checks the rows ViewRowSource hands out, first by stepping through it directly and then with a
 * ProcessManager driving it. next() only says whether there is a row; the row itself is read from
 * the buffers of the FileManagers the source works on, so those buffers are state shared between
 * source and test. The fixture fills two related files through add(), and each test then reads
 * them in key order with a filter, a join or both kinds of end in view. The later tests disturb a
 * pass midway, by a failing lookup, a replaced filter or a hold from another station, and check
 * the rows, the outcome and the status left behind.
 */
#include "platform/reporting/ViewRowSource.h"

#include "TestFolder.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/reporting/ProcessManager.h"
#include "support/OtherStation.h"
#include "support/WindowDriver.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Two files of the same shape, their fields and keys named as the program's are.
enum class Owner { ID, Name, OwnerID };
// The constants stand in the order of the keys in makeLayout(), so KeyOwner is 2 there as here. A
// key added to one list has to be added at the same place in the other.
enum class OwnerKey { KeyID, KeyName, KeyOwner };
enum class Item { ID, Name, OwnerID };
enum class ItemKey { KeyID, KeyName, KeyOwner };
constexpr int OwnerFile = 1;
constexpr int ItemFile = 2;
// The argument's value is ignored and its type alone picks the overload, so a constant such as
// Owner::Name brings its file number with it although Item::Name has the same value 1.
constexpr int fileOfField(Owner)
{
    return OwnerFile;
}
constexpr int fileOfKey(OwnerKey)
{
    return OwnerFile;
}
constexpr int fileOfField(Item)
{
    return ItemFile;
}
constexpr int fileOfKey(ItemKey)
{
    return ItemFile;
}

// Both files get the same fields and keys and differ only in number, label, prefix and path. The
// prefix is the first three letters of the label, so "Owner" gives "Own" and "Item" gives "Ite".
FileLayout makeLayout(int file, const QString& label, const QString& disk)
{
    FileLayout l;
    l.label = label;
    l.prefix = label.left(3);
    l.diskName = disk;
    // The positions are what the enums count by: ID is 0, Name is 1 and OwnerID is 2. add() also
    // uses 1 and 2 directly, so a reordering has to reach there too.
    l.fields = {{"ID", FieldType::Long, 4, 0},
                {"Name", FieldType::String, 10, 0},
                {"OwnerID", FieldType::Long, 4, 0}};
    l.file = file;
    // Name and owner keys admit duplicates because the tests need them: the filter test gives 150
    // owners the same OwnerID, and the join test gives two items to one owner.
    l.keys = {{"KeyID", {FieldRef::at(file, 0)}, KeyKind::Primary, {}},
              {"KeyName", {FieldRef::at(file, 1)}, KeyKind::Duplicates, {}},
              {"KeyOwner", {FieldRef::at(file, 2)}, KeyKind::Duplicates, {}}};
    return l;
}

struct ViewFixture : ::testing::Test
{
    // Members are built in this order and destroyed in reverse. The reporter takes the boxes, and
    // the managers take the layouts and the reporter, so each must come after what it refers to.
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    ErrorReporter reporter{boxes};
    FileLayout ownerLayout = makeLayout(OwnerFile, "Owner", "Data/owners.tps");
    FileLayout itemLayout = makeLayout(ItemFile, "Item", "Data/items.tps");
    FileManager owners{ownerLayout, reporter};
    FileManager items{itemLayout, reporter};

    // Opens and closes around each insert, which leaves the open count where it was. The ID is not
    // set here, but the join tests count on it: the first record added must get 1 and the second
    // 2.
    void add(FileManager& fm, const QString& name, qint64 owner = 0)
    {
        EXPECT_TRUE(fm.openNow());
        EXPECT_TRUE(fm.primeRecord());
        fm.buffer().setText(fm.layout().fieldAt(1), name);
        EXPECT_TRUE(fm.buffer().setNumber(fm.layout().fieldAt(2), owner));
        EXPECT_TRUE(fm.insert());
        fm.close();
    }

    // Runs one whole pass and leaves the source closed, so the same source can be passed in again.
    // With a join the item's name follows a slash, and an owner without items gives an empty one,
    // as in "bob/".
    QStringList rows(ViewRowSource& source, bool joined)
    {
        QStringList seen;
        EXPECT_TRUE(source.open());
        while (source.next())
            seen << owners.buffer().text(Owner::Name) +
                        (joined ? "/" + items.buffer().text(Item::Name) : QString());
        source.close();
        return seen;
    }
};

} // namespace

TEST_F(ViewFixture, ReadsInKeyOrderAcrossPagesWithAFilter)
{
    // Added from 450 down to 1, so key order is the reverse of the order of adding and cannot come
    // out right by accident. The zero padding makes text order agree with number order: "o010"
    // sorts after "o009".
    for (int i = 450; i >= 1; --i)
        add(owners, QString("o%1").arg(i, 3, 10, QChar('0')), i % 3);
    ViewRowSource all(owners, OwnerKey::KeyName);
    const QStringList seen = rows(all, false);
    ASSERT_EQ(seen.size(), 450);
    EXPECT_EQ(seen.first(), "o001");
    EXPECT_EQ(seen.last(), "o450");

    // i % 3 is 0 for 3, 6 and so on up to 450, which makes 150 owners. The count has to agree with
    // the rows that a later pass of the same source really gives.
    ViewRowSource some(owners, OwnerKey::KeyName, Filter::equal(Owner::OwnerID, 0));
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
    // Both items belong to ann, whose ID is 1. They are expected in the order they were added, pen
    // before cup, since they share one value of KeyOwner and the name plays no part.
    add(items, "pen", 1);
    add(items, "cup", 1);

    View::Join join;
    join.file = &items;
    join.key = ItemKey::KeyOwner;
    join.links = {{Owner::ID, Item::OwnerID}};
    ViewRowSource outer(owners, OwnerKey::KeyName);
    outer.view().addJoin(join);
    EXPECT_EQ(rows(outer, true), QStringList({"ann/pen", "ann/cup", "bob/"}));

    // With the kind left at its default, bob came out once with no item; an inner join drops him
    // because nothing relates to ID 2.
    join.kind = View::Join::Kind::Inner;
    ViewRowSource inner(owners, OwnerKey::KeyName);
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
    join.key = ItemKey::KeyOwner;
    join.links = {{Owner::ID, Item::OwnerID}};
    join.firstOnly = true;
    // The layout has only fields 0 to 2, so field 42 cannot be found. That makes the lookup of
    // related records fail with EntryNotFound while the owners themselves read normally.
    join.filter = Filter::equal(FieldRef::at(ItemFile, 42), 1);
    ViewRowSource source(owners, OwnerKey::KeyName);
    source.view().addJoin(join);
    ProcessManager run(source);
    QSignalSpy finished(&run, &ProcessManager::finished);
    run.start(true); // paused: the test drives the slices
    run.resume();
    // resume() may have set the timer going; stopping it leaves the loop below as the one caller
    // of processSlice().
    run.timer().stop();
    // Ends when a slice reports no more to do. The bound of 1000 turns a run that never finishes
    // into a failed check on finished instead of a test that hangs.
    for (int slice = 0; slice < 1000 && run.processSlice(); ++slice) {
    }
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Failed);
    EXPECT_TRUE(source.failed());
    EXPECT_EQ(source.lastStatus().code(), ErrorCode::EntryNotFound);
    EXPECT_EQ(owners.openCount(), 0) << "the failed pass closes its files";
}

// A filter replaced while the rows are open, as after a paused start: the
// rows not yet handed out follow it (also those already fetched ahead), the
// rows handed out are not read again, and the count is made for it.
TEST_F(ViewFixture, AFilterReplacedWhileOpenTakesTheRowsStillToCome)
{
    for (int i = 1; i <= 300; ++i)
        add(owners, QString("o%1").arg(i, 3, 10, QChar('0')), i % 2);
    // 0 replaces the filter before a row was handed out, 5 in the middle of the rows.
    for (const int before : {0, 5}) {
        SCOPED_TRACE(before);
        ViewRowSource source(owners, OwnerKey::KeyName);
        ASSERT_TRUE(source.open());
        EXPECT_EQ(source.recordCount(), 300);
        QStringList seen;
        for (int i = 0; i < before && source.next(); ++i)
            seen << owners.buffer().text(Owner::Name);
        ASSERT_TRUE(source.setFilter(Filter::equal(Owner::OwnerID, 0)));
        EXPECT_EQ(source.recordCount(), 150);
        while (source.next())
            seen << owners.buffer().text(Owner::Name);
        source.close();
        // After five rows, o001 to o005, the filter leaves the even names from o006 on. Of the 150
        // even ones o002 and o004 are already out, so 148 follow and the total is 5 + 150 - 2 =
        // 153. With none read first it is 150.
        ASSERT_EQ(seen.size(), before + 150 - before / 2);
        EXPECT_EQ(seen.first(), before ? "o001" : "o002");
        EXPECT_EQ(seen.at(before), before ? "o006" : "o002");
        EXPECT_EQ(seen.last(), "o300");
    }
}

// Another station's commit holds a file the report reads: at the count of
// its open, or at a page's related records. The run waits on its timer, the
// event loop turning, and prints every row once the station lets go.
TEST_F(ViewFixture, AReadHeldUpByAnotherStationsCommitGoesOnOnceItLetsGo)
{
    for (int i = 0; i < 300; ++i)
        add(owners, QString("o%1").arg(i, 3, 10, QChar('0')), 1);
    add(items, "pen", 1);
    for (FileManager* held : {&owners, &items}) {
        SCOPED_TRACE(held->fileName().toStdString());
        // Both files are opened before the other station takes its hold, and closed again at the
        // end of each pass of the loop so that the second starts like the first.
        ASSERT_TRUE(owners.openNow());
        ASSERT_TRUE(items.openNow());
        View::Join join;
        join.file = &items;
        join.key = ItemKey::KeyOwner;
        join.links = {{Owner::OwnerID, Item::ID}};
        join.firstOnly = true;
        ViewRowSource source(owners, OwnerKey::KeyName);
        source.view().addJoin(join);
        ProcessManager run(source);
        QStringList printed;
        run.setTakeRecord([&] {
            printed << owners.buffer().text(Owner::Name) + "/" + items.buffer().text(Item::Name);
        });
        QSignalSpy finished(&run, &ProcessManager::finished);
        OtherStation other(held->file().path());
        ASSERT_TRUE(other.holds());
        run.start();
        // Several ticks of the run's timer, well short of the wait.
        EXPECT_FALSE(WindowDriver::waitFor([&] { return finished.count() > 0; }, 600))
            << "gave up while the other station held the file";
        other.letGo();
        ASSERT_TRUE(WindowDriver::waitFor([&] { return finished.count() > 0; }));
        EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
                  ProcessManager::Outcome::Completed);
        ASSERT_EQ(printed.size(), 300);
        EXPECT_EQ(printed.first(), "o000/pen");
        EXPECT_EQ(printed.last(), "o299/pen");
        owners.close();
        items.close();
    }
}

// A hold that outlasts a transaction's wait fails the report, as any read
// that fails does, with the lock as its cause.
TEST_F(ViewFixture, AReadStillHeldAfterTheWaitFailsTheReport)
{
    add(owners, "ann");
    ASSERT_TRUE(owners.openNow());
    ViewRowSource source(owners, OwnerKey::KeyName);
    ProcessManager run(source);
    QSignalSpy finished(&run, &ProcessManager::finished);
    OtherStation other(owners.file().path());
    ASSERT_TRUE(other.holds());
    run.start();
    // The limit waitFor() uses here must be longer than the run's own wait for the lock, or the
    // test would stop before the run gives up.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished.count() > 0; }));
    other.letGo();
    // Lets events still queued be handled after the release, so a second finished signal would
    // show up in the count below.
    WindowDriver::settle();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().value<ProcessManager::Outcome>(),
              ProcessManager::Outcome::Failed);
    EXPECT_EQ(source.lastStatus().code(), ErrorCode::FileIsLocked);
    owners.close();
}
