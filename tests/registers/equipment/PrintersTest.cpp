/*
 * Tests the printers browse and its update form against real files in a test data folder. The
 * browse tests follow the cost total from the list to the globals and, on Close, into the
 * printers' Code row. The form tests follow a value from its control to the stored record, and
 * check that refused input, a missing right or another station's change leaves the file as it was.
 * Browse and form share the window title Printers, so the tests tell them apart by the flag given
 * to find and closed: true for the list, false for the form.
 */
#include "PrintersFixture.h"
#include "registers/common/InPlaceList.h"
#include "registers/equipment/AssetTotals.h"
#include "registers/equipment/UpdatePrintersForm.h"
#include "support/OtherStation.h"
#include "ui/BlobImage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Starts each test with a user who has the printers right. The rights row added here is also the
// one that setPrintersRight later reads and changes, so it has to exist first.
struct PrintersTest : ::testing::Test, PrintersFixture
{
    PrintersTest() { grantPrinters(true); }
};

// The list has a line for each toner, so the LaserJet with two toners appears twice. The total
// must still be 100.00 + 250.00 = 350.00, not the 450.00 that adding up the lines would give.
TEST_F(PrintersTest, TheTotalCountsEachPrinterOnceAndReplacesThePrinterCodeRowOnClose)
{
    // A row of another code type, which closing the browse must leave at 40.00.
    const qint64 monitors = codeWithTotal("DVC", "CRT", "40.00");
    codeWithTotal("PRN", "PRN", "999.99");
    const qint64 first = printer("100.00", "LaserJet");
    printer("250.00", "DeskJet");
    toner(first, "5.00", "Black");
    toner(first, "6.00", "Cyan");

    QWidget* b = openPrinters();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rows(b).size(), 3) << "one row per toner, one for the printer without toners";
    EXPECT_EQ(totalShown(b), "$350.00");
    EXPECT_EQ(globals.TotalPrinterValue.toString(), "350.00");
    // The Code row changes only when the browse closes.
    EXPECT_EQ(codeTotals(), (QStringList{"40.00", "999.99"}));

    click(button(b, "Close"));
    ASSERT_TRUE(closed("Printers", true));
    EXPECT_EQ(codeTotals(), (QStringList{"40.00", "350.00"}));
    // Sums the assets after the Code row was replaced: 40.00 + 350.00 = 390.00. The stale 999.99
    // would show here if Close had not written the new total.
    QCoro::waitFor(SumAssets(*thread, globals));
    EXPECT_EQ(globals.Assets.toString(), "390.00");
    EXPECT_GT(monitors, 0);
}

// The total written is counted as it is written: a printer that another
// station (a program thread of its own) adds while the browse is open and
// idle counts too, though the browse never listed it.
TEST_F(PrintersTest, ClosingWritesOnlyThePrinterRowAndNothingWithoutIt)
{
    struct Case
    {
        bool prnRow;
        std::vector<const char*> costs;
        QStringList after; // the totals of CMP/X and, when there, PRN/PRN
        // Cost of the printer that the second station adds, or nullptr for no second station.
        const char* addedElsewhere = nullptr;
    };
    // With no printers the old 55.00 becomes 0.00; 12.50 + 0.05 gives 12.55; without a PRN row
    // none is created; and 100.00 + 23.45 gives 123.45 although the browse opened with 100.00
    // only.
    const Case cases[] = {
        {true, {}, {"7.00", "0.00"}},
        {true, {"12.50", "0.05"}, {"7.00", "12.55"}},
        {false, {"12.50"}, {"7.00"}},
        {true, {"100.00"}, {"7.00", "123.45"}, "23.45"},
    };
    for (const Case& c : cases) {
        // The cases share one data folder, so both files start empty each time.
        empty(FileId::Code);
        empty(FileId::Printers);
        // Added before the PRN row, so it comes first in codeTotals(), which reads in id order. It
        // must keep its 7.00 in each case.
        codeWithTotal("CMP", "X", "7.00");
        if (c.prnRow)
            codeWithTotal("PRN", "PRN", "55.00");
        for (const char* cost : c.costs)
            printer(cost);
        QWidget* b = openPrinters();
        ASSERT_NE(b, nullptr);
        if (c.addedElsewhere) {
            // A second program thread has its own dictionary and so its own record buffer, which
            // keeps this insert from touching the browse's. It ends with this block, before Close
            // is clicked.
            ProgramThread other(boxes, ThreadDictionary::make);
            FileManager& printers = ThreadDictionary::of(other).file(FileId::Printers);
            ASSERT_TRUE(printers.openNow());
            ASSERT_TRUE(printers.primeRecord());
            ASSERT_TRUE(printers.buffer().setDecimal(dbo_prn::Cost, money(c.addedElsewhere)));
            ASSERT_TRUE(printers.insert());
            printers.close();
        }
        click(button(b, "Close"));
        ASSERT_TRUE(closed("Printers", true));
        EXPECT_EQ(codeTotals(), c.after) << c.costs.size();
    }
}

