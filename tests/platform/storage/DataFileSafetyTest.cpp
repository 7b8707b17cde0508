/*
 * Tests that a data file survives what other stations and sudden ends do to it, and that its text
 * keys compare without case. CommitSafety forks real processes: a writer is stopped halfway
 * through its commit by a file system layer put under SQLite, and two pipes carry the signal that
 * it stopped and the leave to go on. The parent meanwhile opens the same file as another station
 * would. FoldedKeys checks the key values stored in the file against FixedText's comparison in
 * memory, and changes the file directly through SQLite to see when open() asks for the keys to be
 * rebuilt.
 */
#include "TestFolder.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"
#include "platform/values/FixedText.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small layout of its own, its fields and keys by position.
constexpr int PartFile = 101;

// Fields and keys are named by position, so fld(0) is the ID and fld(1) the name throughout, and
// key() follows the same order.
FieldRef fld(int index)
{
    return FieldRef::at(PartFile, index);
}
KeyRef key(int index)
{
    return KeyRef::at(PartFile, index);
}

FileLayout partLayout()
{
    FileLayout l;
    l.file = PartFile;
    l.label = "Part";
    l.prefix = "prt";
    l.diskName = "Data/parts.tps";
    l.fields = {{"PartID", FieldType::Long, 4, 0}, {"Name", FieldType::String, 20, 0}};
    // Two unique keys let a test tell which one a refused record broke: position 0 for the ID, 1
    // for the name.
    l.keys = {{"KeyPartID", {fld(0)}, KeyKind::Primary, {}},
              {"KeyName", {fld(1)}, KeyKind::Unique, "Part Name"}};
    l.blobs = QStringList{"Drawing"};
    return l;
}

// One layout is built at the first call and kept for the life of the process, so the reference
// stays good for every caller.
const FileLayout& parts()
{
    static const FileLayout l = partLayout();
    return l;
}

// A file system layer for a forked writer: once armed, the write of the
// data file's first page (the header with the new page count, which SQLite
// writes first in a commit) tells the parent and stops there, so the commit
// is caught halfway, the file still shorter than its header says.
namespace pause {
sqlite3_vfs* real = nullptr;
// SQLite keeps the pointer it is given at registration, and open files keep theirs to the methods,
// so both have static storage.
sqlite3_vfs vfs;
sqlite3_io_methods methods;
int tellParent = -1;
int waitParent = -1;
// Stays false while the writer opens the file and adds its records, so that writes before the
// commit pass straight through.
bool armed = false;

// SQLite allocates this together with the room for the real file, which lies directly behind it.
// The sqlite3_file must be the first member, since SQLite hands back a pointer to that and of()
// casts it to the whole.
struct File
{
    sqlite3_file base;
    bool mainDb;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* of(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

// The real write is done before the pause, so the new header is in the file when the parent looks.
// The check for the main file is needed because a journal has a write at offset 0 too. The read
// blocks until the parent sends a byte or kills the process.
int xWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at)
{
    const int rc = of(f)->inner()->pMethods->xWrite(of(f)->inner(), data, n, at);
    if (armed && of(f)->mainDb && at == 0) {
        char c = 'p';
        (void)!write(tellParent, &c, 1);
        (void)!read(waitParent, &c, 1);
    }
    return rc;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out)
{
    File* p = of(f);
    // SQLite closes a file after a failed open only if its methods are set. Clearing them first
    // means a failure that leaves the inner file without methods is not closed.
    p->base.pMethods = nullptr;
    p->mainDb = flags & SQLITE_OPEN_MAIN_DB;
    const int rc = real->xOpen(real, name, p->inner(), flags, out);
    // Judged by the inner file's methods and not by rc: if they are set, the inner file needs its
    // close even after an error, and that is reached only through the wrapper's methods.
    if (p->inner()->pMethods) {
        const sqlite3_io_methods* m = p->inner()->pMethods;
        // Version 1 of the method table ends at xDeviceCharacteristics. SQLite then does not look
        // for shared memory or mapping methods, which have no wrapper here.
        methods.iVersion = 1;
        // The wrappers capture nothing, as they must to become plain function pointers; each finds
        // its real file through the argument. They only pass the call on, and xWrite alone does
        // more.
        methods.xClose = [](sqlite3_file* g) {
            return of(g)->inner()->pMethods->xClose(of(g)->inner());
        };
        methods.xRead = [](sqlite3_file* g, void* d, int k, sqlite3_int64 o) {
            return of(g)->inner()->pMethods->xRead(of(g)->inner(), d, k, o);
        };
        methods.xWrite = xWrite;
        methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 s) {
            return of(g)->inner()->pMethods->xTruncate(of(g)->inner(), s);
        };
        methods.xSync = [](sqlite3_file* g, int fl) {
            return of(g)->inner()->pMethods->xSync(of(g)->inner(), fl);
        };
        methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* s) {
            return of(g)->inner()->pMethods->xFileSize(of(g)->inner(), s);
        };
        methods.xLock = [](sqlite3_file* g, int l) {
            return of(g)->inner()->pMethods->xLock(of(g)->inner(), l);
        };
        methods.xUnlock = [](sqlite3_file* g, int l) {
            return of(g)->inner()->pMethods->xUnlock(of(g)->inner(), l);
        };
        methods.xCheckReservedLock = [](sqlite3_file* g, int* r) {
            return of(g)->inner()->pMethods->xCheckReservedLock(of(g)->inner(), r);
        };
        methods.xFileControl = [](sqlite3_file* g, int op, void* a) {
            return of(g)->inner()->pMethods->xFileControl(of(g)->inner(), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* g) {
            return of(g)->inner()->pMethods->xSectorSize(of(g)->inner());
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* g) {
            return of(g)->inner()->pMethods->xDeviceCharacteristics(of(g)->inner());
        };
        (void)m;
        p->base.pMethods = &methods;
    }
    return rc;
}

// Starts from a copy of the default layer, so whatever is not about opening files works as before.
// It is registered as the default, which is how a DataFile comes to use it without naming it. Only
// the forked writer calls this, and the parent keeps the normal layer.
void install(int tell, int wait)
{
    tellParent = tell;
    waitParent = wait;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "pause";
    // The size SQLite allocates for each file has to cover the wrapper and the real file behind
    // it.
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    sqlite3_vfs_register(&vfs, 1);
}
} // namespace pause

