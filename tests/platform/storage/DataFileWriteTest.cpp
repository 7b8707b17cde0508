/*
 * Checks what the driver writes and what it leaves alone: a put given the row as read names only
 * changed columns and refuses a row changed meanwhile, spent ids do not come back, and a failed
 * write keeps the file as it was. The fixture stores parts 1 and 2, and the tests compare against
 * rows read back by position. Helper classes work on the same file through SQLite itself: one logs
 * updated columns with triggers, one holds a read lock, one lowers the value length limit. Their
 * lifetimes matter, since the lock must end before the checks and the limit reaches only
 * connections opened after it is set.
 */
#include "TestFolder.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A small layout of its own, so the writes are tested apart from the program's files.
constexpr int PartFile = 101;

// The part file's fields and keys by position.
FieldRef fld(int index)
{
    return FieldRef::at(PartFile, index);
}
KeyRef key(int index)
{
    return KeyRef::at(PartFile, index);
}

// The disk name is a parameter so that a test can have a second file of the same layout, with the
// same field and key references.
FileLayout partLayout(const QString& diskName)
{
    FileLayout l;
    l.file = PartFile;
    l.label = "Part";
    l.prefix = "prt";
    l.diskName = diskName;
    l.fields = {{"PartID", FieldType::Long, 4, 0},
                {"Name", FieldType::String, 10, 0},
                {"Tag", FieldType::CString, 5, 0},
                {"Price", FieldType::Decimal, 4, 2},
                {"Flag", FieldType::Byte, 1, 0}};
    l.keys = {{"KeyPartID", {fld(0)}, KeyKind::Primary, {}},
              {"KeyName", {fld(1)}, KeyKind::Unique, "Name"},
              {"KeyTag", {fld(2), fld(4)}, KeyKind::Duplicates, {}}};
    l.blobs = QStringList{"Picture"};
    return l;
}

const FileLayout& parts()
{
    static const FileLayout l = partLayout("Data/parts.tps");
    return l;
}

// The columns each UPDATE named, as triggers on the stored file record them.
class SetColumns
{
public:
    explicit SetColumns(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 2000);
        // The log table and the triggers are stored in the file itself, so they also fire for
        // updates made through the driver's own connection.
        QByteArray sql = "CREATE TABLE setlog(col TEXT);";
        // UPDATE OF fires when a column is named in the SET list, even if its value stays the
        // same, so the log shows what was written and not what changed. The _fold_ columns hold
        // the text of Name and Tag folded for the keys.
        for (const char* col :
             {"PartID", "Name", "Tag", "Price", "Flag", "_fold_Name", "_fold_Tag", "Picture"})
            sql += QByteArray("CREATE TRIGGER log_") + col + " AFTER UPDATE OF \"" + col +
                   "\" ON records BEGIN INSERT INTO setlog VALUES ('" + col + "'); END;";
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    ~SetColumns() { sqlite3_close(m_db); }
    // The columns named since the last call, by name.
    QStringList take()
    {
        QStringList cols;
        sqlite3_stmt* stmt = nullptr;
        // SQLite compares bytes here, so capitals come before the underscore: Tag is listed ahead
        // of _fold_Name, and the expected lists follow that order.
        sqlite3_prepare_v2(m_db, "SELECT DISTINCT col FROM setlog ORDER BY col", -1, &stmt,
                           nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        // Emptying the log is what limits the next call to the updates made after this one.
        sqlite3_exec(m_db, "DELETE FROM setlog", nullptr, nullptr, nullptr);
        return cols;
    }

private:
    sqlite3* m_db = nullptr;
};

// As the folder is declared first, it is still there when the file's handle is destroyed.
struct WriteOverRowAsRead : ::testing::Test
{
    TestFolder folder;
    DataFile file{parts()};
    void SetUp() override
    {
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open());
        add(1, "Bolt", "b", 5);
        add(2, "Nut", "n", 7);
    }
    // Returns void because the ASSERT macros can only be used in such a function. Each row gets a
    // price of 1.50 and a blob.
    void add(int id, const QString& name, const QString& tag, int flag)
    {
        Record r(parts());
        ASSERT_TRUE(r.setNumber(fld(0), id));
        r.setText(fld(1), name);
        r.setText(fld(2), tag);
        ASSERT_TRUE(r.setDecimal(fld(3), Decimal(150, 2)));
        ASSERT_TRUE(r.setNumber(fld(4), flag));
        r.setBlob(0, "picture");
        ASSERT_TRUE(file.add(r));
    }
    // A row's position is its PartID, so the id is enough to fetch it, blob included. It returns a
    // record, so it can only EXPECT: after a failed fetch the caller goes on with what the record
    // holds.
    Record byId(qint64 id)
    {
        Record r(parts());
        EXPECT_TRUE(file.fetchPosition(r, id));
        return r;
    }
};

} // namespace

