/*
 * Drives the backup window through its own controls and checks the messages it ends with, the
 * files it leaves and which open windows stop a restore. The fixture writes two small data files,
 * then each test opens the window on a program thread and works it from outside. One window serves
 * both directions: its check box turns a backup into a restore, and copy() presses whichever
 * button belongs to the mode. Messages gather in the fixture's shared boxes, so a test reads the
 * outcome of a copy as the newest entry there.
 */
#include "shell/DataBackup.h"

#include "ShellFixture.h"
#include "platform/windows/FolderDialog.h"
#include "registers/organisation/Controls_CodesBrowse.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window is looked up by this text, so it has to equal the caption the procedure gives it.
const QString Title = QStringLiteral("Data Backup");

// One record in each of two files is what the expected figures rest on: two names in the backup
// folder, "1 of 2" when one copy fails, and one row counted after a restore.
struct DataBackupTest : ::testing::Test, ShellFixture
{
    DataBackupTest()
    {
        write(FileId::Code, [](Record& r) { r.setText(dbo_cod::Description, "kept"); });
        write(FileId::SystemUSer, [](Record& r) { r.setText(dbo_usr::UserName, "admin"); });
    }
    ~DataBackupTest() override
    {
        // The windows are closed before the wait, because the threads started in open() use this
        // fixture's program and must have ended before it is destroyed.
        for (QWidget* w : WindowDriver::windows())
            WindowDriver::close(w);
        WindowDriver::waitFor([] { return ProgramThread::running() <= 1; });
    }

    DataBackupWindow* open()
    {
        // The procedure runs with a reference to the fixture's program. The result is null if no
        // window came up or it belongs to another procedure, so tests assert on it first.
        ProgramThread::start(boxes, ThreadDictionary::make,
                             [this](ProgramThread& t) { return DataBackup(program, t); });
        QWidget* w = WindowDriver::window(Title);
        return w ? qobject_cast<DataBackupWindow*>(WindowDriver::procedure(w)) : nullptr;
    }
    // Presses the copy button of the mode and waits for the message it ends with.
    Message copy(DataBackupWindow* w)
    {
        // Counted before the click, as the message may already be there when the click returns.
        // With two messages so far, the wait ends at the third, and only once the window has also
        // stopped copying.
        const qsizetype before = boxes.shown().size();
        WindowDriver::click(w->restoreMode() ? w->restoreButton() : w->backupButton());
        EXPECT_TRUE(WindowDriver::waitFor(
            [&] { return boxes.shown().size() > before && !w->isCopying(); }));
        // After a wait that ran out this is the message of an earlier copy, or an empty one if
        // there was none; the failed expectation above has then been recorded.
        return boxes.shown().isEmpty() ? Message{} : boxes.shown().last();
    }
    void choose(DataBackupWindow* w, const QString& chosen)
    {
        // The choice is laid down first, for the dialog that the click opens. The wait ends on any
        // text in the entry, so it only tells of the new choice when the entry was empty before.
        FolderDialog::setNextChoice(chosen);
        WindowDriver::click(w->lookupButton());
        WindowDriver::waitFor([&] { return !w->folderEntry()->text().isEmpty(); }, 2000);
    }
    QString backupFolder() const { return folder.file("My backups"); }
};

} // namespace

TEST_F(DataBackupTest, TheFolderIsCheckedBeforeAnythingIsCopied)
{
    DataBackupWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->backupButton()->isVisible());
    EXPECT_FALSE(w->restoreButton()->isVisible());
    EXPECT_EQ(w->lookupButton()->text(), "&Select Backup folder");
    EXPECT_TRUE(w->actionMessage()->text().startsWith("Data Backup Procedure!!!! \r\n\r\n"));

    // The rows run one after another in the same window, so the checks after the loop see what the
    // last row left: restore mode with "Empty folder" entered.
    const struct
    {
        bool restore;
        QString typed;
        QString title;
        // Compared letter for letter, case included, so a change of wording in the window has to
        // be made here too.
        QString text;
    } cases[] = {
        {false, "", "Data Backup Nofity(1)", "Select your &Select Backup folder"},
        {true, "", "Data Restore Nofity(1)", "Select your &Select Restore folder"},
        {false, QDir::currentPath(), "Data backup Nofity(1)",
         "You cannot use the same file backup folder as the current file path " +
             QDir::currentPath() + "\n\nPlease &Select Backup folder"},
        {true, QDir::currentPath(), "Data Restore Nofity(1)",
         "You cannot use the same file restore folder as the current file path " +
             QDir::currentPath() + "\n\nPlease &Select Restore folder"},
        {true, "Empty folder", "Nofity(1)",
         "There are no files to move to " + QDir::current().absoluteFilePath("Data")},
    };
    // Made under the current directory, where the relative name typed in the last row is looked
    // for. It exists but is empty, which gets that row past the folder checks to the one for
    // files.
    ASSERT_TRUE(QDir().mkpath("Empty folder"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The mode is set before copy(), which picks its button by it.
        w->fileAction()->setChecked(c.restore);
        WindowDriver::type(w->folderEntry(), c.typed);
        const Message shown = copy(w);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.text);
    }
    // Only the end is compared, so the entry may hold the relative name or a full path.
    EXPECT_TRUE(w->folderEntry()->text().endsWith("Empty folder"));
    EXPECT_TRUE(w->restoreButton()->isVisible());
    EXPECT_FALSE(w->backupButton()->isVisible());
    EXPECT_EQ(w->lookupButton()->text(), "&Select Restore folder");
    EXPECT_TRUE(w->actionMessage()->text().startsWith("Data Restore Procedure!!!! "));
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList());
}

