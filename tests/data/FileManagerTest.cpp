/*
 * Drives the file managers against real files in the Data folder, from counted opens through
 * numbering, inserting, reading, releasing and the messages of a failed open. open() raises a
 * count, while useFile() or the first real operation opens the file on disk, so a test can
 * prepare, damage or replace the file beforehand and then watch what that first use does. Outcomes
 * are read from the message boxes recorded by the fixture, its count of fatal ends, and the rows
 * or bytes left on disk.
 */
#include "DataFixture.h"
#include "data/FileConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file that cannot be opened reads as empty, so comparing two results proves something only
// while the file exists.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(Dictionary, AThreadThatOpensNothingTouchesNoFile)
{
    DataFixture d;
    auto second = d.newThread();
    EXPECT_TRUE(d.dict(second.get()).isInitialised());
    EXPECT_EQ(d.dict(second.get()).file(FileId::Staff).openCount(), 0);
    // The second thread is torn down before the check, so closing a thread that used nothing must
    // not create the folder either.
    second.reset();
    EXPECT_FALSE(QDir("Data").exists());
    EXPECT_TRUE(d.boxes.shown().isEmpty());
}

TEST(Dictionary, FirstOpensCreateEveryFileEmptyUnderItsDiskName)
{
    DataFixture d;
    QDir().mkdir("Data");
    for (int i = 0; i < FileCount; ++i) {
        FileManager& fm = d.file(FileId(i));
        ASSERT_TRUE(fm.open());
        // The open above only counts; this call makes the missing file. The count() below then
        // finds the file already counted and adds no second open.
        ASSERT_TRUE(fm.useFile()) << labelOf(FileId(i)).toStdString();
        EXPECT_EQ(d.count(FileId(i)), 0);
    }
    // The names are spelled out because they follow no single pattern: one ends in .ems and one
    // lacks the dbo_ prefix.
    for (const char* name :
         {"dbo_userLevel.tps", "dbo_system.ems", "dbo_locations.tps", "dbo_printers.tps",
          "dbo_departments.tps", "dbo_buildings.tps", "dbo_user.tps", "dbo_computers.tps",
          "dbo_devices.tps", "dbo_toners.tps", "dbo_subdepartments.tps", "dbo_codes.tps",
          "Maintenance.tps", "dbo_staff.tps"})
        EXPECT_TRUE(QFileInfo::exists(QString("Data/") + name)) << name;
    EXPECT_TRUE(d.boxes.shown().isEmpty());
}

TEST(Dictionary, OpeningCodeOpensItsRelatedClosure)
{
    DataFixture d;
    ASSERT_TRUE(d.relations(FileId::Code).open());
    // The files reached from Code through the relations, Code included. Those outside the list
    // must keep a count of 0, so a relation that pulls in too much fails here as well.
    const FileId related[] = {FileId::Code,      FileId::MaintenanceFile, FileId::Devices,
                              FileId::Computers, FileId::Printers,        FileId::Toners,
                              FileId::Staff};
    for (int i = 0; i < FileCount; ++i) {
        const bool inClosure =
            std::find(std::begin(related), std::end(related), FileId(i)) != std::end(related);
        EXPECT_EQ(d.file(FileId(i)).openCount(), inClosure ? 1 : 0)
            << labelOf(FileId(i)).toStdString();
    }
    // Opening through the relations really opens the named file, while a related one is merely
    // counted.
    EXPECT_TRUE(d.file(FileId::Code).isOpen());
    EXPECT_FALSE(d.file(FileId::Staff).isOpen()); // counted now, opened at first use
    d.relations(FileId::Code).close();
    EXPECT_EQ(d.file(FileId::Staff).openCount(), 0);
    EXPECT_FALSE(d.file(FileId::Code).isOpen());
}

