#include "data/DataBackupCopy.h"

#include "ConversionFixture.h"
#include "DataFixture.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/SnapshotCopy.h"
#include "platform/storage/Transaction.h"
#include "support/OtherProcess.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataBackupCopy::Outcome runCopy(DataBackupCopy& copy, const QStringList& files)
{
    std::optional<DataBackupCopy::Outcome> outcome;
    const auto go = [&]() -> QCoro::Task<> { outcome = co_await copy.run(files); };
    auto task = go();
    EXPECT_TRUE(WindowDriver::waitFor([&] { return outcome.has_value(); }, 60000));
    return outcome.value_or(DataBackupCopy::Outcome{});
}

DataBackupCopy::Outcome copyFolder(DataBackupCopy::Mode mode, const QString& from,
                                   const QString& to, std::vector<int> released = {})
{
    DataBackupCopy copy(mode, from, to);
    copy.setReleased(std::move(released));
    return runCopy(copy, DataBackupCopy::scan(from));
}

// The descriptions of the Code rows of a data file, in id order, read
// without the program's managers; "!" and the reason when it does not open.
QStringList codesIn(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("!open")};
    }
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    const bool whole =
        sqlite3_step(check) == SQLITE_ROW &&
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) ==
            QLatin1String("ok");
    sqlite3_finalize(check);
    if (!whole)
        rows << QStringLiteral("!torn");
    DataFile file(layoutOf(FileId::Code));
    file.setName(path);
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone)) {
        sqlite3_close(db);
        return rows << QStringLiteral("!layout");
    }
    Record r(file.layout());
    (void)file.select(ViewQuery(), r, [&] {
        rows << r.text(dbo_cod::Description);
        return true;
    });
    file.close();
    sqlite3_close(db);
    return rows;
}

// Opens a data file as the next program would, which rolls back a commit
// that a killed writer left half done.
void settle(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool isWhole(const QString& path)
{
    return !codesIn(path).contains(QStringLiteral("!torn"));
}

QStringList usersIn(const QString& path)
{
    DataFile file(layoutOf(FileId::SystemUSer));
    file.setName(path);
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone))
        return {QStringLiteral("!layout")};
    QStringList rows;
    Record r(file.layout());
    (void)file.select(ViewQuery(), r, [&] {
        rows << r.text(dbo_usr::UserName);
        return true;
    });
    file.close();
    return rows;
}

// A plain sqlite3 connection of another process on a data file: idle, in a
// read transaction, or in a write transaction, until it is told to go on.
class ToolConnection
{
public:
    enum Hold { Idle, Reading, Writing };

    ToolConnection(const QString& path, Hold hold)
        : m_process([path, hold](OtherProcess& tool) {
              run(path, hold, tool);
              return 0;
          })
    {
    }
    // The tool's next line.
    QString reply() const { return m_process.heard(); }
    // Ends the transaction, reads the rows, adds one and reports
    // "<rows seen in the transaction> <rows after it>".
    QString goOn() const
    {
        m_process.goOn();
        return reply();
    }

private:
    static void run(const QString& path, Hold hold, const OtherProcess& tool)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 2000);
        const auto rows = [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &st, nullptr);
            const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            return n;
        };
        int during = rows();
        if (hold == Reading)
            sqlite3_exec(db, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr);
        if (hold == Writing)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        tool.ready(true);
        tool.waitToGoOn();
        if (hold == Reading)
            during = rows();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const int after = rows();
        sqlite3_exec(db,
                     "INSERT INTO records(Description, _fold_Description) VALUES ('tool', 'tool')",
                     nullptr, nullptr, nullptr);
        tool.tell(QByteArray::number(during) + ' ' + QByteArray::number(after));
        sqlite3_close(db);
    }

    OtherProcess m_process;
};

// Adds `rows` codes described "<text> <i>" to the codes of the current
// folder in one transaction: enough of them that a copy takes many slices.
void addManyCodes(int rows, const QString& text)
{
    DataFile codes(layoutOf(FileId::Code));
    ASSERT_TRUE(codes.open());
    Transaction tx;
    ASSERT_TRUE(tx.begin({&codes}, 2000));
    Record r(codes.layout());
    for (int i = 0; i < rows; ++i) {
        r.clear();
        r.setText(dbo_cod::Description, text.arg(i));
        ASSERT_TRUE(codes.addNumbered(r));
    }
    ASSERT_TRUE(tx.commit());
}