// A tab whose key leaves out printers with a blank field lists fewer
// printers, but the total, and the Code row written on close, count them all.
TEST_F(PrintersTest, TheTotalCountsThePrintersATabLeavesOut)
{
    codeWithTotal("PRN", "PRN", "0.00");
    printer("100.00", "LaserJet");
    printer("20.00", "");
    QWidget* b = openPrinters();
    ASSERT_NE(b, nullptr);
    // The second tab goes by the model key, which leaves out the printer with the blank model: one
    // row is listed, but the total stays 100.00 + 20.00.
    b->findChild<QTabBar*>()->setCurrentIndex(1); // "&2) KeyModel"
    EXPECT_EQ(rows(b).size(), 1);
    EXPECT_EQ(totalShown(b), "$120.00");
    click(button(b, "Close"));
    ASSERT_TRUE(closed("Printers", true));
    EXPECT_EQ(codeTotals(), QStringList{"120.00"});
}

TEST_F(PrintersTest, TheTotalIsCountedAgainAfterAnInsert)
{
    codeWithTotal("PRN", "PRN", "0.00");
    printer("10.00");
    QWidget* b = openPrinters();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(totalShown(b), "$10.00");

    // The browse stays open under the form, so after OK the same window has to count again: 10.00
    // + 1234.50. The label groups the thousands, the global holds the plain number.
    click(button(b, "Insert"));
    QWidget* f = find("Printers", false);
    ASSERT_NE(f, nullptr);
    type(field(f, dbo_prn::Cost), "1234.5");
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    EXPECT_EQ(totalShown(b), "$1,244.50");
    EXPECT_EQ(globals.TotalPrinterValue.toString(), "1244.50");
}

