/*
 * Runs a SQLite-backed table driver against real files on disk: opening and refusing files,
 * reading by key, position and filter, values at the edge of their field, locks between instances
 * and processes, and transactions that commit or vanish. All tests but the one of a failing create
 * share a fixture that hands them a newly created, open item file. Rows go in mostly through
 * addItem, and namesInOrder turns a query into a list of names to compare. Where a test needs a
 * damaged, foreign or locked file, it works behind the driver with QFile, sqlite3 or a forked
 * process, and what matters is which handles are closed at that moment.
 */
#include "platform/storage/DataFile.h"

#include "TestFolder.h"
#include "platform/storage/Transaction.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small layout of its own, so the driver is tested apart from the program's files.
constexpr int ItemFile = 100;

// The item file's fields and keys by position.
FieldRef fld(int index)
{
    return FieldRef::at(ItemFile, index);
}
KeyRef key(int index)
{
    return KeyRef::at(ItemFile, index);
}

FileLayout itemLayout()
{
    // fld() and key() are positions in the two lists below, so a field or key put in anywhere but
    // at the end shifts what the tests refer to.
    FileLayout l;
    l.file = ItemFile;
    l.label = "Item";
    l.prefix = "itm";
    l.diskName = "Data/items.tps";
    // The widths set the limits tested below: Name holds 10 characters, Tag 4 and its terminator,
    // Price up to 99999.99, Flag 0 to 255.
    l.fields = {{"ItemID", FieldType::Long, 4, 0},
                {"Name", FieldType::String, 10, 0},
                {"Tag", FieldType::CString, 5, 0},
                {"Price", FieldType::Decimal, 4, 2},
                {"Flag", FieldType::Byte, 1, 0}};
    l.keys = {{"KeyItemID", {fld(0)}, KeyKind::Primary, {}},
              {"KeyName", {fld(1)}, KeyKind::Unique, "Name"},
              {"KeyTag", {fld(2), fld(4)}, KeyKind::Duplicates, {}}};
    l.blobs = QStringList{"Picture"};
    return l;
}

// Built on the first call and kept until the process ends, so each caller gets the same object.
const FileLayout& items()
{
    static const FileLayout l = itemLayout();
    return l;
}

// Returns the Status of the add instead of checking it, so a caller can expect a refusal such as
// DuplicateKey. Price is left unset, and flag must fit a byte.
Status addItem(DataFile& f, int id, const QString& name, const QString& tag = {}, int flag = 0)
{
    Record r(items());
    EXPECT_TRUE(r.setNumber(fld(0), id));
    r.setText(fld(1), name);
    r.setText(fld(2), tag);
    EXPECT_TRUE(r.setNumber(fld(4), flag));
    return f.add(r);
}

// Collects the Name of each row in the order of the pass. The pass fills r before each call of the
// lambda, and returning true asks for the next row.
QStringList namesInOrder(DataFile& f, ViewQuery q)
{
    QStringList names;
    Record r(items());
    EXPECT_TRUE(f.select(q, r, [&] {
        names << r.text(fld(1));
        return true;
    }));
    return names;
}

// The folder is declared before the file, so it is set up first and outlives the file's handle
// when the members are destroyed in reverse.
struct DriverTest : ::testing::Test
{
    TestFolder folder;
    DataFile file{items()};
    void SetUp() override
    {
        // create() leaves the file closed: had it opened it, the open() after it would answer
        // AlreadyOpen. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open());
    }
};

} // namespace