TEST(FileManager, NumbersNewRecordsAndReservesTheRowAtOnce)
{
    DataFixture d;
    using namespace dbo_cod;
    FileManager& codes = d.file(FileId::Code);
    ASSERT_TRUE(codes.open());
    // Priming writes a row at once instead of only filling the buffer, which is what keeps two
    // threads from getting the same number.
    ASSERT_TRUE(codes.primeRecord());
    EXPECT_EQ(codes.buffer().number(CodeID), 1);

    // Another program thread sees the reserved row, blank but for its id.
    auto other = d.newThread();
    FileManager& theirs = d.dict(other.get()).file(FileId::Code);
    EXPECT_TRUE(theirs.open());
    // A fetch takes its key value from the buffer, so the id is set there first.
    EXPECT_TRUE(theirs.buffer().setNumber(CodeID, 1));
    ASSERT_TRUE(theirs.fetch(KeyCodeID));
    EXPECT_EQ(theirs.buffer().text(Description), "");
    ASSERT_TRUE(theirs.primeRecord());
    EXPECT_EQ(theirs.buffer().number(CodeID), 2);

    codes.buffer().setText(Description, "first");
    ASSERT_TRUE(codes.insert());
    // The second thread's reserved row 2 is stored as 7, leaving ids 1 and 7. The next primed id
    // is therefore 8, not 2, and cancelling it removes that row, so two remain.
    EXPECT_TRUE(theirs.buffer().setNumber(CodeID, 7)); // ids are highest plus one, not gap fillers
    ASSERT_TRUE(theirs.insert());
    ASSERT_TRUE(codes.primeRecord());
    EXPECT_EQ(codes.buffer().number(CodeID), 8);
    ASSERT_TRUE(codes.cancelPrimed());
    EXPECT_EQ(d.count(FileId::Code), 2);
}

TEST(FileManager, RefusesACaseInsensitiveDuplicateAssetNumber)
{
    DataFixture d;
    using namespace dbo_comps;
    EXPECT_GT(d.add(FileId::Computers, [](Record& r) { r.setText(Comp_ID, "PC-001"); }), 0);
    // The fixture's add() returns -1 when the insert is refused. Only the case of the letters
    // differs, so the key must compare without regard to it.
    EXPECT_EQ(d.add(FileId::Computers, [](Record& r) { r.setText(Comp_ID, "pc-001"); }), -1);
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "Duplicate Key Error");
    EXPECT_EQ(d.boxes.shown()[0].text,
              "Adding this record creates a duplicate entry for the key: dbo_comps:KeyComp_ID");
    // The refused insert keeps its reserved row for the form to correct or cancel.
    ASSERT_TRUE(d.file(FileId::Computers).cancelPrimed());
    // One row is left only because the cancel took the reserved one away; until then the refused
    // record still holds its place.
    EXPECT_EQ(d.count(FileId::Computers), 1);
}

TEST(FileManager, BlankKeysAreLeftOutOfTheirOrderAndStringsAreCut)
{
    DataFixture d;
    using namespace dbo_comps;
    // The first record has a tag number and a bar code of 50 characters, more than its field can
    // hold. The second leaves both blank.
    d.add(FileId::Computers, [](Record& r) {
        r.setText(Comp_ID, "A");
        r.setText(Teg_Number, "T1");
        r.setText(Barcode, QString(50, 'b'));
    });
    d.add(FileId::Computers, [](Record& r) { r.setText(Comp_ID, "B"); });

    // Collects the asset numbers in the order of one key. The rows go into a Record of its own, so
    // the manager's buffer is left alone, and returning true asks for the next row.
    auto pass = [&](KeyRef key) {
        QStringList seen;
        ViewQuery q;
        q.key = key;
        Record row(layoutOf(FileId::Computers));
        EXPECT_TRUE(d.file(FileId::Computers).select(q, row, [&] {
            seen << row.text(Comp_ID);
            return true;
        }));
        return seen;
    };
    // Record B has no tag number, so a pass along that key misses it, while the pass along the id
    // key finds both.
    EXPECT_EQ(pass(KeyTegNumber), QStringList{"A"});
    EXPECT_EQ(pass(KeyComputerID), QStringList({"A", "B"}));

    FileManager& fm = d.file(FileId::Computers);
    EXPECT_TRUE(fm.buffer().setNumber(ComputerID, 1));
    ASSERT_TRUE(fm.fetch(KeyComputerID));
    // The 50 characters were cut to the 34 that the field holds, without the insert being refused.
    EXPECT_EQ(fm.buffer().text(Barcode), QString(34, 'b'));
}