TEST_F(PrintersTest, DropListsOfferTheirCategoryAndKeepATypedValue)
{
    const QString longModel = "LaserJet 4250dtn Network Printer 01"; // 35 characters
    // Two model codes, one status code and one of a type that no list here uses. Each drop list
    // must take its own category only.
    addCode("MDL", "L1", longModel);
    addCode("MDL", "L2", "DeskJet");
    addCode("STS", "A", "Active");
    addCode("XYZ", "Q", "Not a model");
    add(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "West Wing"); });
    const qint64 id = printer("1.00", "Old");

    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    auto* models = field<QComboBox>(f, dbo_prn::Model);
    ASSERT_NE(models, nullptr);
    QStringList offered;
    for (int i = 0; i < models->count(); ++i)
        offered << models->itemText(i);
    EXPECT_EQ(offered, (QStringList{longModel.left(20), "DeskJet"}))
        << "only MDL codes, in record order, each as the field holds it";
    EXPECT_EQ(models->currentText(), "Old") << "a value in no list stays";
    EXPECT_EQ(field<QComboBox>(f, dbo_prn::Status)->count(), 1);
    EXPECT_EQ(field<QComboBox>(f, dbo_prn::Building)->itemText(0), "West Wing");
    // Nothing was added that belongs in this list, so it is empty rather than filled from another
    // category.
    EXPECT_EQ(field<QComboBox>(f, dbo_prn::Location)->count(), 0);

    models->setCurrentIndex(0);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself to make the form take the choice.
    emit models->activated(0);
    // A status that is in no list, to show that typed text is stored as it stands.
    type(field<QComboBox>(f, dbo_prn::Status), "Broken");
    field<QCheckBox>(f, dbo_prn::Tray2)->setChecked(true);
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    const Record r = stored(FileId::Printers, dbo_prn::Printer_ID, id);
    EXPECT_EQ(r.text(dbo_prn::Model), longModel.left(20)) << "a long description is cut";
    EXPECT_EQ(r.text(dbo_prn::Status), "Broken");
    EXPECT_EQ(r.text(dbo_prn::Tray2), "Yes");
    EXPECT_EQ(r.text(dbo_prn::Tray1), "") << "a box left clear keeps what it had";
}

// Saves one printer, then opens a second, empty form and recalls the values one control at a time.
// The first form must be saved with OK, as the recall draws on the last printer saved.
TEST_F(PrintersTest, CtrlHRecallsTheModelAndTheBoxesOfTheLastPrinterSaved)
{
    QWidget* b = openPrinters();
    click(button(b, "Insert"));
    QWidget* f = find("Printers", false);
    ASSERT_NE(f, nullptr);
    type(field<QComboBox>(f, dbo_prn::Model), "First Model");
    field<QCheckBox>(f, dbo_prn::Tray3)->setChecked(true);
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));

    click(button(b, "Insert"));
    f = find("Printers", false);
    ASSERT_NE(f, nullptr);
    auto* model = field<QComboBox>(f, dbo_prn::Model);
    EXPECT_EQ(model->currentText(), "");
    // Sent to the combo box's line edit, the part that takes the typing.
    key(model->lineEdit(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(model->currentText(), "First Model");
    auto* tray = field<QCheckBox>(f, dbo_prn::Tray3);
    // Checked before the key is pressed: recalling the model must not have ticked the box as well.
    EXPECT_FALSE(tray->isChecked());
    key(tray, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(tray->isChecked());
}

// On an insert, a box left clear is stored as "No". This differs from a change, where an untouched
// box keeps even a blank value.
TEST_F(PrintersTest, ANewPrinterStoresItsBoxesAsYesOrNo)
{
    QWidget* b = openPrinters();
    click(button(b, "Insert"));
    QWidget* f = find("Printers", false);
    ASSERT_NE(f, nullptr);
    field<QCheckBox>(f, dbo_prn::Tray1)->setChecked(true);
    field<QCheckBox>(f, dbo_prn::Color)->setChecked(true);
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    // The register was empty, so the first printer saved has id 1.
    const Record r = stored(FileId::Printers, dbo_prn::Printer_ID, 1);
    QStringList ticks;
    // Wrapping the constants in FieldRef gives the braced list a single element type, which the
    // range-for needs.
    for (FieldRef t : {FieldRef(dbo_prn::Tray1), FieldRef(dbo_prn::Tray2), FieldRef(dbo_prn::Tray3),
                       FieldRef(dbo_prn::BW), FieldRef(dbo_prn::Color)})
        ticks << r.text(t);
    EXPECT_EQ(ticks, (QStringList{"Yes", "No", "No", "No", "Yes"}));
}

TEST_F(PrintersTest, TheAddressButtonOpensOnlyWebAddresses)
{
    printer("1.00");
    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    QPushButton* open = button(f, ">>");
    ASSERT_NE(open, nullptr);

    struct Case
    {
        const char* typed;
        const char* opened; // nullptr: nothing opens and one message says why
    };
    const Case cases[] = {
        {"printer7.office.lan", "http://printer7.office.lan"},
        {"192.168.1.20:631", "http://192.168.1.20:631"},
        {"https://printer7/status", "https://printer7/status"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"C:\\Windows\\notepad.exe", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Both recorders are emptied for each case, since the checks compare their whole contents.
        opened.clear();
        boxes.clear();
        type(field(f, dbo_prn::IP_Address), QString::fromUtf8(c.typed));
        click(open);
        if (c.opened) {
            EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.opened)}) << c.typed;
            EXPECT_TRUE(boxes.titles().isEmpty()) << c.typed;
        } else {
            EXPECT_TRUE(opened.isEmpty()) << c.typed;
            EXPECT_EQ(boxes.titles(), QStringList{"Printer Address"}) << c.typed;
        }
    }
}