TEST_F(DriverTest, OpenErrorsTellWhatIsWrongWithTheFile)
{
    // Closed because the test opens it again further down, and an open on an open handle is itself
    // an error.
    file.close();
    DataFile other(items());

    other.setName("Data/missing");
    EXPECT_EQ(other.open().code(), ErrorCode::FileNotFound);
    // The name was set without a suffix and comes back with the default one.
    EXPECT_EQ(other.name(), "Data/missing.tps");

    QFile junk("Data/junk.tps");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The junk needs content, since SQLite takes a file of zero bytes for a valid empty database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    other.setName("Data/junk.tps");
    EXPECT_EQ(other.open().code(), ErrorCode::InvalidDataFile);

    // A truncated copy of a real file.
    ASSERT_TRUE(file.open());
    for (int i = 1; i <= 300; ++i)
        ASSERT_TRUE(addItem(file, i, QString("n%1").arg(i), "t"));
    file.close();
    QFile::copy("Data/items.tps", "Data/cut.tps");
    QFile cut("Data/cut.tps");
    // The first half keeps SQLite's header, so the file still looks like a database and only the
    // missing pages tell that it is cut.
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    other.setName("Data/cut.tps");
    EXPECT_EQ(other.open().code(), ErrorCode::InvalidDataFile);

    // A file of another layout is refused and left as it was.
    FileLayout changed = itemLayout();
    // Only the width of Name differs, 12 for 10; the field names and keys still match.
    changed.fields[1].width = 12;
    DataFile wider(changed);
    // The QFile lives inside the lambda, so it is closed again before the driver tries the file.
    const QByteArray before = [] {
        QFile f("Data/items.tps");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(wider.open().code(), ErrorCode::RecordMismatch);
    QFile after("Data/items.tps");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    EXPECT_TRUE(file.open());
    EXPECT_EQ(file.open().code(), ErrorCode::AlreadyOpen);
}

TEST_F(DriverTest, TheOpenTellsAFileWhosePagesDoNotMatchItsHeader)
{
    // Enough rows for keys of several levels.
    Transaction tx;
    ASSERT_TRUE(tx.begin({&file}, 2000));
    // 3001 is prime, so the multiplication visits each number from 1 to 3000 once, in scattered
    // order: 1 gives 1917, 2 gives 833, 3 gives 2750. The names stay unique, as KeyName demands,
    // yet do not arrive sorted.
    for (int i = 1; i <= 3000; ++i)
        ASSERT_TRUE(addItem(file, i, QString("n%1").arg(i * 7919 % 3001), "t"));
    ASSERT_TRUE(tx.commit());
    // Closed before QFile touches the file: on POSIX, closing any descriptor of a file drops the
    // locks the process holds on it.
    file.close();
    const QByteArray whole = [] {
        QFile f("Data/items.tps");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // SQLite keeps the page size big-endian in bytes 16 and 17 of the header: 0x10 0x00 is 4096.
    // The quint8 casts keep a byte above 127 from turning negative where char is signed.
    const int pageSize = (quint8(whole[16]) << 8) | quint8(whole[17]);
    // Writes the page count into header bytes 28 to 31, highest byte first: 300 pages become 00 00
    // 01 2C. The bytes are taken by value, so the original stays whole for the next case.
    const auto pagesSetTo = [](QByteArray bytes, quint32 pages) {
        for (int i = 0; i < 4; ++i)
            bytes[28 + i] = char(pages >> (24 - 8 * i));
        return bytes;
    };
    const quint32 pages = quint32(whole.size() / pageSize);
    // In the first case the header and the file size agree, so comparing the two is not enough to
    // catch it. In the other two they disagree by one page, once because the file grew and once
    // because the count shrank.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"the last page cut off, the page count set to match",
         pagesSetTo(whole.left(whole.size() - pageSize), pages - 1)},
        {"a page more than the header counts", whole + QByteArray(pageSize, '\0')},
        {"the page count one short of the pages", pagesSetTo(whole, pages - 1)},
    };
    DataFile other(items());
    other.setName("Data/damaged.tps");
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        QFile out("Data/damaged.tps");
        // The file must end where the case's bytes end: the third case is a page shorter than the
        // second, and a page left over would change what is tested.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(d.bytes);
        // QFile buffers its writes, so the close is what puts the bytes on disk before the open
        // reads them.
        out.close();
        EXPECT_EQ(other.open().code(), ErrorCode::InvalidDataFile);
        // A failed open does not prove that the handle is closed: with a key missing, open()
        // reports InvalidKey and stays open. The close keeps the next case from meeting
        // AlreadyOpen.
        other.close();
    }
    // The whole file opens, and so does the copy that the cases were made from.
    QFile out("Data/damaged.tps");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(whole);
    out.close();
    EXPECT_TRUE(other.open());
    EXPECT_TRUE(file.open());
}