TEST(FileManager, OpenFailuresEndTheProgramAndLeaveTheFileUntouched)
{
    struct Case
    {
        const char* what;
        QByteArray contents; // empty: a file of another layout
    } cases[] = {{"damaged", QByteArray("SQLite format 3") + QByteArray(2000, '\x07')},
                 {"not a data file", QByteArray("just some text\n")},
                 {"another layout", {}}};
    // Each case gets a new fixture, because the checks below expect exactly one fatal end and two
    // messages per case.
    for (const Case& c : cases) {
        DataFixture d;
        QDir().mkdir("Data");
        // The third case needs a readable database, so one is built here. Its layout table lists a
        // single field, which does not match the layout of Code.
        if (c.contents.isEmpty()) {
            sqlite3* db = nullptr;
            sqlite3_open("Data/dbo_codes.tps", &db);
            sqlite3_exec(db,
                         "CREATE TABLE layout(line INTEGER PRIMARY KEY, entry TEXT);"
                         "INSERT INTO layout(entry) VALUES ('FIELD|DBO_COD:CODEID|LONG|4|0');"
                         "CREATE TABLE records(x);",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            QFile f("Data/dbo_codes.tps");
            f.open(QIODevice::WriteOnly);
            f.write(c.contents);
        }
        // Taken before the first use, so that the comparison at the end catches a failed
        // conversion that altered the file.
        const QByteArray before = bytesOf("Data/dbo_codes.tps");
        FileManager& fm = d.file(FileId::Code);
        // Even a file that cannot be used is counted successfully; the failure appears at the
        // first use.
        EXPECT_TRUE(fm.open());
        EXPECT_FALSE(fm.useFile()) << c.what;
        EXPECT_EQ(d.fatalEnds, 1) << c.what;
        // The conversion says first why it cannot convert the file.
        ASSERT_EQ(d.boxes.shown().size(), 2) << c.what;
        EXPECT_EQ(d.boxes.shown()[0].title, "Conversion Error");
        EXPECT_EQ(d.boxes.shown()[1].title, "File Access Error");
        EXPECT_TRUE(d.boxes.shown()[1].text.startsWith(
            "File Data/dbo_codes.tps could not be opened.  Error: "));
        EXPECT_TRUE(d.boxes.shown()[1].text.endsWith("  Press OK to end this application"));
        EXPECT_EQ(bytesOf("Data/dbo_codes.tps"), before) << c.what;
    }
}

TEST(FileManager, AFolderThatCannotBeMadeIsAFatalCreationError)
{
    DataFixture d;
    // An ordinary file takes the name of the folder, so the folder cannot be made.
    QFile blocker("Data");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileManager& fm = d.file(FileId::Location);
    EXPECT_TRUE(fm.open());
    EXPECT_FALSE(fm.useFile());
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "File Creation Error");
    EXPECT_TRUE(d.boxes.shown()[0].text.startsWith("Error: (The folder"));
    EXPECT_EQ(d.fatalEnds, 1);
}

TEST(FileManager, InvalidKeysAreRebuiltAfterTheMessage)
{
    DataFixture d;
    using namespace dbo_loc;
    d.add(FileId::Location, [](Record& r) { r.setText(Location, "Hall"); });
    // add() opened the file once, so this single close brings the count to zero and the next open
    // tests the file afresh.
    d.file(FileId::Location).close();
    sqlite3* db = nullptr;
    sqlite3_open("Data/dbo_locations.tps", &db);
    // Dropping the index directly through SQLite leaves the records whole but one key missing.
    ASSERT_EQ(sqlite3_exec(db, "DROP INDEX \"KeyLocation\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    FileManager& fm = d.file(FileId::Location);
    EXPECT_TRUE(fm.open());
    ASSERT_TRUE(fm.useFile());
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "Invalid Key");
    EXPECT_EQ(d.boxes.shown()[0].text,
              "Data/dbo_locations.tps key file is invalid. Key must be rebuilt.");
    // The stored text is "Hall". Finding it as "HALL" shows that the rebuilt key works and still
    // ignores case.
    fm.buffer().setText(Location, "HALL");
    EXPECT_TRUE(fm.fetch(KeyLocation));
}

TEST(FileManager, WriteAccessDeniedFallsBackToReadOnly)
{
    DataFixture d;
    d.add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "Main"); });
    d.file(FileId::Buildings).close();
    // Another holder that lets others read but not write.
    DataFile holder(layoutOf(FileId::Buildings));
    ASSERT_TRUE(holder.open(OpenMode::ReadWrite | OpenMode::DenyWrite));

    FileManager& fm = d.file(FileId::Buildings);
    EXPECT_TRUE(fm.open());
    ASSERT_TRUE(fm.useFile()); // after the ten-second wait for the holder
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "Access Denied");
    EXPECT_EQ(d.boxes.shown()[0].text,
              "Could not get write access to Data/dbo_buildings.tps so trying read-only.");
    // The fallback gives up denying others along with writing, so it can share the file with the
    // holder.
    EXPECT_EQ(fm.file().openMode(), OpenMode::ReadOnly | OpenMode::DenyNone);
    EXPECT_EQ(d.count(FileId::Buildings), 1);
    EXPECT_EQ(d.fatalEnds, 0);
}

