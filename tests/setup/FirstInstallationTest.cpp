/*
 * Runs FirstInstallation in temporary folders and checks both the outcome it returns and what it
 * leaves on disk. Each test prepares a folder state (nothing there, existing users, a damaged
 * file, a blocked path), runs the setup, then usually reads the data files back through rowsOf, or
 * checks the folder or raw bytes directly. The relative path Data resolves inside the TestFolder
 * made last, so that object has to exist before the setup or any DataFile is used.
 */
#include "setup/FirstInstallation.h"

#include "TestFolder.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Outcome = FirstInstallation::Outcome;

// Every row of a file in file order, as "field|field|..." texts.
QStringList rowsOf(FileId id, std::initializer_list<FieldRef> fields)
{
    // Reading through a thread and file managers of its own means the rows come from the stored
    // file, not from buffers the setup filled.
    ScriptedMessageBoxes boxes;
    ProgramThread thread(boxes, ThreadDictionary::make);
    FileManager& file = ThreadDictionary::of(thread).file(id);
    // A failed open or select is reported as a test failure, so an empty list from a passing call
    // means a file that really has no rows.
    EXPECT_TRUE(file.openNow());
    QStringList rows;
    Record row(file.layout());
    // One record is refilled for each row, so its values are turned into text inside the callback.
    EXPECT_TRUE(file.select(ViewQuery(), row, [&] {
        QStringList values;
        for (FieldRef f : fields)
            values << row.value(f).toString();
        rows << values.join(QLatin1Char('|'));
        return true;
    }));
    file.close();
    return rows;
}

} // namespace

TEST(FirstInstallation, AFreshFolderGetsItsFirstUserWithEveryRightAndTheControlCodes)
{
    TestFolder folder;
    FirstInstallation setup(QStringLiteral("Admin"), QStringLiteral("s3cret Pass"));
    ASSERT_EQ(setup.run(), Outcome::Created);
    EXPECT_FALSE(setup.message().contains(QStringLiteral("s3cret")));

    EXPECT_EQ(rowsOf(FileId::SystemUSer, {dbo_usr::UserID, dbo_usr::UserName, dbo_usr::Password}),
              QStringList{QStringLiteral("1|Admin|s3cret Pass")});
    // The leading 1 is the user number that ties this row to the user above; the other seven are
    // the rights.
    EXPECT_EQ(rowsOf(FileId::SystemLevels,
                     {dbo_usr_lvl::UserID, dbo_usr_lvl::Printers, dbo_usr_lvl::Computers,
                      dbo_usr_lvl::Servers, dbo_usr_lvl::Devices, dbo_usr_lvl::ControlCodes,
                      dbo_usr_lvl::Staff, dbo_usr_lvl::AddUsers}),
              QStringList{QStringLiteral("1|1|1|1|1|1|1|1")});
    const QStringList codes =
        rowsOf(FileId::Code, {dbo_cod::CodeID, dbo_cod::Code, dbo_cod::CodeType,
                              dbo_cod::Description, dbo_cod::TotalAmount});
    // Two CMP rows, one PRN row and eight DVC rows make 11. The check is an ASSERT because the
    // next lines index into the list.
    ASSERT_EQ(codes.size(), 11);
    EXPECT_EQ(codes[0], QStringLiteral("1|CMP|PC|Computers|0.00"));
    EXPECT_EQ(codes[1], QStringLiteral("2|CMP|SRV|Servers|0.00"));
    // The bars on both sides make the filter match whole fields, and the row's position does not
    // matter.
    EXPECT_EQ(codes.filter(QStringLiteral("|PRN|PRN|")).size(), 1);
    for (const char* type : {"CRT", "LRT", "MCE", "KYB", "DSL", "RTR", "PHN", "MBL"})
        EXPECT_EQ(codes.filter(QStringLiteral("|DVC|%1|").arg(QLatin1String(type))).size(), 1)
            << type;
    // The first start asks for the company details itself.
    EXPECT_TRUE(rowsOf(FileId::Config, {Con::SystemConfigID}).isEmpty());
}