// A data folder with a few codes and users, a company file and a stray file.
struct BackupFixture : DataFixture
{
    BackupFixture()
    {
        addCodes({"first", "second"});
        add(FileId::SystemUSer, [](Record& r) { r.setText(dbo_usr::UserName, "admin"); });
        add(FileId::Config, [](Record& r) { r.setText(Con::CompanyName, "Company"); });
        thread.reset();
        thread = newThread();
        backupFolder = folder.file("Backup folder ë");
    }
    // Backs the data folder up, then adds a code and a user "later" that the
    // backup lacks, and lets the files go.
    void backUpThenAddLater()
    {
        ASSERT_TRUE(
            copyFolder(DataBackupCopy::Mode::Backup, dataFolder(), backupFolder).complete());
        addCodes({"later"});
        add(FileId::SystemUSer, [](Record& r) { r.setText(dbo_usr::UserName, "later"); });
        thread.reset();
    }
    void addCodes(std::initializer_list<const char*> descriptions)
    {
        for (const char* d : descriptions)
            add(FileId::Code, [&](Record& r) { r.setText(dbo_cod::Description, d); });
    }
    QString data(const QString& name) const { return QDir(folder.file("Data")).filePath(name); }
    QString backup(const QString& name) const { return QDir(backupFolder).filePath(name); }
    QString dataFolder() const { return folder.file("Data"); }
    QString backupFolder;
};

} // namespace

TEST(DataBackupCopy, TakesTheFilesWhoseFirstExtensionIsTps)
{
    const struct
    {
        const char* name;
        bool taken;
    } cases[] = {
        {"dbo_codes.tps", true},
        {"MAINTENANCE.TPS", true},
        {"a.tpsx", true},
        {"tpsfile", true},
        {"a.b.tps", false},
        {"dbo_system.ems", false},
        {"codes.tp", false},
        {".copy-dbo_codes.tps", false},
        {"dbo_codes.tps-journal", false},
        {"dbo_codes.tps-mj1A2B3C945", false},
        {"dbo_codes.tps.12-0.creating", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataBackupCopy::takesName(c.name), c.taken) << c.name;

    TestFolder folder;
    QDir here(folder.path());
    ASSERT_TRUE(here.mkpath("inner.tps"));
    for (const char* name : {"b.tps", "a.TPS", "a.b.tps", "x.ems"}) {
        QFile f(here.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(DataBackupCopy::scan(folder.path()),
              QStringList({here.filePath("a.TPS"), here.filePath("b.tps")}));
}

TEST(DataBackupCopy, BackupAndRestoreCarryTheDataFilesButNeverTheCompanyFile)
{
    BackupFixture d;
    auto out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
    EXPECT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    EXPECT_EQ(out.copied.size(), out.listed);
    EXPECT_EQ(codesIn(d.backup("dbo_codes.tps")), QStringList({"first", "second"}));
    EXPECT_TRUE(SnapshotCopy::checkDataFile(d.backup("dbo_user.tps")));
    EXPECT_FALSE(QFileInfo::exists(d.backup("dbo_system.ems")));

    // Later work in the Data folder, then a second backup over the first.
    d.addCodes({"third"});
    out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
    EXPECT_TRUE(out.complete());
    EXPECT_EQ(codesIn(d.backup("dbo_codes.tps")), QStringList({"first", "second", "third"}));
    EXPECT_TRUE(QDir(d.backupFolder).entryList({".copy-*"}, QDir::Hidden | QDir::Files).isEmpty());

    // The backup is put back over later changes; the company file stays.
    d.addCodes({"fourth"});
    d.thread.reset();
    out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    EXPECT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), QStringList({"first", "second", "third"}));
    EXPECT_TRUE(QFileInfo::exists(d.data("dbo_system.ems")));

    // A backup folder inside Data: the scan does not enter it afterwards.
    const int listed = int(DataBackupCopy::scan(d.dataFolder()).size());
    out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.data("inside backup"));
    EXPECT_TRUE(out.complete());
    EXPECT_EQ(DataBackupCopy::scan(d.dataFolder()).size(), listed);
    EXPECT_EQ(codesIn(d.data("inside backup/dbo_codes.tps")),
              QStringList({"first", "second", "third"}));

    // The Data folder as its own backup or restore folder changes nothing.
    for (auto mode : {DataBackupCopy::Mode::Backup, DataBackupCopy::Mode::Restore}) {
        out = copyFolder(mode, d.dataFolder(), d.dataFolder());
        EXPECT_TRUE(out.complete());
        EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), QStringList({"first", "second", "third"}));
    }
}