struct CommitSafety : ::testing::Test
{
    TestFolder folder;
    int toParent[2];
    int toChild[2];
    // Set in the parent by startPausedCommit(), and 0 in the child, as fork() returns it.
    pid_t writer = -1;

    // Leaves the file with one record, ID 1 and name "old". The DataFile ends with this function,
    // since an SQLite connection must not be carried over a fork; writer and parent each open the
    // file for themselves. The pipes are made here so that both sides inherit them.
    void SetUp() override
    {
        DataFile f(parts());
        ASSERT_TRUE(f.create());
        ASSERT_TRUE(f.open());
        Record r(parts());
        EXPECT_TRUE(r.setNumber(fld(0), 1));
        r.setText(fld(1), "old");
        ASSERT_TRUE(f.add(r));
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
    }

    // Forks a writer whose commit of a large growth stops after the header page.
    void startPausedCommit()
    {
        writer = fork();
        // The child leaves by _exit() on every path, so it runs none of the parent's teardown,
        // such as that of the test folder. The codes 1 to 4 say which step failed: open, begin,
        // add or commit.
        if (writer == 0) {
            pause::install(toParent[1], toChild[0]);
            DataFile f(parts());
            if (!f.open())
                _exit(1);
            Transaction tx;
            if (!tx.begin({&f}, 2000))
                _exit(2);
            Record r(parts());
            // 39 records with a blob of 64 KiB each add about 2.4 MiB. The file has to grow, so
            // the header written first already counts pages that are not there yet.
            for (int i = 2; i <= 40; ++i) {
                r.clear();
                EXPECT_TRUE(r.setNumber(fld(0), i));
                r.setText(fld(1), QString("new%1").arg(i));
                r.setBlob(0, QByteArray(64 * 1024, char('a' + i % 26)));
                if (!f.add(r))
                    _exit(3);
            }
            pause::armed = true;
            _exit(tx.commit() ? 0 : 4);
        }
        char c = 0;
        // Returns only once the writer has written its header page and waits, so the tests need no
        // delays to catch the commit halfway.
        ASSERT_EQ(read(toParent[0], &c, 1), 1);
    }