TEST_F(PrintersTest, WithoutTheRightTheFormOnlyViewsAndTheAddressStillOpens)
{
    // The program's wallpaper: the read-only boxes are drawn over it.
    globals.Wallpaper = QStringLiteral("blueback.jpg");
    // Changes the right in the file before the browse opens, so that the browse and the form both
    // start without it.
    setPrintersRight(false);
    printer("1.00", "Viewed", [](Record& r) {
        r.setText(dbo_prn::IP_Address, "10.0.0.9");
        r.setText(dbo_prn::Tray1, "Yes");
    });
    QWidget* b = openPrinters();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(button(b, "Insert")->isEnabled());
    EXPECT_FALSE(button(b, "Delete")->isEnabled());
    // Change stays enabled because it is also the way to open the form for viewing.
    ASSERT_TRUE(button(b, "Change")->isEnabled());

    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(field(f, dbo_prn::Cost)->isReadOnly());
    EXPECT_FALSE(field<QComboBox>(f, dbo_prn::Model)->isEnabled());
    EXPECT_FALSE(button(f, "Printer Maintenance")->isEnabled());
    auto* form = qobject_cast<UpdatePrintersForm*>(WindowDriver::form(f));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->list(1)->insertButton()->isEnabled());
    // The colours are taken from what is drawn, so the window has to be on the screen before they
    // are read.
    ASSERT_TRUE(WindowDriver::exposed(f));
    const QList<QCheckBox*> boxesShown = f->findChildren<QCheckBox*>();
    // Three trays, black and white, and colour. The count also keeps the loop below from passing
    // with no boxes to look at.
    EXPECT_EQ(boxesShown.size(), 5);
    for (QCheckBox* box : boxesShown) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_EQ(WindowDriver::drawnColour(box), QColor(192, 192, 192)) << "on silver, no bar";
    }

    click(button(f, ">>"));
    EXPECT_EQ(opened, QStringList{"http://10.0.0.9"});
    // OK on a form that only views just closes it; no message may appear.
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    EXPECT_TRUE(boxes.titles().isEmpty());
}

