/*
 * Drives the maintenance list of an owner's form through its buttons and cell editors, for
 * printers, computers and devices. Each test adds an owner record, opens a small two-page form on
 * it in a program thread, edits rows in the list, and compares what the form shows with what the
 * files hold. That comparison separates the rows, which are written as soon as each is saved, from
 * the owner's total, which waits for the form. The form has to be open before the list can be
 * fetched, and the fixture cancels any form a test leaves behind.
 */
#include "registers/equipment/MaintenanceList.h"

#include "registers/common/InPlaceList.h"
#include "registers/common/RegisterForm.h"
#include "registers/organisation/CodesFixture.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QTableWidget>

namespace {

// Where each owner keeps its id, its maintenance total and its rows' link.
struct Owner
{
    // Put into the failure trace, so that a failed check tells which owner it was for.
    const char* name;
    MaintenanceOwner owner;
    FileId file;
    FieldRef id;
    FieldRef total;
    // The field of a maintenance row that holds this owner's id. The id fields of the other two
    // kinds stay 0.
    FieldRef link;
};

// The order matters: two tests pick their owner by index, Owners[1] for the computer and Owners[2]
// for the device, and the last one expects the id in the device's place.
const Owner Owners[] = {
    {"printer", MaintenanceOwner::Printer, FileId::Printers, dbo_prn::Printer_ID,
     dbo_prn::TotalMaintenance, Mfile::PrinterID},
    {"computer", MaintenanceOwner::Computer, FileId::Computers, dbo_comps::ComputerID,
     dbo_comps::TotalMaintenance, Mfile::ComputerID},
    {"device", MaintenanceOwner::Device, FileId::Devices, dbo_dev::DeviceID,
     dbo_dev::TotalMaintenance, Mfile::DeviceID},
};

// An owner form with its total on the first page and the maintenance list
// on the second.
FormSpec ownerForm(const Owner& o)
{
    // The 1 given to MaintenanceList is the zero-based index of the Maintenance tab, which has no
    // fields of its own. The tests fetch the list with the same number, list(1).
    return {.procedure = QStringLiteral("Owner"),
            .title = QStringLiteral("Owner"),
            .file = o.file,
            .tabs = {{QStringLiteral("General"),
                      {{QStringLiteral("Total Maintenance:"), o.total, QStringLiteral("@N$-10.2"),
                        FieldSpec::Kind::Entry, true}}},
                     {QStringLiteral("Maintenance"), {}}},
            .lists = {MaintenanceList(o.owner, 1)}};
}

struct MaintenanceRecords : ::testing::Test, CodesFixture
{
    // Stays -1 until the form's procedure has returned, so a test can wait for response >= 0 to
    // know that the form has ended and its file is closed.
    int response = -1;