TEST(DataBackupCopy, AFileThatCannotBeWrittenIsNamedAndTheOthersAreCopied)
{
    BackupFixture d;
    // A folder stands where the copy of the codes file would go.
    ASSERT_TRUE(QDir().mkpath(d.backup("dbo_codes.tps") + "/inside"));
    const auto out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
    EXPECT_FALSE(out.complete());
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_TRUE(out.failed[0].contains("dbo_codes.tps")) << out.failed[0].toStdString();
    EXPECT_EQ(out.copied.size(), out.listed - 1);
    EXPECT_TRUE(QFileInfo(d.backup("dbo_codes.tps")).isDir());

    // A copy that a program of the backup folder holds open is not replaced under it.
    ASSERT_TRUE(QDir(d.backup("dbo_codes.tps")).removeRecursively());
    ASSERT_TRUE(
        copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder).complete());
    {
        DataFile there(layoutOf(FileId::Code));
        there.setName(d.backup("dbo_codes.tps"));
        ASSERT_TRUE(there.open());
        d.addCodes({"later"});
        const auto held = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
        ASSERT_EQ(held.failed.size(), 1);
        EXPECT_TRUE(held.failed[0].contains("dbo_codes.tps: The file is open at a station"))
            << held.failed[0].toStdString();
    }
    EXPECT_EQ(codesIn(d.backup("dbo_codes.tps")), QStringList({"first", "second"}));

    // A backup folder that cannot be made: every file is reported.
    QFile blocker(d.folder.file("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto none =
        copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.folder.file("plain/sub"));
    EXPECT_EQ(none.failed.size(), none.listed);
    EXPECT_TRUE(none.copied.isEmpty());
}

TEST(DataBackupCopy, ARestoreReplacesNothingWhileAFileIsOpenOrNotADataFile)
{
    BackupFixture d;
    ASSERT_TRUE(
        copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder).complete());
    d.addCodes({"later"});
    const QStringList later = codesIn(d.data("dbo_codes.tps"));

    // A window of this process holds the codes open.
    ASSERT_TRUE(d.relations(FileId::Code).open());
    auto out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    EXPECT_EQ(out.heldByThreads, std::vector<int>{d.thread->number()});
    EXPECT_TRUE(out.copied.isEmpty());
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), later);

    // A thread that is released (the frame) has its files closed, and reads
    // the restored file at its next use.
    out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder(),
                     {d.thread->number()});
    EXPECT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    EXPECT_EQ(d.count(FileId::Code), 2);
    d.addCodes({"after"});
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), QStringList({"first", "second", "after"}));
    d.thread.reset();

    // Another station holds the codes open.
    OtherProcess station(OtherProcess::holding(layoutOf(FileId::Code), OpenMode::Shared));
    ASSERT_TRUE(station.isReady());
    const QStringList before = codesIn(d.data("dbo_codes.tps"));
    out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    station.goOn();
    EXPECT_EQ(station.wait(), 0);
    ASSERT_EQ(out.heldElsewhere.size(), 1);
    EXPECT_TRUE(out.heldElsewhere[0].endsWith("dbo_codes.tps"));
    EXPECT_TRUE(out.copied.isEmpty());
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), before);
    EXPECT_TRUE(QDir(d.dataFolder()).entryList({".copy-*"}, QDir::Hidden | QDir::Files).isEmpty());

    // A file of the restore folder that is not a data file.
    QFile stray(d.backup("notes.tps"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("some notes, not records");
    stray.close();
    out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    EXPECT_EQ(out.notDataFiles, QStringList{d.backup("notes.tps")});
    EXPECT_TRUE(out.copied.isEmpty());
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), before);
    EXPECT_FALSE(QFileInfo::exists(d.data("notes.tps")));
}

TEST(DataBackupCopy, ARestoreKilledBetweenTwoFilesLeavesEveryFileWhole)
{
    BackupFixture d;
    ASSERT_NO_FATAL_FAILURE(d.backUpThenAddLater());
    const QStringList files = DataBackupCopy::scan(d.backupFolder);
    ASSERT_GE(files.size(), 2);

    OtherProcess restore([&](OtherProcess&) {
        DataBackupCopy copy(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
        // Killed right after the codes took their place, before the users.
        copy.onReplaced = [&](const QString& path) {
            if (path.endsWith("dbo_codes.tps"))
                ::kill(::getpid(), SIGKILL);
        };
        runCopy(copy, files);
        return 0;
    });
    ASSERT_EQ(restore.wait(), -SIGKILL);
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SnapshotCopy::checkDataFile(d.data(name)));
        EXPECT_TRUE(isWhole(d.data(name)));
    }
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), QStringList({"first", "second"}));
    EXPECT_EQ(usersIn(d.data("dbo_user.tps")), QStringList({"admin", "later"}));
}