TEST_F(PrintersTest, TheMaintenanceTotalFollowsTheRowsAndIsStoredOnlyWithOk)
{
    const qint64 id = printer("1.00");
    const qint64 other = printer("2.00");
    // The first pair fixes the element type, and the bare braces after it are converted to it. The
    // 7.00 belongs to the other printer and must not be counted.
    for (const auto& [owner, cost] : {std::pair{id, "60.00"}, {id, "40.00"}, {other, "7.00"}})
        add(FileId::MaintenanceFile, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(Mfile::PrinterID, owner));
            EXPECT_TRUE(r.setDecimal(Mfile::Cost, money(cost)));
        });

    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    // 60.00 + 40.00, summed from the rows when the form opens; the printer record itself was added
    // without a total.
    EXPECT_EQ(field(f, dbo_prn::TotalMaintenance)->text(), "$100.00");
    EXPECT_TRUE(field(f, dbo_prn::TotalMaintenance)->isReadOnly());
    click(button(f, "Printer Maintenance"));
    auto* tabs = f->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->currentIndex(), 1);

    InPlaceList* list = qobject_cast<UpdatePrintersForm*>(WindowDriver::form(f))->list(1);
    EXPECT_EQ(list->table()->rowCount(), 2) << "only this printer's rows";
    // The task is not awaited here. The test waits for the list to enter edit instead, and in the
    // same way for it to leave edit after saveRow.
    QCoro::Task<bool> inserting = list->insertRow();
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    ASSERT_NE(list->cellEditor(1), nullptr);
    ASSERT_NE(list->cellEditor(3), nullptr);
    type(list->cellEditor(1), "New drum");
    type(list->cellEditor(3), "12.50");
    QCoro::Task<bool> saving = list->saveRow();
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    // 100.00 + 12.50: the shown total follows as soon as the row is saved, before the printer is.
    EXPECT_EQ(field(f, dbo_prn::TotalMaintenance)->text(), "$112.50");
    EXPECT_EQ(stored(FileId::Printers, dbo_prn::Printer_ID, id)
                  .decimal(dbo_prn::TotalMaintenance)
                  .toString(),
              "0.00")
        << "the printer itself is written only by OK";

    click(button(f, "Printer Information"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    EXPECT_EQ(stored(FileId::Printers, dbo_prn::Printer_ID, id)
                  .decimal(dbo_prn::TotalMaintenance)
                  .toString(),
              "112.50");
}

// Each cost fits its field, but their sum does not fit TotalMaintenance (4
// bytes, 2 places): the total shows as an overflow, OK says so once, naming
// the field, and saves nothing; once the rows fit again the sum is saved.
TEST_F(PrintersTest, AMaintenanceSumTooLargeForItsFieldIsShownAndNeverStored)
{
    const qint64 id = printer("1.00");
    for (const char* cost : {"0.10", "0.20"})
        add(FileId::MaintenanceFile, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(Mfile::PrinterID, id));
            EXPECT_TRUE(r.setDecimal(Mfile::Cost, money(cost)));
        });
    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    QLineEdit* total = field(f, dbo_prn::TotalMaintenance);
    EXPECT_EQ(total->text(), "$0.30");
    InPlaceList* list = qobject_cast<UpdatePrintersForm*>(WindowDriver::form(f))->list(1);
    QCoro::Task<bool> inserting = list->insertRow();
    ASSERT_TRUE(waitFor([&] { return list->isEditing(); }));
    // Accepted as a cost by itself, but with the other two rows the sum is 99999.99 + 0.10 + 0.20
    // = 100000.29, one digit too many for the total.
    type(list->cellEditor(3), "99999.99");
    QCoro::Task<bool> saving = list->saveRow();
    ASSERT_TRUE(waitFor([&] { return !list->isEditing(); }));
    EXPECT_EQ(total->text(), QString(Picture::of("@N$-10.2").width(), u'#'))
        << "as the picture shows an overflow";
    // Saving the row raises no message; the overflow only shows in the field until OK is pressed.
    EXPECT_TRUE(boxes.shown().isEmpty());

    click(button(f, "OK"));
    // An ASSERT, because front() below needs at least one message to exist.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().title, "Invalid Entry");
    EXPECT_TRUE(boxes.shown().front().text.contains("Total Maintenance"))
        << boxes.shown().front().text.toStdString();
    EXPECT_TRUE(boxes.shown().front().text.contains("100000.29"));
    EXPECT_NE(find("Printers", false), nullptr) << "the form stays open";
    EXPECT_EQ(stored(FileId::Printers, dbo_prn::Printer_ID, id)
                  .decimal(dbo_prn::TotalMaintenance)
                  .toString(),
              "0.00");

    // Rows count from 0, so 2 is the row just added after the two that were there. Deleting it
    // brings the sum back to 0.30.
    list->table()->selectRow(2);
    QCoro::Task<bool> deleting = list->deleteRow(2);
    ASSERT_TRUE(waitFor([&] { return list->table()->rowCount() == 2; }));
    EXPECT_EQ(total->text(), "$0.30");
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    // Still the one message from the first OK; the second OK saved without adding another.
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(stored(FileId::Printers, dbo_prn::Printer_ID, id)
                  .decimal(dbo_prn::TotalMaintenance)
                  .toString(),
              "0.30");
}