TEST_F(WriteOverRowAsRead, OnlyTheFieldsThatDifferAndTheirFoldedKeysAreWritten)
{
    struct Case
    {
        const char* what;
        std::function<void(Record&)> change;
        QStringList written;
    };
    // The cases run in turn on row 2, each starting from what the one before left. Text in a key
    // brings its folded column along, while the number Flag has none. With nothing changed an
    // UPDATE is still sent, naming PartID alone.
    const std::vector<Case> cases = {
        {"a field in no key",
         [](Record& r) { ASSERT_TRUE(r.setDecimal(fld(3), Decimal(999, 2))); },
         {"Price"}},
        {"a text key field", [](Record& r) { r.setText(fld(1), "Écrou"); }, {"Name", "_fold_Name"}},
        {"a number in a key", [](Record& r) { ASSERT_TRUE(r.setNumber(fld(4), 9)); }, {"Flag"}},
        {"two fields",
         [](Record& r) {
             r.setText(fld(2), "X");
             ASSERT_TRUE(r.setDecimal(fld(3), Decimal(1, 2)));
         },
         {"Price", "Tag", "_fold_Tag"}},
        {"nothing", [](Record&) {}, {"PartID"}},
    };
    SetColumns log(file.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record row = byId(2);
        // The copy must be taken before the change, as the put compares the two to find the fields
        // that differ.
        const Record asRead = row;
        c.change(row);
        // Without its blob the buffer has no picture to write, so Picture stays out of the UPDATE;
        // the stored one must survive, as checked below.
        row.forgetBlobs();
        log.take();
        ASSERT_TRUE(file.put(row, &asRead));
        EXPECT_EQ(log.take(), c.written);
        Record stored = byId(2);
        // Forgotten here too, so that the comparison is between records that both lack the blob.
        stored.forgetBlobs();
        EXPECT_TRUE(stored == row);
        EXPECT_EQ(byId(2).blob(0), "picture");
        // The keys find the row by what it now holds, without case.
        Record probe(parts());
        // With the name Écrou this looks for ÉCROU, so the folding has to cover letters beyond
        // ASCII.
        probe.setText(fld(1), row.text(fld(1)).toUpper());
        ASSERT_TRUE(file.fetch(probe, key(1)));
        EXPECT_EQ(probe.position(), 2);
        probe.setText(fld(2), row.text(fld(2)).toLower());
        // The key is made of tag and flag, so the probe needs both to find the row.
        ASSERT_TRUE(probe.setNumber(fld(4), row.number(fld(4))));
        ASSERT_TRUE(file.fetch(probe, key(2)));
        EXPECT_EQ(probe.position(), 2);
    }
    // Without the row as read, the buffer is written whole.
    Record row = byId(1);
    ASSERT_TRUE(row.setDecimal(fld(3), Decimal(1, 2)));
    // byId loaded the blob as well, so Picture is among the columns written.
    ASSERT_TRUE(file.put(row));
    EXPECT_EQ(log.take(), QStringList({"Flag", "Name", "PartID", "Picture", "Price", "Tag",
                                       "_fold_Name", "_fold_Tag"}));
}

TEST_F(WriteOverRowAsRead, ARowChangedInAFieldTheBufferKeepsIsNotWritten)
{
    Record row = byId(2);
    const Record asRead = row;
    ASSERT_TRUE(row.setDecimal(fld(3), Decimal(999, 2)));

    DataFile station(parts());
    ASSERT_TRUE(station.open());
    Record theirs(parts());
    ASSERT_TRUE(station.fetchPosition(theirs, 2));
    theirs.setText(fld(1), "Washer");
    ASSERT_TRUE(station.put(theirs));

    // The two stations changed different fields, Price here and Name there, and the put is still
    // refused. Nothing of it is stored: the price stays 1.50.
    EXPECT_EQ(file.put(row, &asRead).code(), ErrorCode::RecordChanged);
    const Record stored = byId(2);
    EXPECT_EQ(stored.text(fld(1)), "Washer");
    EXPECT_EQ(stored.decimal(fld(3)).toString(), "1.50");

    ASSERT_TRUE(station.erase(theirs));
    // A row that is gone is told apart from one that has changed.
    EXPECT_EQ(file.put(row, &asRead).code(), ErrorCode::RecordNotFound);
}

TEST_F(WriteOverRowAsRead, AnIdMovedOverTheRowAsReadIsNeverGivenAgain)
{
    Record row = byId(2);
    const Record asRead = row;
    ASSERT_TRUE(row.setNumber(fld(0), 7));
    ASSERT_TRUE(file.put(row, &asRead));
    // The position follows the id to 7.
    EXPECT_EQ(row.position(), 7);
    ASSERT_TRUE(file.erase(row));
    Record next(parts());
    next.setText(fld(1), "Next");
    ASSERT_TRUE(file.addNumbered(next));
    // Only row 1 is left, so counting on from the highest id present would give 2. The 7 was used
    // and stays spent.
    EXPECT_EQ(next.number(fld(0)), 8);
}