// The driver refuses a field or key of another file rather than read the
// column that happens to have the same position.
TEST_F(DriverTest, AFieldOrKeyOfAnotherFileIsEntryNotFound)
{
    ASSERT_TRUE(addItem(file, 1, "one"));
    const FieldRef foreignField = FieldRef::at(ItemFile + 1, 1);
    const KeyRef foreignKey = KeyRef::at(ItemFile + 1, 1);
    Record r(items());
    ViewQuery q;
    q.filter = Filter::equal(foreignField, "one");
    EXPECT_EQ(file.select(q, r, [] { return true; }).code(), ErrorCode::EntryNotFound);
    // Starts afresh, or the foreign filter would cause the refusal and the key would go untested.
    q = ViewQuery();
    q.key = foreignKey;
    qint64 n = 0;
    EXPECT_EQ(file.count(q, n).code(), ErrorCode::EntryNotFound);
    EXPECT_EQ(file.fetch(r, foreignKey).code(), ErrorCode::EntryNotFound);
    Decimal total;
    EXPECT_EQ(file.sum(ViewQuery(), foreignField, total).code(), ErrorCode::EntryNotFound);
    // The right file but a wrong position: the keys run from 0 to 2.
    EXPECT_EQ(file.fetch(r, KeyRef::at(ItemFile, 3)).code(), ErrorCode::EntryNotFound)
        << "past the last key";
}

TEST_F(DriverTest, ValuesAreCutToTheirFieldAndNeverWrapped)
{
    Record r(items());
    // Text is cut silently, unlike numbers: 15 letters keep their first 10, and the 5 bytes of Tag
    // keep 4 characters and the terminator.
    r.setText(fld(1), "abcdefghijklmno");
    r.setText(fld(2), "123456789");
    EXPECT_EQ(r.text(fld(1)), "abcdefghij");
    EXPECT_EQ(r.text(fld(2)), "1234");
    // Wrapped into a byte, 256 would become 0 and -1 would become 255. Both are refused instead,
    // as is 2147483648 for the Long, one above its largest value.
    EXPECT_EQ(r.setNumber(fld(4), 256).code(), ErrorCode::ValueDoesNotFit);
    EXPECT_EQ(r.setNumber(fld(4), -1).code(), ErrorCode::ValueDoesNotFit);
    EXPECT_EQ(r.setNumber(fld(0), 1LL << 31).code(), ErrorCode::ValueDoesNotFit);
    EXPECT_EQ(r.setDecimal(fld(3), *Decimal::parse("100000.00", 2)).code(),
              ErrorCode::ValueDoesNotFit);
    EXPECT_TRUE(r.setDecimal(fld(3), *Decimal::parse("99999.99", 2)));
    // Three decimals go into a field of two only if nothing is lost: 1.005 would lose its 5, while
    // 1.500 is just 1.50.
    EXPECT_EQ(r.setDecimal(fld(3), *Decimal::parse("1.005", 3)).code(), ErrorCode::ValueDoesNotFit);
    EXPECT_TRUE(r.setDecimal(fld(3), *Decimal::parse("1.500", 3)));
    EXPECT_EQ(r.setValue("itm:Nope", 1).code(), ErrorCode::EntryNotFound);
    // A field can be named with or without its prefix and in any case; the text 12.5 is stored at
    // the field's two decimals.
    EXPECT_EQ(r.setValue("ITM:price", "12.5").code(), ErrorCode::NoError);
    EXPECT_EQ(r.decimal(fld(3)).toString(), "12.50");
    EXPECT_EQ(r.setValue("Price", "abc").code(), ErrorCode::ValueDoesNotFit);
    // The refused text left the earlier value in place.
    EXPECT_EQ(r.decimal(fld(3)).toString(), "12.50");

    EXPECT_TRUE(r.setNumber(fld(0), 1));
    ASSERT_TRUE(file.add(r));
    Record back(items());
    // The add gave r the position of its new row, so the row can be read back without a key.
    ASSERT_TRUE(file.fetchPosition(back, r.position()));
    EXPECT_EQ(back.text(fld(1)), "abcdefghij");
    EXPECT_EQ(back.decimal(fld(3)).toString(), "12.50");
}