TEST_F(PrintersTest, TheStoredPictureShowsAndAChosenOneIsStoredWithOk)
{
    const qint64 id =
        printer("1.00", "Pictured", [](Record& r) { r.setBlob(dbo_prn::Picture, png(Qt::red)); });
    const QByteArray blue = png(Qt::blue);
    QFile file(folder.file("blue.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(blue);
    // Closed now so that the whole picture is on disk before the form reads it.
    file.close();

    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    auto* form = qobject_cast<UpdatePrintersForm*>(WindowDriver::form(f));
    ASSERT_TRUE(waitFor([&] { return !form->picture().image().isNull(); }))
        << "the list's row has no picture; the form reads it";
    EXPECT_EQ(form->picture().image().pixelColor(0, 0), QColor(Qt::red));

    click(button(f, "Picture"));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The dialog opens some time after the click, so it is looked up again on each try until
        // it is visible.
        dialog = f->window()->findChild<QFileDialog*>();
        return dialog && dialog->isVisible();
    }));
    dialog->selectFile(folder.file("blue.png"));
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(waitFor([&] {
        // The red picture may still be shown while the new one is decoded, so the test waits for
        // decoding to end and for the colour to change.
        return !form->picture().isDecoding() &&
               form->picture().image().pixelColor(0, 0) == QColor(Qt::blue);
    }));
    EXPECT_NE(stored(FileId::Printers, dbo_prn::Printer_ID, id).blob(dbo_prn::Picture), blue)
        << "the picture reaches the file with the record";
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Printers", false));
    // The stored bytes equal those of the chosen file, so the picture is kept as it was and not
    // encoded again.
    EXPECT_EQ(stored(FileId::Printers, dbo_prn::Printer_ID, id).blob(dbo_prn::Picture), blue);
}

// A list hands the printer on without its picture, which the form reads
// whole before it opens; a read that another station's commit holds up
// waits for it, the event loop running, and the form then shows the
// picture, without a message.
TEST_F(PrintersTest, APictureReadHeldUpByAnotherStationsCommitIsShownOnceItLetsGo)
{
    const qint64 id =
        printer("1.00", "Pictured", [](Record& r) { r.setBlob(dbo_prn::Picture, png(Qt::red)); });
    // Declared in the test body because the procedure below fills it by reference, and the test
    // needs it to release the file later.
    std::unique_ptr<OtherStation> other;
    start([this, id, &other](ProgramThread& t) -> QCoro::Task<> {
        FileManager& fm = ThreadDictionary::of(t).file(FileId::Printers);
        EXPECT_TRUE(fm.open());
        EXPECT_TRUE(fm.buffer().setNumber(dbo_prn::Printer_ID, id));
        EXPECT_TRUE(fm.fetch(dbo_prn::KeyPrinterID));
        fm.buffer().forgetBlobs(); // as a list row hands it on
        // Created after the fetch and before the form is called, so the first read goes through
        // and the form's own read of the picture is the one held up.
        other = std::make_unique<OtherStation>(fm.file().path());
        ProgramThread::Procedure form = [this](ProgramThread& th) {
            return UpdatePrinters(th, globals);
        };
        co_await t.call(RecordRequest::Change, std::move(form));
        fm.close();
    });
    ASSERT_TRUE(waitFor([&] { return other && other->holds(); }));
    // Shows that the event loop still runs while the read waits; a read that blocked the thread
    // would fail here.
    EXPECT_TRUE(WindowDriver::letTurn());
    // Checked while the other station still holds the file: no form may have opened yet. Only
    // after letGo does the test look for one.
    EXPECT_TRUE(closed("Printers", false)) << "opened before the row was read";
    other->letGo();
    QWidget* f = find("Printers", false);
    ASSERT_NE(f, nullptr);
    auto* form = qobject_cast<UpdatePrintersForm*>(WindowDriver::form(f));
    EXPECT_TRUE(waitFor([&] { return !form->picture().image().isNull(); }))
        << "the form shows the stored picture";
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    click(button(f, "Cancel"));
    ASSERT_TRUE(closed("Printers", false));
}

