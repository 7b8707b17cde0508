/*
 * Checks how a View reads a primary file by key, filter and range, joins related files to it, and
 * divides the result into pages. The fixture builds three files of one shape in a test folder, and
 * add() fills them. rows() then reads a whole view page by page and turns each row into a string
 * of names that is compared with a list. Counts, sums and different page sizes are checked against
 * the same data, since they must agree with what is read.
 */
#include "platform/files/View.h"

#include "TestFolder.h"
#include "platform/files/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// Small files of one shape: an id, a name, a link to another id, a cost
// and a second link.
FileLayout makeLayout(const QString& label, const QString& disk)
{
    FileLayout l;
    l.label = label;
    l.prefix = label.left(3);
    l.diskName = disk;
    // The references below name fields and keys by position, so reordering these lists means
    // changing those constants too.
    l.fields = {{"ID", FieldType::Long, 4, 0},
                {"Name", FieldType::String, 10, 0},
                {"LinkID", FieldType::Long, 4, 0},
                {"Cost", FieldType::Decimal, 7, 2},
                {"OtherID", FieldType::Long, 4, 0}};
    l.keys = {{"KeyID", {FieldRef::at(NoFile, 0)}, KeyKind::Primary, {}},
              {"KeyName", {FieldRef::at(NoFile, 1)}, KeyKind::Duplicates, {}},
              {"KeyLink", {FieldRef::at(NoFile, 2)}, KeyKind::Duplicates, {}}};
    return l;
}

// The files are of no program file, so one set of references serves all three.
constexpr FieldRef Id = FieldRef::at(NoFile, 0);
constexpr FieldRef Name = FieldRef::at(NoFile, 1);
constexpr FieldRef Link = FieldRef::at(NoFile, 2);
constexpr FieldRef Cost = FieldRef::at(NoFile, 3);
constexpr FieldRef Other = FieldRef::at(NoFile, 4);
constexpr KeyRef KeyId = KeyRef::at(NoFile, 0);
constexpr KeyRef KeyName = KeyRef::at(NoFile, 1);
constexpr KeyRef KeyLink = KeyRef::at(NoFile, 2);

struct ViewTest : ::testing::Test
{
    // The order of the members matters: the reporter needs the boxes, and the file managers need
    // the layouts and the reporter. Destruction runs backwards, so the managers are gone before
    // the folder.
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    ErrorReporter reporter{boxes};
    FileLayout computerLayout = makeLayout("Computer", "Data/computers.tps");
    FileLayout staffLayout = makeLayout("Staff", "Data/staff.tps");
    FileLayout departmentLayout = makeLayout("Department", "Data/departments.tps");
    FileManager computers{computerLayout, reporter};
    FileManager staff{staffLayout, reporter};
    FileManager departments{departmentLayout, reporter};

    // Opens and closes the file around each insert, which lets tests expect an open count of zero
    // afterwards. The id comes from primeRecord() and is read from the buffer before the close.
    qint64 add(FileManager& fm, const QString& name, qint64 link = 0, const char* cost = "0")
    {
        EXPECT_TRUE(fm.openNow());
        EXPECT_TRUE(fm.primeRecord());
        fm.buffer().setText(Name, name);
        EXPECT_TRUE(fm.buffer().setNumber(Link, link));
        EXPECT_TRUE(fm.buffer().setValue(Cost, QString::fromLatin1(cost)));
        EXPECT_TRUE(fm.insert());
        const qint64 id = fm.buffer().number(Id);
        fm.close();
        return id;
    }

    // Staff members working at a computer (staff.LinkID = computer id).
    View::Join staffOf(View::Join::Kind kind, bool firstOnly = false)
    {
        View::Join j;
        j.file = &staff;
        // Related rows come in name order, so ann is before bob even when bob was added first.
        j.key = KeyName;
        // Each pair names a field of the record joined from and then the field of the joined file
        // that must equal it.
        j.links = {{Id, Link}};
        j.kind = kind;
        j.firstOnly = firstOnly;
        return j;
    }

    // Every row of the view as "primary/joined/...", read in pages of `pageRows`.
    static QStringList rows(View& view, int pageRows = 2)
    {
        QStringList out;
        EXPECT_TRUE(view.open());
        View::Page page;
        // The limit counts primary records, not rows, so all rows of one computer come on the same
        // page.
        page.limit = pageRows;
        for (;;) {
            std::vector<View::Row> got;
            View::PageEnd end;
            EXPECT_TRUE(view.read(page, got, &end));
            for (const View::Row& r : got) {
                QStringList names;
                for (const Record& rec : r.records)
                    names << rec.text(Name);
                out << names.join('/');
            }
            // Only a page with fewer primaries than asked for ends the pass, because an inner join
            // can leave a full page without rows. Four computers in pages of two take three reads,
            // with 2, 2 and 0 primaries. pageRows must be at least 1, as with 0 this test is never
            // true.
            if (end.primaries < pageRows)
                break;
            page = view.after(*end.last, false, pageRows);
        }
        view.close();
        return out;
    }
};

} // namespace