TEST_F(DriverTest, KeysIgnoreCaseAndLeaveOutBlankRecords)
{
    ASSERT_TRUE(addItem(file, 1, "beta", "x", 1));
    ASSERT_TRUE(addItem(file, 2, "Alpha", "", 0)); // blank in KeyTag
    ASSERT_TRUE(addItem(file, 3, "gamma", "X", 0));
    // Clashes with Alpha, because the unique key ignores trailing spaces as well as case. The
    // refused row is not stored, which is why the file ends with five rows.
    EXPECT_EQ(addItem(file, 4, "ALPHA  ").code(), ErrorCode::DuplicateKey);
    ASSERT_TRUE(addItem(file, 5, "", "a")); // blank names do not clash in the unique key
    ASSERT_TRUE(addItem(file, 6, "", "a"));

    ViewQuery byName;
    byName.key = key(1);
    EXPECT_EQ(namesInOrder(file, byName), QStringList({"Alpha", "beta", "gamma"}));
    ViewQuery byTag;
    byTag.key = key(2);
    // Rows 5 and 6 share tag a and come first; then X and x count as one tag, and the flag puts
    // gamma (0) before beta (1). A zero flag alone does not leave a row out, as row 5 shows; Alpha
    // is blank in both parts.
    EXPECT_EQ(namesInOrder(file, byTag), QStringList({"", "", "gamma", "beta"}));
    ViewQuery fileOrder;
    // Without a key the pass also reaches the rows that a key leaves out.
    EXPECT_EQ(namesInOrder(file, fileOrder).size(), 5);

    Record probe(items());
    // fetch takes the key values from the record's own fields, then fills the same record with the
    // row found.
    probe.setText(fld(1), "ALPHA");
    ASSERT_TRUE(file.fetch(probe, key(1)));
    EXPECT_EQ(probe.number(fld(0)), 2);
}