TEST(FileManager, AFileWithoutWritePermissionIsOpenedReadOnlyWithoutTheLockWait)
{
    DataFixture d;
    d.add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "Main"); });
    d.file(FileId::Buildings).close();
    const QString path = QFileInfo("Data/dbo_buildings.tps").absoluteFilePath();
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The child may run as another user, who needs read and execute rights on both folders to
    // reach the file but gets no right to write in them.
    for (const QString& folder : {d.folder.path(), d.folder.file("Data")})
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    // Permissions bind everybody but the superuser: the open runs as nobody.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed before the user, because once the superuser's rights are gone the
        // group could no longer be changed. A run by an ordinary user skips this, as the
        // permissions bind it already.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(10);
        FileManager& fm = d.file(FileId::Buildings);
        if (!fm.open() || !fm.useFile())
            _exit(1);
        if (d.boxes.shown().size() != 1 ||
            d.boxes.shown()[0].text !=
                "Could not get write access to Data/dbo_buildings.tps so trying read-only.")
            _exit(2);
        if (fm.file().openMode() != (OpenMode::ReadOnly | OpenMode::DenyNone))
            _exit(3);
        // No wait for a holder to let go was started: there is none.
        if (fm.file().recoverSeconds() != 0)
            _exit(4);
        // The child reports through its exit code, one number per failed check, since its test
        // results would not reach the parent. _exit also skips the destructors, so the fixture's
        // folder is not cleaned up from the child.
        _exit(d.count(FileId::Buildings) == 1 ? 0 : 5);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so that case must fail before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileManager, AnInsertWithoutPrimingIsNumberedToo)
{
    DataFixture d;
    FileManager& fm = d.file(FileId::Location);
    EXPECT_TRUE(fm.open());
    for (const char* name : {"North", "South"}) {
        // Clearing the buffer removes the id left by the previous insert, so the second record has
        // to be given its own number.
        fm.buffer().clear();
        fm.buffer().setText(dbo_loc::Location, name);
        ASSERT_TRUE(fm.insert());
    }
    EXPECT_EQ(fm.buffer().number(dbo_loc::Location_ID), 2);
}

TEST(FileManager, AReleasedFileStaysCountedAndRunsTheOpenTimeTestAgainAtItsNextUse)
{
    DataFixture d;
    ASSERT_GT(d.add(FileId::Code, [](Record& r) { r.setText(dbo_cod::Description, "one"); }), 0);
    FileManager& code = d.file(FileId::Code);
    int tests = 0;
    const auto test = openTimeTest(nullptr);
    // Set after the first opening, so the counter sees only later ones. The wrapper passes the
    // file on to the real test.
    code.setBeforeOpen([&](FileManager& f) {
        ++tests;
        test(f);
    });
    const int counted = code.openCount();
    code.release();
    EXPECT_FALSE(code.isOpen());
    EXPECT_EQ(code.openCount(), counted);
    // Replaced on disk meanwhile: the next use opens the new file.
    DataFile other(layoutOf(FileId::Code));
    other.setName(QStringLiteral("Data/other.tps"));
    ASSERT_TRUE(other.create());
    // The system call replaces an existing file, which QFile::rename refuses to do.
    ASSERT_EQ(::rename("Data/other.tps", "Data/dbo_codes.tps"), 0);
    // The file is still counted, so count() does not call open() and the query itself must reopen
    // it. The old file would give 1.
    EXPECT_EQ(d.count(FileId::Code), 0);
    EXPECT_EQ(tests, 1);
    EXPECT_TRUE(code.isOpen());
    code.release();
    // Closing a released file still takes one off its count, although nothing is open on disk.
    code.close();
    EXPECT_EQ(code.openCount(), counted - 1);
}