TEST(DataBackupCopy, ARestoreWritesIntoTheLiveFileAndWaitsForAToolsTransaction)
{
    const struct
    {
        ToolConnection::Hold hold;
        bool restored;
    } cases[] = {
        {ToolConnection::Idle, true},
        {ToolConnection::Reading, false},
        {ToolConnection::Writing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.hold));
        BackupFixture d;
        ASSERT_NO_FATAL_FAILURE(d.backUpThenAddLater());
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(d.data("dbo_codes.tps")).constData(), &before), 0);

        ToolConnection tool(d.data("dbo_codes.tps"), c.hold);
        ASSERT_EQ(tool.reply(), "ready");
        const auto out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
        if (c.restored) {
            EXPECT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
        } else {
            // Refused with the file named, and no file restored.
            EXPECT_EQ(out.heldElsewhere, QStringList{d.data("dbo_codes.tps")});
            EXPECT_TRUE(out.copied.isEmpty());
            EXPECT_EQ(usersIn(d.data("dbo_user.tps")), QStringList({"admin", "later"}));
        }
        // The tool's connection stays on the file, and its read sees what the file holds.
        const QStringList seen = tool.goOn().split(' ');
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[1], c.restored ? "2" : "3");
        struct stat after;
        ASSERT_EQ(::stat(QFile::encodeName(d.data("dbo_codes.tps")).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        // Its write went to the file the program reads.
        const QStringList rows = codesIn(d.data("dbo_codes.tps"));
        EXPECT_EQ(rows, c.restored ? QStringList({"first", "second", "tool"})
                                   : QStringList({"first", "second", "later", "tool"}));
    }
}

TEST(DataBackupCopy, ARestoreKilledAtAnyMomentLeavesEachFileOldOrRestored)
{
    BackupFixture d;
    // Enough rows that the copy takes many slices and a long commit.
    addManyCodes(20000, "backed up %1");
    d.thread.reset();
    ASSERT_TRUE(
        copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder).complete());
    const QStringList restored = codesIn(d.backup("dbo_codes.tps"));
    const QString live = d.data("dbo_codes.tps");
    const auto addRow = [](const QString& text) {
        DataFile codes(layoutOf(FileId::Code));
        ASSERT_TRUE(codes.open());
        Record r(codes.layout());
        r.setText(dbo_cod::Description, text);
        ASSERT_TRUE(codes.addNumbered(r));
    };
    // A restore in a process of its own.
    const auto restore = [&](OtherProcess&) {
        DataBackupCopy copy(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
        runCopy(copy, DataBackupCopy::scan(d.backupFolder));
        return 0;
    };
    // How long a whole restore takes here; the kills fall across that time.
    addRow("before the first restore");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(OtherProcess(restore).wait(), 0);
    const qint64 span = std::max<qint64>(timer.elapsed(), 20);
    ASSERT_EQ(codesIn(live), restored);

    constexpr int Rounds = 12;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        addRow(QString("round %1").arg(round));
        const QStringList before = codesIn(live);
        OtherProcess child(restore);
        ::usleep(useconds_t(span * 1000 * round / Rounds));
        child.kill();
        // The next program to open the file rolls back what the kill cut off.
        settle(live);
        const QStringList after = codesIn(live);
        ASSERT_FALSE(after.contains("!torn"));
        ASSERT_TRUE(after == before || after == restored) << after.size() << " rows";
        settle(d.data("dbo_user.tps"));
        EXPECT_TRUE(isWhole(d.data("dbo_user.tps")));
    }
}

TEST(DataBackupCopy, ABackupWhileAnotherStationWritesHoldsWholeTransactionsOnly)
{
    constexpr int Batch = 10;
    constexpr int Records = 1000;
    BackupFixture d;
    d.thread.reset();
    addManyCodes(60000, "bulk %1 padding");
    OtherProcess writer([](OtherProcess& station) {
        DataFile codes(layoutOf(FileId::Code));
        if (!codes.open())
            return 2;
        station.waitToGoOn();
        const pid_t test = getppid();
        Record r(codes.layout());
        for (int t = 0; t < Records / Batch; ++t) {
            Transaction tx;
            // A writer whose test has ended stops too.
            while (!tx.begin({&codes}, 2000))
                if (getppid() != test)
                    return 4;
            for (int i = 0; i < Batch; ++i) {
                r.clear();
                r.setText(dbo_cod::Code, "W");
                r.setText(dbo_cod::Description, QString("written %1").arg(t));
                if (!codes.addNumbered(r))
                    return 3;
            }
            while (!tx.commit())
                if (!tx.isActive() || getppid() != test)
                    return 5;
        }
        return 0;
    });
    writer.goOn();
    int backups = 0;
    bool writing = true;
    while (writing) {
        writing = writer.running();
        const auto out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
        ASSERT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
        const QStringList rows = codesIn(d.backup("dbo_codes.tps"));
        ASSERT_FALSE(rows.contains("!torn"));
        ASSERT_FALSE(rows.contains("!layout"));
        const auto written = rows.filter(QRegularExpression("^written ")).size();
        EXPECT_EQ(written % Batch, 0) << "backup " << backups;
        ++backups;
    }
    EXPECT_GE(backups, 2);
    EXPECT_EQ(writer.wait(), 0) << "the writer wrote every record";
}

