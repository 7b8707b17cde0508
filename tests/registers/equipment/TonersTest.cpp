/*
 * Checks the toner list and its form: the total of the costs, the printer details on each row's
 * second line, the refusal of bad entries, and a View that must wait for another station. The
 * fixture's helpers put rows straight into the files, then a test opens the list and reads it
 * through its model and its row delegate. Messages gather in `boxes`, which is cleared before a
 * step whose messages are to be compared exactly.
 */
#include "PrintersFixture.h"
#include "platform/windows/SecondLineDelegate.h"
#include "registers/equipment/AssetTotals.h"
#include "support/OtherStation.h"

namespace {

struct TonersTest : ::testing::Test, PrintersFixture
{
    // No right is checked: the user has no rights row at all.
    static const SecondLineDelegate& lines(QWidget* list)
    {
        // The window passed in must be the toner list, since the delegate is fetched from its
        // TonersBrowse procedure.
        return *qobject_cast<TonersBrowse*>(WindowDriver::procedure(list))->rows();
    }
    // Both lines of row `row`, as "first|second" per shown column.
    static QStringList twoLines(QWidget* list, int row)
    {
        // The first line comes from the model, the second from the delegate. Hidden columns are
        // skipped, so a position in the result counts shown columns only, and a column without a
        // second line ends in a bare "|", as in "4|".
        QStringList out;
        QTableView* t = WindowDriver::list(list);
        for (int c = 0; c < t->model()->columnCount(); ++c)
            if (!t->isColumnHidden(c)) {
                const QModelIndex at = t->model()->index(row, c);
                out << at.data().toString() + "|" + lines(list).secondLine(at);
            }
        return out;
    }
};

TEST_F(TonersTest, TheTotalIsShownOnlyAndNeverReachesTheAssets)
{
    // The code total is 100.00 and the toners below cost 60.50 together, so a toner total that
    // leaked into the assets would make them 160.50.
    codeWithTotal("PRN", "PRN", "100.00");
    const QStringList before = codeTotals();
    {
        QWidget* empty = openToners();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(totalShown(empty), "") << "a zero total shows blank";
        click(button(empty, "Close"));
        ASSERT_TRUE(closed("Toners", true));
    }
    // 10.00 + 20.00 + 30.50 = 60.50. Multiplied by the quantities 3, 1 and 12 it would be 416.00.
    toner(0, "10.00", "A", "", 3);
    toner(0, "20.00", "B", "", 1);
    toner(0, "30.50", "C", "", 12);

    QWidget* t = openToners();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(totalShown(t), "$60.50") << "the cost as stored, whatever the quantity";
    EXPECT_EQ(globals.TotalTonerValue.toString(), "60.50");
    EXPECT_TRUE(button(t, "Insert")->isEnabled()) << "every user may add toners";
    click(button(t, "Close"));
    ASSERT_TRUE(closed("Toners", true));
    EXPECT_EQ(codeTotals(), before);
    // Summed after the list has set TotalTonerValue to 60.50, which must not be added in.
    QCoro::waitFor(SumAssets(*thread, globals));
    EXPECT_EQ(globals.Assets.toString(), "100.00");
}

// Covers three rows: a toner with a printer, one with printer 0, and one whose printer has been
// deleted.
TEST_F(TonersTest, EachTonerShowsItsPrinterOnASecondLineOrBlankWithoutOne)
{
    const qint64 p = printer("1.00", "LaserJet", [](Record& r) {
        r.setText(dbo_prn::Status, "Active");
        r.setText(dbo_prn::Port_Type, "USB");
        r.setText(dbo_prn::Building, "West");
        r.setText(dbo_prn::IP_Address, "10.0.0.9");
    });
    toner(p, "12.00", "Q2612A", "BC-1", 4);
    toner(0, "3.00", "Loose", "BC-2", 1);
    const qint64 gone = printer("1.00", "Gone");
    toner(gone, "4.00", "Orphan", "BC-3", 2);
    ASSERT_TRUE(relations(FileId::Printers).open());
    // The delete works on the row in the buffer, so the printer's stored record is put there
    // first.
    relations(FileId::Printers).fileManager().buffer() =
        stored(FileId::Printers, dbo_prn::Printer_ID, gone);
    // The toner's printer goes without the relation rule, as from an older file.
    ASSERT_TRUE(file(FileId::Printers).deleteRecord());

    QWidget* t = openToners();
    ASSERT_NE(t, nullptr);
    // The printer's name, status, port, building and address fill the last three columns; the
    // number above the name is the toner's own printer id in three digits.
    EXPECT_EQ(twoLines(t, 0), (QStringList{"001|", "Q2612A|BC-1", "4|", "$12.00|", "001|LaserJet",
                                           "Active|USB", "West|10.0.0.9"}));
    EXPECT_EQ(twoLines(t, 1),
              (QStringList{"002|", "Loose|BC-2", "1|", "$3.00|", "000|", "|", "|"}));
    // The stored printer id 2 still shows, but nothing can be read for it, so the printer's texts
    // stay blank just as they do for id 0.
    EXPECT_EQ(twoLines(t, 2),
              (QStringList{"003|", "Orphan|BC-3", "2|", "$4.00|", "002|", "|", "|"}));
    EXPECT_EQ(WindowDriver::list(t)->model()->index(0, 0).data(Qt::BackgroundRole),
              QVariant(QColor(208, 208, 255)));
    EXPECT_EQ(WindowDriver::list(t)->model()->index(1, 0).data(Qt::BackgroundRole),
              QVariant(QColor(Qt::white)));
}

TEST_F(TonersTest, ViewOpensTheFormReadOnlyAndBadInputIsRefused)
{
    const qint64 id = toner(0, "2.00", "Q2612A", "BC-1", 4);
    QWidget* t = openToners();
    ASSERT_NE(t, nullptr);
    click(button(t, "View"));
    // List and form share the window name "Toners". The second argument tells them apart: true for
    // the list, false for the form.
    QWidget* f = find("Toners", false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(field(f, dbo_ton::Qty)->isReadOnly());
    EXPECT_EQ(field(f, dbo_ton::Model)->toolTip(), "Model");
    click(button(f, "Cancel"));
    ASSERT_TRUE(closed("Toners", false));

    f = change(t, 0);
    ASSERT_NE(f, nullptr);
    // The same form stays open through all three rounds, so good values for both fields are typed
    // afterwards, before OK can succeed.
    for (const auto& [entry, text] : {std::pair{FieldRef(dbo_ton::Qty), "99999999999"},
                                      {FieldRef(dbo_ton::Cost), "123456789"},
                                      {FieldRef(dbo_ton::Cost), "1.234"}}) {
        boxes.clear();
        // A valid change goes along with each bad one; if OK wrote part of the form, the stored
        // model would no longer be Q2612A.
        type(field(f, dbo_ton::Model), "Changed");
        type(field(f, entry), QString::fromLatin1(text));
        click(button(f, "OK"));
        EXPECT_EQ(boxes.titles(), QStringList{"Invalid Entry"}) << text;
        EXPECT_EQ(stored(FileId::Toners, dbo_ton::TonerID, id).text(dbo_ton::Model), "Q2612A");
    }
    type(field(f, dbo_ton::Qty), "5");
    type(field(f, dbo_ton::Cost), "2.50");
    type(field(f, dbo_ton::PrinterID), "77"); // no such printer: stored as typed
    click(button(f, "OK"));
    ASSERT_TRUE(closed("Toners", false));
    const Record r = stored(FileId::Toners, dbo_ton::TonerID, id);
    EXPECT_EQ(r.number(dbo_ton::PrinterID), 77);
    // The open list follows the saved change by itself, and the new quantity of 5 again has no
    // part in the total.
    EXPECT_EQ(totalShown(t), "$2.50");
}

// View reads the highlighted toner again before its form opens; a read
// that another station's commit holds up waits for it, the event loop
// running, and the form then opens on the toner as stored, without a message.
TEST_F(TonersTest, ViewOfARowHeldUpByAnotherStationsCommitOpensTheFormOnceItLetsGo)
{
    const qint64 id = toner(0, "2.00", "Q2612A", "BC-1", 4);
    QWidget* t = openToners();
    ASSERT_NE(t, nullptr);
    // Changed by another window since the list read it.
    FileManager& toners = file(FileId::Toners);
    // Written behind the list's back: the list was read with Q2612A, so Q2612X in the form shows
    // that View read the row again.
    toners.buffer() = stored(FileId::Toners, dbo_ton::TonerID, id);
    toners.buffer().setText(dbo_ton::Model, "Q2612X");
    ASSERT_TRUE(toners.update());
    // The list's own reading must be over before the file is held, so that the read held up below
    // is the one View makes.
    ASSERT_TRUE(WindowDriver::listSettled(t)); // its total is read in the background

    OtherStation other(toners.file().path());
    ASSERT_TRUE(other.holds());
    click(button(t, "View"));
    // Gives the event loop a turn, so a form that did not wait would have had its chance to open
    // before the next check.
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_TRUE(closed("Toners", false)) << "opened before the row was read";
    other.letGo();
    QWidget* f = find("Toners", false);
    ASSERT_NE(f, nullptr) << boxes.titles().join(", ").toStdString();
    EXPECT_EQ(field(f, dbo_ton::Model)->text(), "Q2612X");
    EXPECT_TRUE(field(f, dbo_ton::Model)->isReadOnly());
    EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
    click(button(f, "Cancel"));
    ASSERT_TRUE(closed("Toners", false));
}

} // namespace