    // Cancels forms that a test left open, for instance after a failed ASSERT. A disabled window
    // is passed over and tried again in a later round, and the limit of 20 rounds keeps a form
    // that will not close from hanging the run.
    ~MaintenanceRecords() override
    {
        for (int round = 0; round < 20 && !WindowDriver::windows("Owner").isEmpty(); ++round) {
            for (QWidget* f : WindowDriver::windows("Owner"))
                if (f->isEnabled()) {
                    // Queued before the click, because Cancel may ask its question while the click
                    // is still being handled.
                    boxes.answerNext(MessageButton::Yes);
                    click(button(f, "Cancel"));
                }
            // The condition is never true, so this is a plain pause that gives the cancelled form
            // time to close.
            waitFor([] { return false; }, 30);
        }
    }
    // Starts a program thread that reads owner `id` and runs the form on it as a Change, then
    // returns while the form is still open. The result is nullptr if no window titled Owner turns
    // up or if a RegisterForm does not run it.
    RegisterForm* openOn(const Owner& o, qint64 id)
    {
        response = -1;
        // The owner and the id are captured as copies, since the procedure goes on running after
        // openOn has returned.
        start([this, o, id](ProgramThread& t) -> QCoro::Task<> {
            ProgramThread::Procedure form = [this, o, id](ProgramThread& th) -> QCoro::Task<> {
                FileManager& fm = ThreadDictionary::of(th).file(o.file);
                // The id goes into the buffer first because the fetch by the file's first key
                // looks it up there. The record read this way is the one the form then works on.
                const bool read =
                    fm.open() && fm.buffer().setNumber(o.id, id) && fm.fetch(fm.layout().keyAt(0));
                EXPECT_TRUE(read);
                FormSpec spec = ownerForm(o);
                co_await runForm(th, globals, std::move(spec));
                fm.close();
            };
            response = co_await t.call(RecordRequest::Change, std::move(form));
        });
        QWidget* w = WindowDriver::window(QStringLiteral("Owner"));
        return w ? dynamic_cast<RegisterForm*>(WindowProcedure::of(w)) : nullptr;
    }
    // Adds a maintenance row straight to the file, without the list, so that a form opened later
    // finds it already there.
    qint64 row(const Owner& o, qint64 owner, const char* cost)
    {
        return add(FileId::MaintenanceFile, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(o.link, owner));
            r.setText(Mfile::Description, "Fan");
            EXPECT_TRUE(r.setValue(Mfile::Cost, QString::fromLatin1(cost)));
        });
    }
    // The stored rows as "Computer/Printer/Device/MCodeID/Description/Cost".
    QStringList stored()
    {
        // Read by the id key, so the rows come in the order they were added and a test can address
        // them by index.
        return allRows(FileId::MaintenanceFile, Mfile::KeyMaintenanceID, [](const Record& r) {
            return QStringLiteral("%1/%2/%3/%4/%5/%6")
                .arg(r.number(Mfile::ComputerID))
                .arg(r.number(Mfile::PrinterID))
                .arg(r.number(Mfile::DeviceID))
                .arg(r.number(Mfile::MCodeID))
                .arg(r.text(Mfile::Description), r.decimal(Mfile::Cost).toString());
        });
    }
    // Reads the total from the file through the test's own file manager, not from the form, so it
    // shows what has really been saved. The file is opened only if it is not open yet, so repeated
    // calls do not pile up opens.
    QString storedTotal(const Owner& o, qint64 id)
    {
        FileManager& fm = file(o.file);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(o.id, id));
        EXPECT_TRUE(fm.fetch(fm.layout().keyAt(0)));
        return fm.buffer().decimal(o.total).toString();
    }
    static QLineEdit* cellEntry(InPlaceList* list, int column)
    {
        return qobject_cast<QLineEdit*>(list->cellEditor(column));
    }
    // Fills the cells from the left. A null QString() leaves its cell as it is, while "" empties
    // it. A missing editor ends this function only, not the test that called it.
    static void enter(InPlaceList* list, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isNull()) {
                QLineEdit* e = cellEntry(list, c);
                ASSERT_NE(e, nullptr);
                e->clear();
                type(e, cells[c]);
            }
    }
    static QString total(RegisterForm* f, const Owner& o)
    {
        return qobject_cast<QLineEdit*>(f->control(o.total))->text().trimmed();
    }
    // Waits for the date dialog to be visible. If the wait runs out, a dialog that exists but is
    // still hidden is returned all the same, and nullptr only if there is none.
    static QDialog* calendar()
    {
        QDialog* found = nullptr;
        waitFor([&] {
            found = qobject_cast<QDialog*>(WindowDriver::topLevel("Select a Date"));
            return found && found->isVisible();
        });
        return found;
    }
};

TEST_F(MaintenanceRecords, EachOwnersRowsAreWrittenAtOnceAndSummedExactly)
{
    for (const Owner& o : Owners) {
        SCOPED_TRACE(o.name);
        // Two owners of the same kind, so that a list or a sum that ignores the owner's id would
        // show up: the 7.00 row belongs to the other one.
        const qint64 id = add(o.file, [](Record&) {});
        const qint64 other = add(o.file, [](Record&) {});
        row(o, id, "100.00");
        row(o, other, "7.00");
        RegisterForm* f = openOn(o, id);
        ASSERT_NE(f, nullptr);
        InPlaceList* list = f->list(1);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->table()->rowCount(), 1) << "only the owner's rows";
        EXPECT_EQ(total(f, o), "$100.00");

        click(list->insertButton());
        ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
        // Costs that a binary fraction would not add exactly.
        enter(list, {"01/02/2026", "Belt", "Ann", "0.10"});
        // Return in the cost cell, the last column, saves the row. The save is finished only when
        // the list has left edit, hence the wait.
        QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
        click(list->insertButton());
        ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
        enter(list, {"", "Filter", "Ann", "0.20"});
        QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
        // 100.00 + 0.10 + 0.20 = 100.30, without the other owner's 7.00.
        EXPECT_EQ(total(f, o), "$100.30");

        // Cancel keeps the written rows but not the new total.
        boxes.answerNext(MessageButton::Yes);
        click(button(f->window(), "Cancel"));
        ASSERT_TRUE(waitFor([&] { return response >= 0; }));
        EXPECT_EQ(storedTotal(o, id), "0.00");
        const QStringList rows = stored();
        // Two rows added directly and two typed into the list: rows[2] is the Belt and rows[3] the
        // Filter.
        ASSERT_EQ(rows.size(), 4);
        // Same order as stored() joins them: computer, printer, device.
        const QString ids[] = {o.owner == MaintenanceOwner::Computer ? QString::number(id) : "0",
                               o.owner == MaintenanceOwner::Printer ? QString::number(id) : "0",
                               o.owner == MaintenanceOwner::Device ? QString::number(id) : "0"};
        EXPECT_EQ(rows[2], QStringList({ids[0], ids[1], ids[2], "0", "Belt", "0.10"}).join('/'))
            << "one owner id set, the maintenance code left 0";
        EXPECT_EQ(rows[3].section('/', 4), "Filter/0.20");

        // The next owner's pass counts four rows again, so the file is emptied here. Positions are
        // collected first and the records deleted afterwards, so that nothing is removed while the
        // select is still running.
        FileManager& m = file(FileId::MaintenanceFile);
        ViewQuery all;
        Record r(m.layout());
        std::vector<qint64> positions;
        ASSERT_TRUE(m.select(all, r, [&] {
            positions.push_back(r.position());
            return true;
        }));
        for (qint64 p : positions) {
            ASSERT_TRUE(m.fetchPosition(p));
            ASSERT_TRUE(m.deleteRecord());
        }
    }
}