    // Opens the file anew and gives the status through the argument. The count stays -1 when the
    // open fails, which cannot be mistaken for an empty file.
    qint64 countAfterOpen(Status& opened)
    {
        DataFile f(parts());
        opened = f.open();
        qint64 n = -1;
        if (opened) {
            EXPECT_TRUE(f.recordCount(n));
        }
        return n;
    }
};

} // namespace

TEST_F(CommitSafety, AnOpenDuringAnotherStationsCommitWaitsInsteadOfCallingTheFileDamaged)
{
    startPausedCommit();
    Status during;
    countAfterOpen(during);
    EXPECT_EQ(during.code(), ErrorCode::FileIsLocked) << during.errorText().toStdString();

    (void)!write(toChild[1], "g", 1);
    // The byte just sent lets the commit run on. Waiting for the writer's end makes sure it is
    // complete before the file is opened again.
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    Status after;
    // The record from SetUp() and the writer's 39.
    EXPECT_EQ(countAfterOpen(after), 40);
    EXPECT_TRUE(after) << after.errorText().toStdString();
}

TEST_F(CommitSafety, AWriterKilledInItsCommitLeavesTheFileWithItsOldContent)
{
    startPausedCommit();
    // SIGKILL cannot be caught, so the writer gets no chance to roll back or to remove its
    // journal, much as with a power cut to the program.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_TRUE(QFile::exists("Data/parts.tps-journal")); // hot: SQLite rolls it back
    // The first open has to restore the old content from the journal; the second shows that the
    // restored file is sound by itself.
    for (int open = 0; open < 2; ++open) {
        Status s;
        EXPECT_EQ(countAfterOpen(s), 1);
        EXPECT_TRUE(s) << s.errorText().toStdString();
    }
}