TEST_F(DataBackupTest, ABackupAndItsRestoreSayHowTheyWent)
{
    DataBackupWindow* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, backupFolder());
    EXPECT_EQ(w->folderEntry()->text(), QDir::toNativeSeparators(backupFolder()));
    Message shown = copy(w);
    EXPECT_EQ(shown.title, "Backup File Notify");
    EXPECT_EQ(shown.text, "Successfull File Backup");
    EXPECT_EQ(w->actionString()->text(), "Successful file backup complete");
    // QDir lists by name unless told otherwise, so the order of the two names is fixed.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files),
              QStringList({"dbo_codes.tps", "dbo_user.tps"}));

    // A window that has the codes open stops the restore and is named.
    ProgramThread::start(boxes, ThreadDictionary::make,
                         [this](ProgramThread& t) { return Controls_Codes(t, program.globals); });
    QWidget* codes = WindowDriver::window("Code Parameters");
    ASSERT_NE(codes, nullptr);
    // The window stays in restore mode from here on, with the backup folder still entered, so each
    // later copy() is a restore of the files just saved.
    w->fileAction()->setChecked(true);
    shown = copy(w);
    EXPECT_EQ(shown.title, "Restore File Notify");
    EXPECT_TRUE(shown.text.contains("These windows have data files open:\nCode Parameters"))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith("Nothing was restored."));
    WindowDriver::click(WindowDriver::button(codes, "Close"));
    // The window must be gone before the next restore, or it would be named again.
    ASSERT_TRUE(WindowDriver::gone("Code Parameters"));

    // The frame's own files are closed for the restore and open again after it.
    program.FrameThread = thread.number();
    ASSERT_TRUE(dictionary().relations(FileId::Code).open());
    ASSERT_TRUE(dictionary().file(FileId::Code).useFile());
    shown = copy(w);
    EXPECT_EQ(shown.title, "Restore File Notify");
    EXPECT_EQ(shown.text, "Successfull File Restore");
    EXPECT_EQ(w->actionString()->text(), "Successful file restore complete");
    qint64 rows = 0;
    // The file is not opened again here, so the count relies on the restore having reopened it.
    // The single row is the one the fixture wrote.
    EXPECT_TRUE(dictionary().file(FileId::Code).count(ViewQuery(), rows));
    EXPECT_EQ(rows, 1);
    dictionary().relations(FileId::Code).close();

    // The side panel keeps the codes open too; a window called on its thread
    // keeps them, and is named.
    ProgramThread panel(boxes, ThreadDictionary::make);
    program.SidePanelThread = panel.number();
    // The name on top of this stack makes the difference below: with "SidePanel" the restore goes
    // through, and with "Computers" pushed over it the restore is refused under that name.
    panel.errors().pushProcedure("SidePanel");
    ASSERT_TRUE(ThreadDictionary::of(panel).relations(FileId::Code).open());
    shown = copy(w);
    EXPECT_EQ(shown.text, "Successfull File Restore");
    panel.errors().pushProcedure("Computers");
    shown = copy(w);
    EXPECT_TRUE(shown.text.startsWith("These windows have data files open:\nComputers"))
        << shown.text.toStdString();
    ThreadDictionary::of(panel).relations(FileId::Code).close();
}

TEST_F(DataBackupTest, AFileThatCannotBeCopiedIsNamedAndTheRestReported)
{
    // A folder takes the name the backup file needs, and the one inside keeps it from being empty,
    // so this copy fails while that of the codes succeeds.
    ASSERT_TRUE(QDir().mkpath(QDir(backupFolder()).filePath("dbo_user.tps/inside")));
    DataBackupWindow* w = open();
    ASSERT_NE(w, nullptr);
    WindowDriver::type(w->folderEntry(), backupFolder());
    const Message shown = copy(w);
    EXPECT_EQ(shown.title, "Backup File Notify");
    EXPECT_TRUE(shown.text.startsWith("1 of 2 files were backed up.\n\nNot copied:\n"))
        << shown.text.toStdString();
    // What follows the colon is left unchecked.
    EXPECT_TRUE(shown.text.contains("dbo_user.tps: ")) << shown.text.toStdString();
    EXPECT_FALSE(boxes.titles().contains("Successfull File Backup"));
    EXPECT_EQ(w->actionString()->text(), "1 of 2 files backed up");
}