TEST_F(MaintenanceRecords, ACostOrDateThatCannotBeStoredIsRefusedAndNothingWritten)
{
    const Owner& o = Owners[1];
    const qint64 id = add(o.file, [](Record&) {});
    RegisterForm* f = openOn(o, id);
    ASSERT_NE(f, nullptr);
    InPlaceList* list = f->list(1);
    ASSERT_NE(list, nullptr);
    struct Case
    {
        const char* name;
        QStringList cells;
    };
    // The first cost has nine digits before the point, the second has three decimal places, and
    // February has no 30th. The other cells are valid, so only the named fault can cause the
    // refusal.
    const Case cases[] = {
        {"too many digits", {"", "Fan", "Ann", "123456789.00"}},
        {"too many places", {"", "Fan", "Ann", "1.005"}},
        {"a day that does not exist", {"02/30/2026", "Fan", "Ann", "1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the message of the case before, so that the wait and the comparison below see this
        // case's message alone.
        boxes.clear();
        click(list->insertButton());
        ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
        enter(list, c.cells);
        QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !boxes.titles().isEmpty(); }));
        EXPECT_EQ(boxes.titles(), QStringList{"Invalid Entry"});
        EXPECT_TRUE(list->isEditing()) << "the row stays in edit to be mended";
        QTest::keyClick(list->cellEditor(0), Qt::Key_Escape);
        EXPECT_FALSE(list->isEditing());
        EXPECT_TRUE(stored().isEmpty()) << "the reserved row is gone again";
    }
}

TEST_F(MaintenanceRecords, TheDateCellHasACalendarAndTheDescriptionAPickList)
{
    // One code of the wanted type and one of another; the pick list must show a single row.
    addCode("MTC", "CLN", "Cleaning");
    addCode("STS", "ACT", "Active");
    const Owner& o = Owners[2];
    const qint64 id = add(o.file, [](Record&) {});
    RegisterForm* f = openOn(o, id);
    ASSERT_NE(f, nullptr);
    InPlaceList* list = f->list(1);
    click(list->insertButton());
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    EXPECT_EQ(list->cellButton(2), nullptr);
    enter(list, {"03/04/2026", "typed", QString(), QString()});

    // The calendar opens on the cell's date; closed without a choice it
    // leaves the cell, a chosen day replaces it.
    list->cellButton(0)->click();
    QDialog* dialog = calendar();
    ASSERT_NE(dialog, nullptr);
    auto* days = dialog->findChild<QCalendarWidget*>();
    EXPECT_EQ(days->selectedDate(), QDate(2026, 3, 4));
    // The QPointer turns null when the dialog is destroyed, not merely hidden. Waiting for that
    // keeps the next calendar() call from finding the old dialog.
    const QPointer<QDialog> closing = dialog;
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return closing.isNull(); })) << "gone once the cell has its answer";
    EXPECT_EQ(cellEntry(list, 0)->text().trimmed(), "03/04/2026");
    list->cellButton(0)->click();
    dialog = calendar();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 5, 17));
    dialog->accept();
    ASSERT_TRUE(waitFor([&] { return cellEntry(list, 0)->text().trimmed() == "05/17/2026"; }));

    // The pick list offers the "MTC" codes; Close keeps the typed text.
    list->cellButton(1)->click();
    QWidget* codes = CodesFixture::list();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(table(codes)->model()->rowCount(), 1);
    click(button(codes, "Close"));
    ASSERT_TRUE(noList());
    EXPECT_EQ(cellEntry(list, 1)->text().trimmed(), "typed");
    list->cellButton(1)->click();
    codes = CodesFixture::list();
    ASSERT_NE(codes, nullptr);
    click(button(codes, "Select"));
    ASSERT_TRUE(waitFor([&] { return cellEntry(list, 1)->text().trimmed() == "Cleaning"; }));
    EXPECT_TRUE(list->isEditing());
    // Tab into a cell that shows a value selects it, so typing replaces it.
    QTest::keyClick(list->cellEditor(1), Qt::Key_Tab);
    QTest::keyClick(list->cellEditor(2), Qt::Key_Tab);
    // Typed without clearing the cell first: if Tab had not selected its contents, the digits
    // would be added to the value already there.
    QTest::keyClicks(list->cellEditor(3), "7.50");
    QTest::keyClick(list->cellEditor(3), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("0/0/%1/0/Cleaning/7.50").arg(id)});
}

} // namespace