TEST_F(WriteOverRowAsRead, IdsOfRowsAnotherToolAddedAreNeverGivenAgainOnceGone)
{
    // Inserts through a connection of its own, so the driver has no part in giving these ids. The
    // folded name must be supplied by hand.
    const auto insertPlainly = [&](const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(file.path().toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 2000);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Tells which id comes next by adding a row and erasing it again, which spends that id but
    // leaves no row behind.
    const auto next = [&] {
        Record r(parts());
        EXPECT_TRUE(file.addNumbered(r));
        EXPECT_TRUE(file.erase(r));
        return r.number(fld(0));
    };
    insertPlainly("INSERT INTO records(PartID, Name, _fold_Name) VALUES (9, 'Nine', 'nine'), "
                  "(8, 'Eight', 'eight')");
    // Moved to a free id, the row leaves its old one given.
    Record moved = byId(9);
    const Record asRead = moved;
    ASSERT_TRUE(moved.setNumber(fld(0), 5));
    ASSERT_TRUE(file.put(moved, &asRead));
    // With 9 moved to 5, the highest id left is 8. The answer must be 10, as 9 was given before.
    EXPECT_EQ(next(), 10);
    // Erased, the row at the top leaves its id given.
    insertPlainly("INSERT INTO records(PartID, Name, _fold_Name) VALUES (30, 'Thirty', 'thirty')");
    Record top = byId(30);
    ASSERT_TRUE(file.erase(top));
    // Likewise 31, not 11: id 30 was seen when its row was erased.
    EXPECT_EQ(next(), 31);
}

TEST_F(WriteOverRowAsRead, PreparedWritesFollowTheFileIntoATransactionAndBack)
{
    // A file whose path sorts first is the transaction's main file, so this
    // one is attached under another schema name.
    const FileLayout firstLayout = partLayout("Data/a_first.tps");
    DataFile first(firstLayout);
    ASSERT_TRUE(first.create());
    ASSERT_TRUE(first.open());
    // Adds 1.00 to the price of a row found by its primary key, and writes it over the row as
    // read, so only Price is updated.
    const auto raise = [&](DataFile& f, qint64 id) {
        Record row(f.layout());
        ASSERT_TRUE(row.setNumber(fld(0), id));
        ASSERT_TRUE(f.fetch(row, key(0)));
        const Record asRead = row;
        ASSERT_TRUE(row.setDecimal(fld(3), row.decimal(fld(3)) + Decimal(100, 2)));
        ASSERT_TRUE(f.put(row, &asRead));
    };
    // Run once before the first transaction, so the statements have been used while the file stood
    // alone.
    raise(file, 1);
    for (int round = 0; round < 2; ++round) {
        // The transaction ends with each round, so the file is taken in and let go twice.
        Transaction tx;
        ASSERT_TRUE(tx.begin({&file, &first}, 2000));
        raise(file, 1);
        raise(file, 2);
        ASSERT_TRUE(tx.commit());
    }
    raise(file, 2);
    // Each row is raised three times, from 1.50 to 4.50: row 1 once before the rounds and twice in
    // them, row 2 twice in them and once after.
    EXPECT_EQ(byId(1).decimal(fld(3)).toString(), "4.50");
    EXPECT_EQ(byId(2).decimal(fld(3)).toString(), "4.50");
    qint64 none = -1;
    ASSERT_TRUE(first.recordCount(none));
    // Both files have a table called records, and SQLite looks in the main file first for a name
    // without a schema. An empty first file shows that no write went astray.
    EXPECT_EQ(none, 0);
}

TEST_F(WriteOverRowAsRead, APassOfNamedFieldsReadsOnlyThemAndIsNeverWrittenBack)
{
    ViewQuery q;
    q.key = key(1);
    // Blobs are asked for, but a pass with named fields leaves them unknown all the same.
    q.withBlobs = true;
    q.fields = {fld(3), fld(1)};
    // The record starts out full, with tag b and id 1. The empty tag and the zero id seen below
    // show that the pass clears what it does not read.
    Record row = byId(1);
    QStringList seen;
    ASSERT_TRUE(file.select(q, row, [&] {
        seen << row.text(fld(1)) + " " + row.decimal(fld(3)).toString() + " [" + row.text(fld(2)) +
                    "] " + QString::number(row.number(fld(0)));
        EXPECT_FALSE(row.blobKnown(0));
        EXPECT_EQ(row.position(), 0);
        return true;
    }));
    EXPECT_EQ(seen, QStringList({"Bolt 1.50 [] 0", "Nut 1.50 [] 0"}));
    // Most of this buffer was never read, so writing it back would blank the other fields. With
    // position 0 it stands for no row, and the put is refused.
    EXPECT_EQ(file.put(row).code(), ErrorCode::RecordNotAvailable);
    EXPECT_EQ(byId(2).text(fld(2)), "n");

    // One past the last field, as the positions run from 0 to 4.
    q.fields = {fld(5)};
    EXPECT_EQ(file.select(q, row, [] { return true; }).code(), ErrorCode::EntryNotFound);
}

namespace {

// Another station amid a read: its shared lock outlasts a write's wait to commit.
class StationReading
{
public:
    explicit StationReading(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        // A plain BEGIN takes no lock yet; the SELECT takes the shared one, and the open
        // transaction keeps it until the COMMIT.
        sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM records;", nullptr, nullptr, nullptr);
    }
    // A copy would close the same connection a second time.
    StationReading(const StationReading&) = delete;
    StationReading& operator=(const StationReading&) = delete;
    ~StationReading()
    {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// Every connection the process opens while it lives refuses a value longer
// than `bytes`, as every one does past SQLite's own limit.
class ValueLengthLimit
{
public:
    explicit ValueLengthLimit(int bytes)
    {
        // Set before the hook is registered, since the hook reads it at each open that follows.
        s_bytes = bytes;
        // SQLite calls a registered auto extension for each new connection. Connections already
        // open keep their old limit.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&limit));
    }
    ValueLengthLimit(const ValueLengthLimit&) = delete;
    ValueLengthLimit& operator=(const ValueLengthLimit&) = delete;
    ~ValueLengthLimit() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&limit)); }

private:
    // Has to be static to serve as a C callback, which is why the limit is a static member too and
    // holds for one object at a time.
    static int limit(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, s_bytes);
        return SQLITE_OK;
    }
    static inline int s_bytes = 0;
};

} // namespace