TEST(DataBackupCopyLayouts, ARestoredFileOfAnOlderLayoutIsConvertedAtItsNextUse)
{
    BackupFixture d;
    // The backup folder holds the codes in the first layout the file had.
    const FileLayout& old = layoutVersion(FileId::Code, 1);
    ASSERT_TRUE(QDir().mkpath(d.backupFolder));
    ASSERT_TRUE(QFile::rename(d.data("dbo_codes.tps"), d.folder.file("current.tps")));
    ConversionFixture::write(old, 3);
    ASSERT_TRUE(QFile::rename(d.data("dbo_codes.tps"), d.backup("dbo_codes.tps")));
    ASSERT_TRUE(QFile::rename(d.folder.file("current.tps"), d.data("dbo_codes.tps")));

    // The frame's thread holds the codes open; they are released for the restore.
    ASSERT_TRUE(d.relations(FileId::Code).open());
    ASSERT_EQ(d.count(FileId::Code), 2);
    const auto out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder(),
                                {d.thread->number()});
    ASSERT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    d.boxes.clear();
    EXPECT_EQ(d.count(FileId::Code), 3);
    ASSERT_FALSE(d.boxes.shown().isEmpty());
    EXPECT_TRUE(d.boxes.shown().last().text.endsWith("Records converted: 3"))
        << d.boxes.shown().last().text.toStdString();
    EXPECT_EQ(d.fatalEnds, 0);
}

TEST(DataBackupCopyLayouts, ARestoreTakesBackEveryDataFileOfItsFolder)
{
    // Each file by its disk name, also the one named without its extension.
    BackupFixture d;
    for (int id = 0; id < FileCount; ++id)
        ASSERT_TRUE(d.relations(FileId(id)).open()) << id;
    d.thread.reset();
    auto out = copyFolder(DataBackupCopy::Mode::Backup, d.dataFolder(), d.backupFolder);
    ASSERT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(d.backup("dbo_departments.tps")));
    out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    EXPECT_TRUE(out.foreignLayouts.isEmpty()) << out.foreignLayouts.join('\n').toStdString();
    EXPECT_TRUE(out.complete()) << out.failed.join('\n').toStdString();
    EXPECT_EQ(out.copied.size(), out.listed);
}

TEST(DataBackupCopyLayouts, ARestoreRefusesAFileWhoseLayoutNoFileOfItsNameHas)
{
    BackupFixture d;
    d.add(FileId::Devices, [](Record& r) { r.setText(dbo_dev::Description, "router"); });
    d.thread.reset();
    d.thread = d.newThread();
    ASSERT_NO_FATAL_FAILURE(d.backUpThenAddLater());
    const QStringList codes = codesIn(d.data("dbo_codes.tps"));

    // The devices under the codes' name, and the codes under a name that is
    // no data file's; a conversion's numbered copy of the codes is theirs.
    ASSERT_TRUE(QFile::copy(d.backup("dbo_codes.tps"), d.backup("dbo_codes$1.tps")));
    ASSERT_TRUE(QFile::copy(d.backup("dbo_codes.tps"), d.backup("extra.tps")));
    ASSERT_TRUE(QFile::remove(d.backup("dbo_codes.tps")));
    ASSERT_TRUE(QFile::copy(d.backup("dbo_devices.tps"), d.backup("dbo_codes.tps")));

    const auto out = copyFolder(DataBackupCopy::Mode::Restore, d.backupFolder, d.dataFolder());
    EXPECT_EQ(out.foreignLayouts, QStringList({d.backup("dbo_codes.tps"), d.backup("extra.tps")}));
    EXPECT_TRUE(out.notDataFiles.isEmpty());
    EXPECT_TRUE(out.copied.isEmpty());
    EXPECT_EQ(codesIn(d.data("dbo_codes.tps")), codes);
    EXPECT_EQ(usersIn(d.data("dbo_user.tps")), QStringList({"admin", "later"}));
    EXPECT_FALSE(QFileInfo::exists(d.data("dbo_codes$1.tps")));
}