TEST_F(DriverTest, PassesContinueByKeyPositionAndFilterByBoundValues)
{
    // Numbers are padded to three digits so that text order is number order, n001 to n050, with 25
    // odd and 25 even tags.
    for (int i = 1; i <= 50; ++i)
        ASSERT_TRUE(
            addItem(file, i, QString("n%1").arg(i, 3, 10, QChar('0')), i % 2 ? "odd" : "even"));
    // A quote, a percent sign and an underscore would break SQL put together as text, or act as
    // wildcards in a LIKE pattern.
    ASSERT_TRUE(addItem(file, 51, "it's 100%", "q'%_"));

    ViewQuery page;
    page.key = key(1);
    page.limit = 20;
    QStringList all;
    Record r(items());
    for (;;) {
        int got = 0;
        ASSERT_TRUE(file.select(page, r, [&] {
            all << r.text(fld(1));
            ++got;
            return true;
        }));
        // The 51 rows come as 20, 20 and 11, and the short pass ends the loop. Had the rows filled
        // the last pass exactly, one more, empty pass would end it.
        if (got < page.limit)
            break;
        // r still holds the last row of the pass. Its key value says where to go on, and its
        // position tells it apart from rows with an equal key value.
        page.start = ViewQuery::Start::After;
        page.startValues = {r.value(fld(1))};
        page.startPosition = r.position();
    }
    EXPECT_EQ(all.size(), 51);
    EXPECT_EQ(all.first(), "it's 100%");
    EXPECT_EQ(all.last(), "n050");

    ViewQuery jump;
    jump.key = key(1);
    jump.start = ViewQuery::Start::AtOrAfter;
    // No name equals N04, so the pass starts at the next one: without case, n039 sorts before it
    // and n040 after.
    jump.startValues = {"N04"};
    jump.limit = 1;
    EXPECT_EQ(namesInOrder(file, jump), QStringList{"n040"});

    // The wildcards must match only themselves: as a LIKE pattern, a bare % would find all 51
    // rows, not one. Negating odd leaves the 25 even rows and row 51, which makes 26.
    struct Case
    {
        Filter filter;
        int expected;
    } cases[] = {
        {Filter::equal(fld(2), "ODD"), 25},
        {Filter::compare(fld(1), Filter::Op::StartsWith, "n00"), 9},
        {Filter::compare(fld(1), Filter::Op::StartsWith, "it's 1"), 1},
        {Filter::compare(fld(2), Filter::Op::Contains, "%"), 1},
        {Filter::compare(fld(2), Filter::Op::Contains, "_"), 1},
        {Filter::equal(fld(2), "q'%_"), 1},
        {Filter::any({Filter::equal(fld(0), 1), Filter::equal(fld(0), 2)}), 2},
        {Filter::negate(Filter::equal(fld(2), "odd")), 26},
    };
    for (const Case& c : cases) {
        ViewQuery q;
        // Minus one can be no count, so a count that wrote nothing would show.
        q.filter = c.filter;
        qint64 n = -1;
        ASSERT_TRUE(file.count(q, n));
        EXPECT_EQ(n, c.expected);
    }

    // A text sought in a number field is refused, and the error names the field.
    ViewQuery letter;
    letter.key = key(2);
    letter.start = ViewQuery::Start::AtOrAfter;
    // Start values go to the parts of the key in order: odd to Tag, and E to Flag, a byte that
    // cannot hold it.
    letter.startValues = {"odd", "E"};
    const Status refused = file.select(letter, r, [] { return true; });
    EXPECT_EQ(refused.code(), ErrorCode::ValueDoesNotFit);
    EXPECT_EQ(refused.errorText(),
              "Value Does Not Fit Its Field (" + items().fieldName(fld(4)) + ")");
}

TEST_F(DriverTest, BlobsAreKeptWhenAListRowIsWrittenBack)
{
    Record r(items());
    EXPECT_TRUE(r.setNumber(fld(0), 1));
    r.setText(fld(1), "pic");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: two bytes and the seven letters make 9.
    r.setBlob(0, QByteArray("\x00\x01picture", 9));
    ASSERT_TRUE(file.add(r));

    ViewQuery list;
    Record row(items());
    // Returning false ends the pass after the first row. That still counts as success, and the row
    // stays in the record.
    ASSERT_TRUE(file.select(list, row, [] { return false; }));
    EXPECT_FALSE(row.blobKnown(0));
    row.setText(fld(1), "renamed");
    // The record does not know its blob, so the put must leave the stored one alone rather than
    // write an empty one over it.
    ASSERT_TRUE(file.put(row));

    Record back(items());
    ASSERT_TRUE(file.fetchPosition(back, r.position()));
    EXPECT_EQ(back.text(fld(1)), "renamed");
    EXPECT_EQ(back.blob(0), QByteArray("\x00\x01picture", 9));
}

TEST_F(DriverTest, MissingKeysAreReportedAndRebuilt)
{
    ASSERT_TRUE(addItem(file, 1, "a"));
    ASSERT_EQ(addItem(file, 2, "A").code(), ErrorCode::DuplicateKey);
    file.close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open("Data/items.tps", &db), SQLITE_OK);
        // The key is a SQLite index of the same name, so it can be removed behind the driver's
        // back.
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX \"KeyName\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The open reports the missing key yet leaves the file open, since buildKeys() needs an open
    // file to work on.
    Status s = file.open();
    EXPECT_EQ(s.code(), ErrorCode::InvalidKey);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.fullBuild());
    // Only the missing key is built; the others are reindexed.
    file.setFullBuild(false);
    ASSERT_TRUE(file.buildKeys());
    file.close();
    EXPECT_TRUE(file.open());
    // The rebuilt key is unique again: a is still held by row 1.
    EXPECT_EQ(addItem(file, 3, "a").code(), ErrorCode::DuplicateKey);
}