TEST_F(PrintersTest, OkWritesOverTheRowAsReadSoAnotherStationsChangeSurvives)
{
    const qint64 id = printer("1.00", "Before");
    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);

    // Another station changes the printer while the form is open.
    FileManager& station = file(FileId::Printers);
    // Starts from the record as stored, so that the update changes the model and nothing else.
    station.buffer() = stored(FileId::Printers, dbo_prn::Printer_ID, id);
    station.buffer().setText(dbo_prn::Model, "Elsewhere");
    ASSERT_TRUE(station.update());

    // The form changes a different field from the other station, yet the save is still refused:
    // the two changes are not merged.
    type(field(f, dbo_prn::Share), "PRN7");
    click(button(f, "OK"));
    ASSERT_TRUE(waitForMessage("Record Was Not Updated"));
    const Record r = stored(FileId::Printers, dbo_prn::Printer_ID, id);
    EXPECT_EQ(r.text(dbo_prn::Model), "Elsewhere");
    // Blank, so nothing from the refused form reached the record.
    EXPECT_EQ(r.text(dbo_prn::Share), "");
}

TEST_F(PrintersTest, BadInputIsRefusedWithAMessageAndNothingIsWritten)
{
    const qint64 id = printer("5.00", "Kept");
    QWidget* b = openPrinters();
    QWidget* f = change(b, 0);
    ASSERT_NE(f, nullptr);
    // Nine digits are too many, three decimal places are one too many, and a word is no number.
    for (const char* cost : {"123456789", "12.345", "ten"}) {
        boxes.clear();
        // A valid change goes along with the bad cost, so a save that wrote the good fields and
        // skipped the bad one would be noticed.
        type(field<QComboBox>(f, dbo_prn::Model), "Changed");
        type(field(f, dbo_prn::Cost), QString::fromLatin1(cost));
        click(button(f, "OK"));
        EXPECT_EQ(boxes.titles(), QStringList{"Invalid Entry"}) << cost;
        EXPECT_NE(find("Printers", false), nullptr) << "the form stays open";
        const Record r = stored(FileId::Printers, dbo_prn::Printer_ID, id);
        EXPECT_EQ(r.text(dbo_prn::Model), "Kept") << cost;
        EXPECT_EQ(r.decimal(dbo_prn::Cost).toString(), "5.00") << cost;
    }
    // Text longer than its field cannot be typed.
    type(field(f, dbo_prn::Share), QString(30, 'x'));
    // Of the 30 characters typed, the entry keeps the 20 that the field can hold.
    EXPECT_EQ(field(f, dbo_prn::Share)->text().size(), 20);
}

TEST_F(PrintersTest, APrinterWithTonersIsNotDeleted)
{
    const qint64 id = printer("5.00");
    toner(id, "1.00");
    QWidget* b = openPrinters();
    WindowDriver::list(b)->selectRow(0);
    // The question whether to delete is answered with Yes, so it is the printer's toner that stops
    // the delete and not the user.
    boxes.answerNext(MessageButton::Yes);
    click(button(b, "Delete"));
    ASSERT_TRUE(waitForMessage("Referential Integrity Delete Error"));
    // Both records remain: the refused delete takes neither the printer nor its toner.
    EXPECT_EQ(count(FileId::Printers), 1);
    EXPECT_EQ(count(FileId::Toners), 1);
}

} // namespace
