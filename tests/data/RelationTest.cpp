/*
 * Runs the delete and update rules between linked files on real table files and checks both what
 * is left on disk and which message boxes came up. Each test adds a parent and usually its
 * children through DataFixture, loads the parent into its file's buffer, and then calls deleted()
 * or updated() on the parent's relation manager, which take the record from that buffer. The load
 * must therefore come before any change to the buffer and before the call. Results are read back
 * with column() or a fresh load. One test also opens a table directly through sqlite3 to make its
 * updates fail.
 */
#include "DataFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Fetches the record with primary id `id` into the buffer of `file`.
bool load(DataFixture& d, FileId file, qint64 id)
{
    FileManager& fm = d.file(file);
    // The lookup goes through the buffer: the id is written into field 0 and fetched by key 0, so
    // a layout must have its id first in both lists. A successful fetch replaces what the buffer
    // held before.
    EXPECT_TRUE(fm.buffer().setNumber(fm.layout().fieldAt(0), id));
    return bool(fm.fetch(fm.layout().keyAt(0)));
}

// The values of one field over a whole file, in id order.
std::vector<qint64> column(DataFixture& d, FileId file, FieldRef field)
{
    std::vector<qint64> values;
    ViewQuery q;
    q.key = layoutOf(file).keyAt(0);
    // The scan reads into a record of its own, so edits waiting in the file's buffer survive a
    // call; the restricted change test relies on this when it updates a second time.
    Record row(layoutOf(file));
    EXPECT_TRUE(d.file(file).open());
    EXPECT_TRUE(d.file(file).select(q, row, [&] {
        values.push_back(row.number(field));
        // Returning true keeps the scan going to the next record.
        return true;
    }));
    d.file(file).close();
    return values;
}

} // namespace

// Checks for each relation whether a child blocks the deletion of its parent, and that children
// are neither deleted nor unlinked when it does not.
TEST(Relations, DeleteRulesRestrictOrLeaveChildrenAsTheyAre)
{
    struct Case
    {
        const char* what;
        FileId parent;
        // Gets the parent's id as an argument because it is known only once the parent has been
        // added.
        std::function<void(DataFixture&, qint64 parentId)> children;
        bool refused;
        FileId childFile;
        // The field of the child file that holds the parent's id.
        FieldRef childLink;
    };
    const Case cases[] = {
        {"printer with toners", FileId::Printers,
         [](DataFixture& d, qint64 p) {
             d.add(FileId::Toners,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_ton::PrinterID, p)); });
         },
         true, FileId::Toners, dbo_ton::PrinterID},
        {"printer with maintenance only", FileId::Printers,
         [](DataFixture& d, qint64 p) {
             d.add(FileId::MaintenanceFile,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(Mfile::PrinterID, p)); });
         },
         false, FileId::MaintenanceFile, Mfile::PrinterID},
        {"computer of a staff member", FileId::Computers,
         [](DataFixture& d, qint64 c) {
             d.add(FileId::Staff,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, c)); });
         },
         true, FileId::Staff, dbo_sta::ComputerID},
        {"computer with devices and maintenance", FileId::Computers,
         [](DataFixture& d, qint64 c) {
             d.add(FileId::MaintenanceFile,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(Mfile::ComputerID, c)); });
             // Two kinds of children are added, and neither may block the delete. The check of
             // remaining links afterwards looks at the devices.
             d.add(FileId::Devices,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_dev::ComputerID, c)); });
         },
         false, FileId::Devices, dbo_dev::ComputerID},
        {"department with sub-departments", FileId::Department,
         [](DataFixture& d, qint64 p) {
             d.add(FileId::Sub_Depts,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_sub::DepartmentID, p)); });
         },
         true, FileId::Sub_Depts, dbo_sub::DepartmentID},
        {"code typing a device", FileId::Code,
         [](DataFixture& d, qint64 c) {
             d.add(FileId::Devices,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, c)); });
         },
         true, FileId::Devices, dbo_dev::CodeID},
        {"login user with rights", FileId::SystemUSer,
         [](DataFixture& d, qint64 u) {
             d.add(FileId::SystemLevels,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, u)); });
         },
         false, FileId::SystemLevels, dbo_usr_lvl::UserID},
        {"device with maintenance", FileId::Devices,
         [](DataFixture& d, qint64 v) {
             d.add(FileId::MaintenanceFile,
                   [&](Record& r) { EXPECT_TRUE(r.setNumber(Mfile::DeviceID, v)); });
         },
         false, FileId::MaintenanceFile, Mfile::DeviceID},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the record counts below to one parent at most.
        DataFixture d;
        const qint64 parentId = d.add(c.parent, [](Record&) {});
        ASSERT_GT(parentId, 0) << c.what;
        c.children(d, parentId);
        // Drops anything shown during setup, so that the box checks below concern the delete
        // alone.
        d.boxes.clear();

        ASSERT_TRUE(load(d, c.parent, parentId)) << c.what;
        const Status s = deleted(d.relations(c.parent));
        EXPECT_EQ(bool(s), !c.refused) << c.what;
        // For the printer with toners the delete fails, one printer remains and one box is shown.
        // For the printer with maintenance only, the delete succeeds, no printer remains and the
        // maintenance row still holds the old printer id.
        EXPECT_EQ(d.count(c.parent), c.refused ? 1 : 0) << c.what;
        // Children stay, still pointing at the old id.
        EXPECT_EQ(column(d, c.childFile, c.childLink), std::vector<qint64>{parentId}) << c.what;
        if (c.refused) {
            ASSERT_EQ(d.boxes.shown().size(), 1) << c.what;
            EXPECT_EQ(d.boxes.shown()[0].title, "Referential Integrity Delete Error");
            EXPECT_EQ(d.boxes.shown()[0].text,
                      QString("This record is referenced from the file %1. This record cannot be "
                              "deleted while these references exist.")
                          .arg(layoutOf(c.childFile).diskName +
                               (c.childFile == FileId::Department ? ".tps" : "")));
        } else {
            EXPECT_TRUE(d.boxes.shown().isEmpty()) << c.what;
        }
    }
}