TEST_F(DriverTest, OpenModesHoldAcrossInstancesAndProcesses)
{
    file.close();
    // Instances in one process and in two are tried apart, because POSIX record locks do not
    // conflict within a process.
    ASSERT_TRUE(file.open(OpenMode::Exclusive));
    DataFile second(items());
    EXPECT_EQ(second.open(OpenMode::Shared).code(), ErrorCode::AccessDenied);
    EXPECT_EQ(second.open(OpenMode::ReadOnly | OpenMode::DenyNone).code(), ErrorCode::AccessDenied);
    file.close();

    // DenyWrite turns away another writer, here the Shared open, but lets a reader in.
    ASSERT_TRUE(file.open(OpenMode::ReadWrite | OpenMode::DenyWrite));
    EXPECT_EQ(second.open(OpenMode::Shared).code(), ErrorCode::AccessDenied);
    EXPECT_TRUE(second.open(OpenMode::ReadOnly | OpenMode::DenyNone));
    second.close();
    file.close();

    // Another process holding the file exclusively.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        DataFile mine(items());
        char c = mine.open(OpenMode::Exclusive) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // _exit runs no destructors and does not return into gtest, so the child neither tears
        // down the parent's fixture nor runs the tests that follow.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has answered, so the file is surely held when the next open is tried.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(second.open(OpenMode::Shared).code(), ErrorCode::AccessDenied);
    (void)!write(done[1], "x", 1);
    int status = 0;
    // The child's hold ends with its process, so the open after this must wait for the exit.
    waitpid(child, &status, 0);
    EXPECT_TRUE(second.open(OpenMode::Shared));
}

TEST_F(DriverTest, AnOpenNeverWaitsForAHolderItself)
{
    // The wait for a holder to let go belongs to the file managers, on a timer.
    file.close();
    DataFile holder(items());
    ASSERT_TRUE(holder.open(OpenMode::Exclusive));
    DataFile second(items());
    second.setRecoverSeconds(10);
    EXPECT_EQ(second.recoverSeconds(), 10);
    // The holder lives in this same thread and could not let go while open() waited.
    EXPECT_EQ(second.open().code(), ErrorCode::AccessDenied);
    holder.close();
    EXPECT_TRUE(second.open());
}