TEST(FirstInstallation, AFolderWithUsersOrAnUnreadableUserFileIsLeftAsItIs)
{
    TestFolder folder;
    ASSERT_EQ(FirstInstallation(QStringLiteral("first"), QStringLiteral("one")).run(),
              Outcome::Created);
    // Different credentials make an overwritten or added user show up in the rows below.
    FirstInstallation again(QStringLiteral("second"), QStringLiteral("two"));
    EXPECT_EQ(again.run(), Outcome::UsersExist);
    EXPECT_EQ(rowsOf(FileId::SystemUSer, {dbo_usr::UserName, dbo_usr::Password}),
              QStringList{QStringLiteral("first|one")});
    // Still 11, not 22: the refused run added no second set of codes.
    EXPECT_EQ(rowsOf(FileId::Code, {dbo_cod::CodeID}).size(), 11);

    TestFolder damaged;
    // Opening a QFile for writing does not create missing folders, so Data has to be made first.
    QDir().mkpath(QStringLiteral("Data"));
    QFile file(damaged.file(QStringLiteral("Data/dbo_user.tps")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a data file at all, but somebody's users");
    file.close();
    EXPECT_EQ(FirstInstallation(QStringLiteral("x"), QStringLiteral("y")).run(),
              Outcome::UnreadableUsers);
    // Comparing the bytes shows that the file was neither replaced nor added to.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a data file at all, but somebody's users"));
}

TEST(FirstInstallation, AUserFileThatOpensButCannotBeCountedIsNotTakenForEmpty)
{
    TestFolder folder;
    QDir().mkpath(QStringLiteral("Data"));
    DataFile users(layoutOf(FileId::SystemUSer));
    ASSERT_TRUE(users.create());
    // The layout still matches, but there are no rows to count.
    sqlite3* db = nullptr;
    // The data file is an SQLite database, so the table can be dropped directly, without going
    // through DataFile.
    ASSERT_EQ(sqlite3_open(users.path().toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE records;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(FirstInstallation(QStringLiteral("x"), QStringLiteral("y")).run(),
              Outcome::UnreadableUsers);
}

TEST(FirstInstallation, RefusesWhatCannotBeAUserOrAFolder)
{
    struct Case
    {
        const char* name;
        const char* password;
    };
    // Each case breaks one rule and pairs the bad value with an acceptable one. The two long texts
    // have 21 characters each.
    for (const Case c :
         {Case{"", "pw"}, Case{"  ", "pw"}, Case{"admin", ""}, Case{"admin", "   "},
          Case{"a-name-of-21-letters!", "pw"}, Case{"admin", "a-password-of-21-chrs"}}) {
        TestFolder folder;
        EXPECT_EQ(
            FirstInstallation(QString::fromLatin1(c.name), QString::fromLatin1(c.password)).run(),
            Outcome::InvalidUser)
            << c.name << "/" << c.password;
        // The user is checked before anything is written, so not even the folder appears.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Data")));
    }

    TestFolder folder;
    // A plain file already named Data stops a folder of that name from being made.
    QFile blocker(folder.file(QStringLiteral("Data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FirstInstallation setup(QStringLiteral("admin"), QStringLiteral("pw"));
    EXPECT_EQ(setup.run(), Outcome::CannotWrite);
    EXPECT_TRUE(setup.message().contains(QStringLiteral("cannot be written")));
}

// A setup that fails half-way (here every new code row is refused) writes no
// user and no rights, removes the files it made, and can be run again.
TEST(FirstInstallation, AFailureLeavesTheFolderAsItWasAndSetupCanRunAgain)
{
    TestFolder folder;
    {
        // The code file exists before the setup runs, so the clean-up has to tell files it found
        // from files it made.
        DataFile code(layoutOf(FileId::Code));
        ASSERT_TRUE(code.create());
    }
    const QString codePath = DataFile(layoutOf(FileId::Code)).path();
    // A failed ASSERT leaves only this lambda, not the test around it.
    const auto sql = [&](const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(codePath.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Inserts, and updates that leave Code blank, still pass. The refusal therefore works only
    // while a new row receives its code through an update; codes written by a plain insert would
    // get past it.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON records WHEN NEW.Code <> '' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    FirstInstallation failing(QStringLiteral("Admin"), QStringLiteral("pw"));
    EXPECT_EQ(failing.run(), Outcome::CannotWrite);
    EXPECT_TRUE(failing.message().contains(QStringLiteral("nothing was set up")));
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Setup);
    // Only the file that was there beforehand remains, and the next check shows it holds no
    // half-written row.
    EXPECT_EQ(QDir(QStringLiteral("Data")).entryList(QDir::Files), QStringList{"dbo_codes.tps"});
    EXPECT_TRUE(rowsOf(FileId::Code, {dbo_cod::CodeID}).isEmpty());

    sql("DROP TRIGGER refuse");
    ASSERT_EQ(FirstInstallation(QStringLiteral("Admin"), QStringLiteral("pw")).run(),
              Outcome::Created);
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Ready);
    // Numbering starts at 1 again and the codes below are 11, so the failed run left nothing
    // behind.
    EXPECT_EQ(rowsOf(FileId::SystemUSer, {dbo_usr::UserID, dbo_usr::UserName}),
              QStringList{QStringLiteral("1|Admin")});
    EXPECT_EQ(rowsOf(FileId::SystemLevels, {dbo_usr_lvl::UserID}), QStringList{"1"});
    EXPECT_EQ(rowsOf(FileId::Code, {dbo_cod::CodeID}).size(), 11);
}

// The run command asks for the setup whenever the user file has no users,
// not only when there is no Data folder.
TEST(FirstInstallation, NeededWithoutAUserFileOrWithAnEmptyOne)
{
    TestFolder folder;
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Setup);
    QDir().mkpath(QStringLiteral("Data"));
    {
        DataFile users(layoutOf(FileId::SystemUSer));
        ASSERT_TRUE(users.create());
    }
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Setup);
    ASSERT_EQ(FirstInstallation(QStringLiteral("a"), QStringLiteral("b")).run(), Outcome::Created);
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Ready);

    // Overwriting a working user file shows that damage is reported as Unreadable, not as a folder
    // that needs setting up.
    QFile damaged(DataFile(layoutOf(FileId::SystemUSer)).path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("garbage");
    damaged.close();
    EXPECT_EQ(FirstInstallation::need(), FirstInstallation::Need::Unreadable);
}