TEST(Relations, ConfirmDeleteAnsweredNoDeletesNothing)
{
    DataFixture d;
    const qint64 id =
        d.add(FileId::Location, [](Record& r) { r.setText(dbo_loc::Location, "Attic"); });
    ASSERT_TRUE(load(d, FileId::Location, id));
    // The answer has to be queued first, because the question is asked and answered inside
    // deleted().
    d.boxes.answerNext(MessageButton::No);
    // The second argument asks for the confirmation. Without it, as in the cases above, a delete
    // that succeeds shows no box.
    EXPECT_FALSE(deleted(d.relations(FileId::Location), true));
    EXPECT_EQ(d.boxes.shown().back().title, "Confirm Delete");
    EXPECT_EQ(d.count(FileId::Location), 1);
}

// Runs the same id change twice, first with one child file refusing updates and then without, so
// that the second run shows the trigger alone was in the way.
TEST(Relations, ChangingALinkCascadesToEveryChildOrRollsAllBack)
{
    DataFixture d;
    const qint64 printer =
        d.add(FileId::Printers, [](Record& r) { r.setText(dbo_prn::Model, "P1"); });
    // Three rows in one child file and one in another show that the cascade, and its rollback,
    // cover more than a single row or file.
    for (int i = 0; i < 3; ++i)
        d.add(FileId::MaintenanceFile,
              [&](Record& r) { EXPECT_TRUE(r.setNumber(Mfile::PrinterID, printer)); });
    d.add(FileId::Toners,
          [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_ton::PrinterID, printer)); });
    d.boxes.clear();

    // The toners file refuses every change: the maintenance rows changed
    // before it must come back as they were.
    {
        sqlite3* db = nullptr;
        sqlite3_open("Data/dbo_toners.tps", &db);
        // RAISE(ABORT) in a BEFORE UPDATE trigger makes each update of a row fail while reads
        // still work. The path is relative, so the working directory must be the one that holds
        // the fixture's Data folder.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE UPDATE ON records "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(load(d, FileId::Printers, printer));
    // This changes the id in the buffer only; the stored printer and its children keep the old id
    // until updated() writes them.
    EXPECT_TRUE(d.buffer(FileId::Printers).setNumber(dbo_prn::Printer_ID, 50));
    // Answers the one box that the failing update brings up.
    d.boxes.answerNext(MessageButton::No);
    EXPECT_FALSE(updated(d.relations(FileId::Printers)));
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "Record Update Error");
    EXPECT_EQ(column(d, FileId::MaintenanceFile, Mfile::PrinterID),
              std::vector<qint64>(3, printer));
    // The parent must be back at its old id as well, or the restored children would point at
    // nothing.
    EXPECT_EQ(column(d, FileId::Printers, dbo_prn::Printer_ID), std::vector<qint64>{printer});

    {
        sqlite3* db = nullptr;
        sqlite3_open("Data/dbo_toners.tps", &db);
        sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Reads the stored printer again, so that the second attempt starts from the old id and not
    // from what the failed one left in the buffer.
    ASSERT_TRUE(load(d, FileId::Printers, printer));
    EXPECT_TRUE(d.buffer(FileId::Printers).setNumber(dbo_prn::Printer_ID, 50));
    ASSERT_TRUE(updated(d.relations(FileId::Printers)));
    EXPECT_EQ(column(d, FileId::MaintenanceFile, Mfile::PrinterID), std::vector<qint64>(3, 50));
    EXPECT_EQ(column(d, FileId::Toners, dbo_ton::PrinterID), std::vector<qint64>{50});
    EXPECT_EQ(column(d, FileId::Printers, dbo_prn::Printer_ID), std::vector<qint64>{50});
}