TEST_F(CommitSafety, StationsLockTheFilesOfATransactionInOneOrder)
{
    FileLayout other = partLayout();
    other.diskName = "Data/others.tps";
    DataFile made(other);
    ASSERT_TRUE(made.create());
    // Each station names the two files in the opposite order, and holds them
    // at opposite addresses; neither may wait on the other. The wait to begin
    // is long so that a loaded machine only slows the stations down: two
    // stations waiting on each other still time out.
    const auto station = [&](bool reversed) {
        // The two stations swap the files, so one names parts first and the other names them last.
        // If begin() locked in the order given, each could hold one file and wait for the other.
        const FileLayout* mine = &parts();
        const FileLayout* theirs = &other;
        DataFile first(reversed ? *theirs : *mine);
        DataFile second(reversed ? *mine : *theirs);
        // The other station's commits hold a file for moments; an open
        // caught in one fails fast and is tried again.
        const auto opened = [](DataFile& f) {
            // Up to 500 tries with 10 ms between them, about five seconds, before the station
            // gives up.
            for (int tries = 0; tries < 500; ++tries) {
                if (f.open())
                    return true;
                usleep(10000);
            }
            return false;
        };
        if (!opened(first) || !opened(second))
            _exit(1);
        for (int i = 0; i < 150; ++i) {
            Transaction tx;
            if (!tx.begin({&first, &second}, 10000))
                _exit(2);
            Record a(first.layout()), b(second.layout());
            // The stations use separate ranges, 1000 to 1149 and 2000 to 2149, so no add is
            // refused as a duplicate. The names stay empty, which the unique name key has to admit
            // more than once.
            EXPECT_TRUE(a.setNumber(fld(0), 1000 * (reversed ? 2 : 1) + i));
            EXPECT_TRUE(b.setNumber(fld(0), 1000 * (reversed ? 2 : 1) + i));
            if (!first.add(a) || !second.add(b))
                _exit(3);
            Status s;
            // A commit may fail and leave the transaction active, and it is then tried again. If
            // the transaction has ended with the failure, the loop stops and the station exits
            // with 4.
            while (!(s = tx.commit()) && tx.isActive())
                usleep(1000);
            if (!s)
                _exit(4);
        }
        _exit(0);
    };
    pid_t stations[2];
    // station() ends in _exit(), so a child never gets back into this loop to fork again.
    for (int i = 0; i < 2; ++i)
        if ((stations[i] = fork()) == 0)
            station(i == 1);
    for (pid_t p : stations) {
        int status = 0;
        waitpid(p, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST_F(CommitSafety, AConstraintThatSQLiteCatchesNamesItsKey)
{
    DataFile f(parts());
    ASSERT_TRUE(f.open());
    Record r(parts());
    // ID 2 is free and only the case of the name differs from the stored "old", so the name key
    // alone is at fault. The second add turns this round, with a new name and the taken ID 1.
    EXPECT_TRUE(r.setNumber(fld(0), 2));
    r.setText(fld(1), "OLD");
    const Status byName = f.add(r);
    ASSERT_EQ(byName.code(), ErrorCode::DuplicateKey);
    EXPECT_EQ(f.violatedKey(byName), 1);
    EXPECT_TRUE(r.setNumber(fld(0), 1));
    r.setText(fld(1), "other");
    const Status byId = f.add(r);
    ASSERT_EQ(byId.code(), ErrorCode::DuplicateKey);
    EXPECT_EQ(f.violatedKey(byId), 0);
}

namespace {
struct FoldedKeys : ::testing::Test
{
    TestFolder folder;
    DataFile file{parts()};
    void SetUp() override
    {
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open());
    }
    Status add(int id, const QString& name)
    {
        Record r(parts());
        EXPECT_TRUE(r.setNumber(fld(0), id));
        r.setText(fld(1), name);
        return file.add(r);
    }
    // Only the name is set in the probe; the ID is read from it after a fetch by the name key has
    // succeeded. 0 means not found, as the tests number their records from 1.
    qint64 found(const QString& name)
    {
        Record probe(parts());
        probe.setText(fld(1), name);
        return file.fetch(probe, key(1)) ? probe.number(fld(0)) : 0;
    }
};
} // namespace

TEST_F(FoldedKeys, AccentedLettersCompareWithoutCaseInTheFileAsInMemory)
{
    ASSERT_TRUE(add(1, "café"));
    ASSERT_TRUE(add(2, "Ärger"));
    ASSERT_TRUE(add(3, "zebra"));
    ASSERT_TRUE(add(4, "Œuvre"));
    EXPECT_EQ(found("CAFÉ"), 1);
    EXPECT_EQ(found("ärger"), 2);
    EXPECT_EQ(found("œUVRE"), 4);
    EXPECT_EQ(add(5, "CAFÉ").code(), ErrorCode::DuplicateKey);

    ViewQuery byName;
    byName.key = key(1);
    QStringList stored;
    Record r(parts());
    ASSERT_TRUE(file.select(byName, r, [&] {
        stored << r.text(fld(1));
        return true;
    }));
    // The rows arrive in the order of the stored key. Sorting a copy with the comparison used in
    // memory must change nothing; no two names are equal, so the result is the same however the
    // sort treats ties.
    QStringList inMemory = stored;
    std::sort(inMemory.begin(), inMemory.end(), [](const QString& a, const QString& b) {
        return FixedText::compareNoCase(a, b) < 0;
    });
    EXPECT_EQ(stored, inMemory);

    // A pass that starts at a key value finds the same place.
    ViewQuery from = byName;
    from.start = ViewQuery::Start::AtOrAfter;
    // The start value is spelled in capitals, while the record has "café". The pass must begin at
    // that record, ID 1, and the callback's false ends it there with r still holding the row.
    from.startValues = {QString("CAFÉ")};
    from.limit = 1;
    ASSERT_TRUE(file.select(from, r, [] { return false; }));
    EXPECT_EQ(r.number(fld(0)), 1);
}

TEST_F(FoldedKeys, TheFileStaysReadableByThePlainSqliteTool)
{
    ASSERT_TRUE(add(1, "café"));
    file.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2("Data/parts.tps", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // This connection has none of the functions or collations a program may register on its own.
    // An index that depended on one could not be checked here, so "ok" shows that the keys need
    // nothing beyond plain SQLite.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    // The name column must still hold the text as it was typed; the folded form used for the key
    // is kept apart from it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Name FROM records", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
              "café");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(FoldedKeys, AFileMadeBeforeFoldedKeysHasThemRebuilt)
{
    ASSERT_TRUE(add(1, "café"));
    file.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("Data/parts.tps", &db), SQLITE_OK);
    // Takes the folded column away and puts the index on the name itself. The index goes first,
    // because SQLite refuses to drop a column that an index uses.
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP INDEX KeyName; ALTER TABLE records DROP COLUMN _fold_Name;"
                           "CREATE UNIQUE INDEX KeyName ON records(Name) WHERE (Name <> '')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The open reports the outdated keys instead of searching by them. buildKeys() is called
    // straight after that failure, and the file is closed and opened again to show that the
    // rebuilt keys last.
    EXPECT_EQ(file.open().code(), ErrorCode::InvalidKey);
    ASSERT_TRUE(file.buildKeys());
    file.close();
    ASSERT_TRUE(file.open());
    EXPECT_EQ(found("CAFÉ"), 1);
}

TEST_F(FoldedKeys, LettersThatFoldToSeveralMatchTheirSpelledOutForm)
{
    // The longer spelling is stored in some pairs and sought in others: "straße" must be found by
    // "STRASSE", and "GROSSE" by "große". Both sides therefore have to be folded, with "ß"
    // becoming "ss".
    const struct
    {
        const char* stored;
        const char* sought;
    } cases[] = {
        {"straße", "STRASSE"}, {"GROSSE", "große"}, {"Maẞ", "mass"},
        {"ﬁle", "FILE"},       {"ΣΟΦΟΣ", "σοφος"},  {"İstanbul", "i̇stanbul"},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ++id;
        // All the cases share one file, so each stored name must also differ from the earlier ones
        // once folded, or the unique key would refuse it.
        ASSERT_TRUE(add(id, QString::fromUtf8(c.stored)));
        EXPECT_EQ(found(QString::fromUtf8(c.sought)), id);
        EXPECT_TRUE(
            FixedText::equalNoCase(QString::fromUtf8(c.stored), QString::fromUtf8(c.sought)));
        // The key is unique: the spelled-out form is the same value.
        EXPECT_EQ(add(100 + id, QString::fromUtf8(c.sought)).code(), ErrorCode::DuplicateKey);
    }
    // Dotless ı is a letter of its own, not a case of "i" or "I".
    EXPECT_FALSE(FixedText::equalNoCase(QString::fromUtf8("ısık"), "isik"));
    EXPECT_FALSE(FixedText::equalNoCase(QString::fromUtf8("ısık"), "ISIK"));
}

TEST_F(FoldedKeys, AFileWhoseKeysWereFoldedOneLetterForOneHasThemRebuilt)
{
    ASSERT_TRUE(add(1, QString::fromUtf8("straße")));
    file.close();
    // As a build before full folding left it: "ß" kept in the folded text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("Data/parts.tps", &db), SQLITE_OK);
    // Only the folded text and the version number are changed, and the columns and index stay as
    // they are. The shape of the file therefore cannot give it away, and open() has to go by the
    // version number.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE records SET _fold_Name = 'straße'; PRAGMA user_version = 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(file.open().code(), ErrorCode::InvalidKey);
    ASSERT_TRUE(file.buildKeys());
    file.close();
    ASSERT_TRUE(file.open());
    EXPECT_EQ(found("STRASSE"), 1);
    // "Strasse" has to clash with "straße" after the rebuild, so the index was made from the new
    // folded text and not only the search value.
    EXPECT_EQ(add(2, "Strasse").code(), ErrorCode::DuplicateKey);
}

TEST(FieldWidths, TextIsCutOnACharacterBoundary)
{
    Record r(parts());
    const QString name = QString(19, 'a') + QString::fromUtf8("😀");
    r.setText(fld(1), name); // the emoji takes the 20th and a 21st unit
    EXPECT_EQ(r.text(fld(1)), QString(19, 'a'));
    // 18 letters and the two units of the emoji make exactly 20, the width of the field, so
    // nothing is cut.
    r.setText(fld(1), QString(18, 'a') + QString::fromUtf8("😀"));
    EXPECT_EQ(r.text(fld(1)), QString(18, 'a') + QString::fromUtf8("😀"));
}