TEST_F(WriteOverRowAsRead, AWriteThatCannotCommitFailsAndLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<Status()> write;
    };
    // Each write is refused, so the cases can share one file and need no order.
    const std::vector<Case> cases = {
        {"add",
         [&] {
             Record r(parts());
             EXPECT_TRUE(r.setNumber(fld(0), 3));
             r.setText(fld(1), "Washer");
             return file.add(r);
         }},
        {"addNumbered",
         [&] {
             Record r(parts());
             r.setText(fld(1), "Washer");
             return file.addNumbered(r);
         }},
        {"put",
         [&] {
             Record r = byId(2);
             r.setText(fld(1), "Washer");
             return file.put(r);
         }},
        {"erase",
         [&] {
             Record r = byId(2);
             return file.erase(r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The reader lives only for this block, so its lock is gone before the checks that
            // follow. Reads still work beside it, which is why byId can fetch the row inside a
            // case.
            const StationReading reader(file.path());
            EXPECT_EQ(c.write().code(), ErrorCode::FileIsLocked);
        }
        // Nothing was kept half done: another station takes the file's
        // write lock at once and finds the rows as they were.
        DataFile station(parts());
        ASSERT_TRUE(station.open());
        Transaction tx;
        // With no time to wait, the begin fails at once if the failed write had left a lock
        // behind.
        EXPECT_TRUE(tx.begin({&station}, 0));
        tx.rollback();
        qint64 n = 0;
        ASSERT_TRUE(station.recordCount(n));
        EXPECT_EQ(n, 2);
        Record nut(parts());
        ASSERT_TRUE(station.fetchPosition(nut, 2));
        EXPECT_EQ(nut.text(fld(1)), "Nut");
    }
}

TEST_F(WriteOverRowAsRead, AValueLongerThanTheFileTakesIsRefusedRatherThanStoredEmpty)
{
    file.close();
    const ValueLengthLimit limit(4096);
    // Opened again only now, because the limit is given to a connection when it is opened.
    ASSERT_TRUE(file.open());
    // Twice the limit. SQLite refuses to bind such a value and leaves the parameter NULL, so a
    // refusal passed over would store the row with an empty blob.
    const QByteArray big(8192, 'x');

    Record fresh(parts());
    ASSERT_TRUE(fresh.setNumber(fld(0), 3));
    fresh.setText(fld(1), "Washer");
    fresh.setBlob(0, big);
    EXPECT_FALSE(file.add(fresh));
    Record numbered = fresh;
    // A name of its own, so that the unique key cannot be what refuses the row.
    numbered.setText(fld(1), "Spring");
    EXPECT_FALSE(file.addNumbered(numbered));
    Record row = byId(1);
    row.setBlob(0, big);
    EXPECT_FALSE(file.put(row));

    qint64 n = 0;
    ASSERT_TRUE(file.recordCount(n));
    EXPECT_EQ(n, 2);
    // The refused put left the old picture in place.
    EXPECT_EQ(byId(1).blob(0), "picture");
}