// A device refers to the code, so the code's id may not change. The refused update must restore
// the id in the buffer but keep the other edits.
TEST(Relations, ARestrictedLinkChangeIsPutBack)
{
    DataFixture d;
    const qint64 code = d.add(FileId::Code, [](Record& r) { r.setText(dbo_cod::Code, "DVC"); });
    d.add(FileId::Devices, [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, code)); });
    d.boxes.clear();

    ASSERT_TRUE(load(d, FileId::Code, code));
    // This is a reference to the live buffer, so the check after the failed update sees the id
    // that was put back.
    Record& buf = d.buffer(FileId::Code);
    EXPECT_TRUE(buf.setNumber(dbo_cod::CodeID, 99));
    buf.setText(dbo_cod::Description, "changed");
    EXPECT_FALSE(updated(d.relations(FileId::Code)));
    // The 99 is gone from the buffer, but the edited description is still there, and the next
    // update writes it.
    EXPECT_EQ(buf.number(dbo_cod::CodeID), code);
    ASSERT_EQ(d.boxes.shown().size(), 1);
    EXPECT_EQ(d.boxes.shown()[0].title, "Referential Integrity Update Error");
    EXPECT_EQ(column(d, FileId::Code, dbo_cod::CodeID), std::vector<qint64>{code});

    // A change that leaves the link alone is written.
    ASSERT_TRUE(updated(d.relations(FileId::Code)));
    // The fetch brings the text from the file, so the check below does not just see the edit still
    // in the buffer.
    ASSERT_TRUE(load(d, FileId::Code, code));
    EXPECT_EQ(d.buffer(FileId::Code).text(dbo_cod::Description), "changed");
}

TEST(Relations, FilesOpenedForTheRulesAreClosedAgain)
{
    DataFixture d;
    const qint64 printer = d.add(FileId::Printers, [](Record&) {});
    d.add(FileId::Toners,
          [&](Record& r) { EXPECT_TRUE(r.setNumber(dbo_ton::PrinterID, printer)); });
    // Closes both relation managers after the setup, so that the open counts checked at the end
    // come from the delete alone.
    d.relations(FileId::Toners).close();
    d.relations(FileId::Printers).close();

    FileManager& printers = d.file(FileId::Printers);
    // Opens the parent by its file manager and not by its relation manager, which leaves the
    // toners file closed. The delete then has to open it to look for children, and must close it
    // again even though the delete is refused.
    EXPECT_TRUE(printers.open());
    ASSERT_TRUE(load(d, FileId::Printers, printer));
    EXPECT_FALSE(deleted(d.relations(FileId::Printers))); // the toner restricts it
    EXPECT_EQ(d.file(FileId::Toners).openCount(), 0);
    EXPECT_FALSE(d.file(FileId::Toners).isOpen());
}