TEST_F(DriverTest, TwoProcessesSeeEachOthersCommittedRows)
{
    ASSERT_TRUE(addItem(file, 1, "mine"));
    // A failed check in the child never reaches the parent's gtest, so the exit code tells which
    // step failed: 1 the open, 2 the fetch, 3 the add.
    const pid_t child = fork();
    if (child == 0) {
        DataFile theirs(items());
        if (!theirs.open())
            _exit(1);
        Record r(items());
        r.setText(fld(1), "mine");
        if (!theirs.fetch(r, key(1)))
            _exit(2);
        _exit(addItem(theirs, 2, "theirs") ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ViewQuery q;
    q.key = key(1);
    // The handle was open before the child wrote, and it sees the new row without opening again.
    EXPECT_EQ(namesInOrder(file, q), QStringList({"mine", "theirs"}));
}

TEST_F(DriverTest, TransactionsOverSeveralFilesCommitOrRollBackTogether)
{
    // Only the disk name differs. The file number stays the same, so fld() serves both files.
    FileLayout otherLayout = itemLayout();
    otherLayout.diskName = "Data/others.tps";
    DataFile other(otherLayout);
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(other.open());

    {
        Transaction tx;
        ASSERT_TRUE(tx.begin({&file, &other}, 2000));
        ASSERT_TRUE(addItem(file, 1, "one"));
        Record r(otherLayout);
        EXPECT_TRUE(r.setNumber(fld(0), 1));
        r.setText(fld(1), "two");
        ASSERT_TRUE(other.add(r));
        // tx destroyed without commit
    }
    qint64 n1 = -1, n2 = -1;
    ASSERT_TRUE(file.recordCount(n1));
    ASSERT_TRUE(other.recordCount(n2));
    EXPECT_EQ(n1 + n2, 0);

    Transaction tx;
    ASSERT_TRUE(tx.begin({&file, &other}, 2000));
    // Id 1 can be added to both files again only because the rollback took away the first rows.
    ASSERT_TRUE(addItem(file, 1, "one"));
    Record r(otherLayout);
    EXPECT_TRUE(r.setNumber(fld(0), 1));
    ASSERT_TRUE(other.add(r));
    ASSERT_TRUE(tx.commit());
    ASSERT_TRUE(file.recordCount(n1));
    ASSERT_TRUE(other.recordCount(n2));
    EXPECT_EQ(n1 + n2, 2);
}

// Does without the fixture, whose SetUp would create the Data folder that this test needs to
// block.
TEST(DriverCreate, AnUnwritableFolderIsAFileSystemError)
{
    TestFolder folder;
    QFile blocker("Data");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    DataFile f(items());
    Status s = f.create();
    EXPECT_EQ(s.code(), ErrorCode::FileSystemError);
    EXPECT_FALSE(s.errorText().isEmpty());
}

TEST_F(DriverTest, AWriterThatDiesMidTransactionLeavesNothingBehind)
{
    FileLayout otherLayout = itemLayout();
    otherLayout.diskName = "Data/others.tps";
    DataFile other(otherLayout);
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(addItem(file, 1, "kept"));
    // Closed before the fork, since a SQLite connection must not be carried into a child process.
    file.close();

    const pid_t child = fork();
    if (child == 0) {
        DataFile a(items()), b(otherLayout);
        EXPECT_TRUE(a.open());
        EXPECT_TRUE(b.open());
        Transaction tx;
        if (!tx.begin({&a, &b}, 2000))
            _exit(1);
        for (int i = 2; i < 500; ++i)
            EXPECT_TRUE(addItem(a, i, QString("lost%1").arg(i)));
        Record r(otherLayout);
        EXPECT_TRUE(r.setNumber(fld(0), 1));
        EXPECT_TRUE(b.add(r));
        _exit(0); // dies without committing, its journal left behind
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The child skipped the destructor of its transaction, so nothing was rolled back there.
    // Undoing its 498 item rows and its row in the other file falls to these opens and the reads
    // after them.
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(other.open());
    qint64 n = -1;
    ASSERT_TRUE(file.recordCount(n));
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(other.recordCount(n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(addItem(file, 2, "after"));
}

TEST_F(DriverTest, PassesOfOneQueryMayNest)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(addItem(file, i, QString("n%1").arg(i)));
    ViewQuery q;
    q.key = key(1);
    Record outer(items()), inner(items());
    QStringList pairs;
    // The inner pass runs the same query while the outer one is halfway. If they shared one
    // cursor, the outer would lose its place; kept apart, 3 times 3 rows give 9 pairs.
    ASSERT_TRUE(file.select(q, outer, [&] {
        EXPECT_TRUE(file.select(q, inner, [&] {
            pairs << outer.text(fld(1)) + inner.text(fld(1));
            return true;
        }));
        return true;
    }));
    EXPECT_EQ(pairs.size(), 9);

    Record priced(items());
    EXPECT_TRUE(priced.setNumber(fld(0), 10));
    priced.setText(fld(1), "p");
    EXPECT_TRUE(priced.setDecimal(fld(3), *Decimal::parse("0.10", 2)));
    ASSERT_TRUE(file.add(priced));
    // The record is used again after the add, so it needs a new id and a new name to get past the
    // unique keys.
    EXPECT_TRUE(priced.setNumber(fld(0), 11));
    priced.setText(fld(1), "q");
    EXPECT_TRUE(priced.setDecimal(fld(3), *Decimal::parse("0.20", 2)));
    ASSERT_TRUE(file.add(priced));
    Decimal total;
    ASSERT_TRUE(file.sum(ViewQuery{}, fld(3), total));
    // Summed as decimals, 0.10 and 0.20 are exactly 0.30, which binary floating point would miss.
    // The three rows without a price add nothing.
    EXPECT_EQ(total.toString(), "0.30");
}