TEST_F(ViewTest, KeyOrderFileOrderAndAFilterSetAgain)
{
    add(computers, "cc", 1);
    add(computers, "aa", 2);
    add(computers, "bb", 1);
    add(computers, "dd", 2);
    View view(computers, KeyName);
    EXPECT_EQ(rows(view), (QStringList{"aa", "bb", "cc", "dd"}));
    // Without a key the rows come in file order, here the order in which they were added.
    view.setOrder(std::nullopt);
    EXPECT_EQ(rows(view), (QStringList{"cc", "aa", "bb", "dd"}));
    view.setOrder(KeyName);
    view.setFilter(Filter::equal(Link, 1));
    EXPECT_EQ(rows(view), (QStringList{"bb", "cc"}));
    view.setFilter(Filter::equal(Link, 2));
    EXPECT_EQ(rows(view), (QStringList{"aa", "dd"})) << "a filter can be replaced";
    // The empty filter removes the last one; otherwise the range would apply to aa and dd only,
    // and bb would not be found.
    view.setFilter({});
    view.setRange({QStringLiteral("bb")});
    EXPECT_EQ(rows(view), QStringList{"bb"});
}

TEST_F(ViewTest, JoinsGiveTheirRowsAndCountsMatchWhatIsRead)
{
    const qint64 pc1 = add(computers, "pc1");
    const qint64 pc2 = add(computers, "pc2");
    add(computers, "pc3");
    add(staff, "bob", pc1);
    add(staff, "ann", pc1);
    add(staff, "cat", pc2);
    add(staff, "nobody", 0); // a blank link joins no computer without staff

    using K = View::Join::Kind;
    struct Case
    {
        const char* name;
        K kind;
        bool firstOnly;
        QStringList expected;
    };
    const Case cases[] = {
        {"outer", K::Outer, false, {"pc1/ann", "pc1/bob", "pc2/cat", "pc3/"}},
        {"inner", K::Inner, false, {"pc1/ann", "pc1/bob", "pc2/cat"}},
        {"outer, first only", K::Outer, true, {"pc1/ann", "pc2/cat", "pc3/"}},
        {"inner, first only", K::Inner, true, {"pc1/ann", "pc2/cat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result may not depend on the page size. With one primary per page, pc1 still has to
        // bring both of its staff rows.
        for (int pageRows : {1, 2, 10}) {
            View view(computers, KeyName);
            view.addJoin(staffOf(c.kind, c.firstOnly));
            EXPECT_EQ(rows(view, pageRows), c.expected) << "pages of " << pageRows;
        }
        View view(computers, KeyName);
        view.addJoin(staffOf(c.kind, c.firstOnly));
        // rows() opens and closes the view itself; a direct call to count() needs it opened here.
        ASSERT_TRUE(view.open());
        qint64 n = -1;
        EXPECT_TRUE(view.count(n));
        EXPECT_EQ(n, c.expected.size());
        view.close();
    }
    // Each view gave up its opens on both files when it was closed.
    EXPECT_EQ(computers.openCount(), 0);
    EXPECT_EQ(staff.openCount(), 0);
}

TEST_F(ViewTest, AnInnerJoinPageWithoutRowsDoesNotEndThePass)
{
    for (int i = 0; i < 5; ++i)
        add(computers, QString("a%1").arg(i));
    const qint64 last = add(computers, "z");
    add(staff, "sam", last);
    View view(computers, KeyName);
    view.addJoin(staffOf(View::Join::Kind::Inner));
    // In pages of two, a0 with a1 and a2 with a3 give no rows at all, and the third page brings a4
    // and z with the only match. Stopping at the first empty page would lose it.
    EXPECT_EQ(rows(view, 2), QStringList{"z/sam"});
}

TEST_F(ViewTest, JoinsChainFromAJoinedRecord)
{
    const qint64 sales = add(departments, "sales");
    const qint64 pc = add(computers, "pc1");
    add(staff, "ann", pc);
    ASSERT_TRUE(staff.openNow());
    // The first record of the staff file has id 1, which is ann's. She is fetched and updated
    // because add() does not set OtherID.
    ASSERT_TRUE(staff.buffer().setNumber(Id, 1));
    ASSERT_TRUE(staff.fetch(KeyId));
    ASSERT_TRUE(staff.buffer().setNumber(Other, sales));
    ASSERT_TRUE(staff.update());
    staff.close();

    View view(computers, KeyName);
    view.addJoin(staffOf(View::Join::Kind::Outer, true));
    View::Join department;
    department.file = &departments;
    // Record 1 of the row is the staff member, as 0 is the primary, so the department is looked up
    // from the staff record's OtherID.
    department.from = 1;
    department.links = {{Other, Id}};
    view.addJoin(department);
    EXPECT_EQ(rows(view), QStringList{"pc1/ann/sales"});
}

TEST_F(ViewTest, DescendingPagesKeepRelatedRowsInReverse)
{
    const qint64 pc1 = add(computers, "pc1");
    add(computers, "pc2");
    add(staff, "ann", pc1);
    add(staff, "bob", pc1);
    View view(computers, KeyName);
    view.addJoin(staffOf(View::Join::Kind::Outer));
    ASSERT_TRUE(view.open());
    View::Page page;
    page.descending = true;
    std::vector<View::Row> got;
    ASSERT_TRUE(view.read(page, got));
    QStringList seen;
    for (const View::Row& r : got)
        seen << r.primary().text(Name) + "/" + r.records[1].text(Name);
    // Not only the computers but also the staff within pc1 are reversed, so the list is the exact
    // mirror of the ascending one.
    EXPECT_EQ(seen, (QStringList{"pc2/", "pc1/bob", "pc1/ann"}));
    view.close();
}

TEST_F(ViewTest, SumCountsEachRecordOnceAndLoadFillsTheBuffers)
{
    const qint64 pc1 = add(computers, "pc1", 0, "100.50");
    add(computers, "pc2", 0, "20.00");
    add(computers, "pc3", 0, "7.25");
    add(staff, "ann", pc1);
    add(staff, "bob", pc1);
    View view(computers, KeyName, Filter::compare(Cost, Filter::Op::Greater, "10"));
    view.addJoin(staffOf(View::Join::Kind::Outer));
    ASSERT_TRUE(view.open());
    Decimal total(0, 2);
    ASSERT_TRUE(view.sum(Cost, total));
    // The filter leaves out pc3 with 7.25, and 100.50 plus 20.00 gives 120.50. Adding pc1 once for
    // each of its rows would give 221.00.
    EXPECT_EQ(total.toString(), "120.50") << "pc1 has two rows but is counted once";

    std::vector<View::Row> got;
    ASSERT_TRUE(view.read({}, got));
    ASSERT_EQ(got.size(), 3u);
    // The rows are pc1 with ann, pc1 with bob, and pc2 without staff, so index 2 is the one whose
    // join is empty.
    view.load(got[2]);
    EXPECT_EQ(computers.buffer().text(Name), "pc2");
    EXPECT_EQ(staff.buffer().text(Name), "") << "an outer join without staff clears the buffer";
    view.close();
}

TEST_F(ViewTest, AFailedReadIsReportedNotAnEmptyView)
{
    add(computers, "pc1");
    // The layout has five fields, so there is no field 42. The view still opens, and the error
    // comes from reading and counting.
    View view(computers, KeyName, Filter::equal(FieldRef::at(NoFile, 42), 1));
    ASSERT_TRUE(view.open());
    std::vector<View::Row> got;
    const Status s = view.read({}, got);
    EXPECT_EQ(s.code(), ErrorCode::EntryNotFound);
    qint64 n = 0;
    EXPECT_FALSE(view.count(n));
    view.close();
}

// Reads the same view with one primary per page and with all four on one page, and expects the
// same rows in the same order.
TEST_F(ViewTest, APageReadsItsRelatedRecordsAsSingleRowsDo)
{
    // Linked by a text without regard to case, and by ids with repeats and blanks.
    add(computers, "pc1", 1);
    add(computers, "PC2", 2);
    add(computers, "pc3", 1);
    add(computers, "", 0);
    add(staff, "PC1");
    add(staff, "pc2");
    add(staff, "Pc1");
    View::Join byName;
    byName.file = &staff;
    // Both PC1 and Pc1 match pc1; ordering them by id puts PC1 first, as it was added first.
    byName.key = KeyId;
    byName.links = {{Name, Name}};
    View::Join byLink;
    byLink.file = &departments;
    // Ordering by name puts hr before sales for link 1, although sales was added first.
    byLink.key = KeyName;
    byLink.links = {{Link, Link}};
    byLink.fields = {Name};
    add(departments, "sales", 1);
    add(departments, "it", 2);
    add(departments, "hr", 1);
    for (bool firstOnly : {false, true}) {
        byName.firstOnly = byLink.firstOnly = firstOnly;
        QStringList single, paged;
        for (auto [pageRows, out] : {std::pair{1, &single}, std::pair{10, &paged}}) {
            View view(computers, KeyId);
            view.addJoin(byName);
            view.addJoin(byLink);
            *out = rows(view, pageRows);
        }
        EXPECT_EQ(paged, single) << "first only " << firstOnly;
        EXPECT_EQ(paged.first(), "pc1/PC1/hr") << "the first in key order";
        // The pc1 row has two staff and two departments, which makes 4 rows. PC2 gives 1, pc3
        // gives 2 through its departments alone, and the blank computer gives 1, so 8 in all. With
        // first only, each of the four computers gives one.
        EXPECT_EQ(paged.size(), firstOnly ? 4 : 8);
    }
}
