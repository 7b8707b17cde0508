/*
 * Drives the computers browse and its update form as a user would, with clicks and keys, and
 * checks both what the windows show and what ends up stored. A test adds computers, and staff or
 * rights where it needs them, before it opens the browse of one class. Closing that browse writes
 * the class total into its Code row, so the final value is read only once no computers window is
 * left. Message boxes are scripted: an answer is queued before the click that raises the question,
 * and the titles are looked up afterwards.
 */
#include "ComputersFixture.h"
#include "platform/storage/Transaction.h"

#include <QTabBar>
#include <QTableView>

namespace {

using ComputersBrowseTest = ComputersFixture;

// PC1 has two staff members, so the joined list holds it twice. The total must still be 100.50 +
// 250.00 = 350.50, where adding up the rows would give 451.00. ODD is in class 3 and must turn up
// in neither case.
TEST_F(ComputersBrowseTest, ListsOneClassWithItsStaffAndCountsEachComputerOnce)
{
    const qint64 shared = computer("PC1", "100.50");
    computer("PC2", "250.00");
    computer("SRV", "999.99", 2);
    computer("ODD", "7.00", 3);
    member("Zoe", "Z", shared);
    member("Adam", "A", shared);
    grant({dbo_usr_lvl::Computers, dbo_usr_lvl::Servers});
    struct Case
    {
        qint32 classId;
        QString header;
        QStringList rows;
        // The label carries a currency sign, while the global and the Code row give the bare
        // number, hence two expected texts for one total.
        QString shown;
        QString stored;
    };
    const Case cases[] = {
        {1, "Computers", {"PC1", "PC1", "PC2"}, "$350.50", "350.50"},
        {2, "Servers", {"SRV"}, "$999.99", "999.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        QWidget* w = openBrowse(c.classId);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(compIds(w), c.rows) << "one row per staff member, other classes left out";
        EXPECT_EQ(label(w, "total"), c.shown) << "a shared computer counted once";
        auto* list = dynamic_cast<RegisterList*>(WindowDriver::procedure(w));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->headerEntry()->text(), c.header);
        EXPECT_TRUE(list->headerEntry()->isReadOnly());
        // The browse works on the fixture's own globals, so the total can be read here while the
        // window is open. The label() call above has already waited for the background count.
        EXPECT_EQ(globals.TotalComputersValue.toString(), c.stored);
        QAbstractItemModel* m = table(w)->model();
        EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(208, 208, 255));
        // Servers lists a single row, so only Computers has a second one to look at. There rows 0
        // and 1 are both PC1, which shows that the shading alternates by row and not by computer.
        if (m->rowCount() > 1) {
            EXPECT_EQ(m->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        }
        click(button(w, "Close"));
        // The write-back belongs to closing, so the class row may still hold its old total until
        // the window has gone.
        ASSERT_TRUE(waitFor([] { return all().isEmpty(); }));
        EXPECT_EQ(classTotal(c.classId), c.stored) << "written back into the class row";
    }
}

TEST_F(ComputersBrowseTest, AnEmptyClassShowsNoTotalAndWritesZeroBack)
{
    // A stale total is planted first. The final 0.00 then proves that closing wrote it, as an
    // untouched class row could read 0.00 anyway.
    FileManager& code = file(FileId::Code);
    ASSERT_TRUE(code.buffer().setNumber(dbo_cod::CodeID, 2));
    ASSERT_TRUE(code.fetch(dbo_cod::KeyCodeID));
    ASSERT_TRUE(code.buffer().setDecimal(dbo_cod::TotalAmount, Decimal(500, 2)));
    ASSERT_TRUE(code.update());
    // This computer is in the other class, so the Computers file has a row and only class 2 is
    // empty.
    computer("PC1", "10.00");
    QWidget* w = openBrowse(2);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(compIds(w).isEmpty());
    EXPECT_EQ(label(w, "total"), "") << "blank when zero";
    click(button(w, "Close"));
    ASSERT_TRUE(waitFor([] { return all().isEmpty(); }));
    EXPECT_EQ(classTotal(2), "0.00");
}

TEST_F(ComputersBrowseTest, AHeadingSortsByItsColumnAndASecondClickReverses)
{
    // More rows than a page, so that the sorted order is also paged.
    QStringList models;
    // The letter steps by 7 through all 26 and the digit by i % 3, so models repeat after 78 rows
    // and the sort meets ties. Odd rows are stored in upper case: row 0 is "a0" and row 1 is "H1",
    // which a sort by character code would put first.
    for (int i = 0; i < 230; ++i) {
        const QString model = QString(QChar('a' + (i * 7) % 26)) + QString::number(i % 3);
        computer(QString("PC%1").arg(i, 3, 10, QChar('0')), "1.00", 1,
                 [&](Record& r) { r.setText(dbo_comps::Model, i % 2 ? model.toUpper() : model); });
        // The lower-case form is kept here, and modelsListed lowers what it reads. Tied rows then
        // give equal texts, so their order among themselves cannot fail the comparison, in either
        // direction.
        models << model;
    }
    grant({dbo_usr_lvl::Computers});
    QWidget* w = openBrowse(1);
    ASSERT_NE(w, nullptr);
    auto* list = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w));
    // Reads the whole list in its current order. The model holds only the pages fetched so far, so
    // it goes back to the start and fetches until nothing is left before it collects the rows.
    const auto modelsListed = [&] {
        list->model()->resetToStart();
        while (list->model()->canFetchMore())
            list->model()->fetchMore();
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->recordAt(r).text(dbo_comps::Model).toLower();
        return out;
    };
    EXPECT_EQ(compIds(w).value(0), "PC000") << "record order first";
    QStringList sorted = models;
    std::stable_sort(sorted.begin(), sorted.end());
    // No tag number was set for these computers, so the second line is empty and the cell text
    // ends with the line break.
    EXPECT_EQ(table(w)->model()->index(0, 2).data().toString(),
              list->model()->recordAt(0).text(dbo_comps::Model) + "\n")
        << "two lines per computer: the model over the tag number";
    clickHeading(w, 2);
    EXPECT_EQ(list->sortColumn(), 2);
    EXPECT_EQ(modelsListed(), sorted) << "by model without regard to case, every page";
    clickHeading(w, 2);
    EXPECT_TRUE(list->sortReversed());
    QStringList reversed = sorted;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(modelsListed(), reversed);
    EXPECT_EQ(label(w, "total"), "$230.00") << "the total is the same in any order";
    clickHeading(w, 2, true);
    EXPECT_EQ(list->sortColumn(), 2 + 5) << "the lower line sorts by the tag number";
    EXPECT_FALSE(list->sortReversed()) << "another heading starts ascending";
    clickHeading(w, 1);
    EXPECT_EQ(compIds(w).value(0), "PC000");
}

// The headings look the same whether a row is highlighted or not: drawn
// bold for the highlighted row, "Operating System(OS)" no longer fitted its
// column and was cut. The list's one order shows its tab.
TEST_F(ComputersBrowseTest, TheHeadingsStayAsTheyAreWhileARowIsHighlighted)
{
    computer("PC1", "1.00");
    grant({dbo_usr_lvl::Computers});
    QWidget* w = openBrowse(1);
    ASSERT_NE(w, nullptr);
    auto* list = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w));
    ASSERT_EQ(list->tabs()->count(), 1);
    EXPECT_EQ(list->tabs()->tabText(0), "&1) Record Order");
    EXPECT_TRUE(list->tabs()->isVisible());

    QTableView* t = table(w);
    ASSERT_TRUE(WindowDriver::listSettled(w));
    // The first picture counts only if a row really is highlighted. Without this check both grabs
    // could show an unselected list and match for no reason.
    ASSERT_TRUE(t->selectionModel()->isRowSelected(0, {}));
    const QImage highlighted = t->horizontalHeader()->grab().toImage();
    t->selectionModel()->clearSelection();
    const QImage plain = t->horizontalHeader()->grab().toImage();
    EXPECT_EQ(highlighted, plain);
}

TEST_F(ComputersBrowseTest, ServersNeedBothFlagsAndWithoutThemChangeOnlyViews)
{
    computer("PC1", "1.00");
    computer("SRV", "2.00", 2);
    struct Case
    {
        const char* name;
        std::vector<dbo_usr_lvl::Field> flags;
        qint32 classId;
        bool granted;
    };
    // The same servers list is opened with either flag alone and with both, so neither flag can
    // pass for the pair.
    const Case cases[] = {
        {"no rights row", {}, 1, false},
        {"computers flag, computers", {dbo_usr_lvl::Computers}, 1, true},
        {"computers flag, servers", {dbo_usr_lvl::Computers}, 2, false},
        {"servers flag only", {dbo_usr_lvl::Servers}, 2, false},
        {"both flags, servers", {dbo_usr_lvl::Computers, dbo_usr_lvl::Servers}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileManager& levels = file(FileId::SystemLevels);
        if (levels.openCount() == 0) {
            ASSERT_TRUE(relations(FileId::SystemLevels).open());
        }
        ASSERT_TRUE(levels.buffer().setNumber(dbo_usr_lvl::UserID, globals.UserID));
        // Rights left by the case before are removed, or the flags would add up from case to case.
        // Finding no row is fine and simply leaves nothing to delete.
        if (levels.fetch(dbo_usr_lvl::KeyUserID)) {
            ASSERT_TRUE(levels.deleteRecord());
        }
        if (!c.flags.empty())
            add(FileId::SystemLevels, [&](Record& r) {
                EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
                for (dbo_usr_lvl::Field f : c.flags)
                    EXPECT_TRUE(r.setNumber(f, 1));
            });
        QWidget* w = openBrowse(c.classId);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(button(w, "Insert")->isEnabled(), c.granted);
        EXPECT_EQ(button(w, "Delete")->isEnabled(), c.granted);
        EXPECT_TRUE(button(w, "Change")->isEnabled());
        EXPECT_EQ(button(w, "Change")->toolTip() == "View Record", !c.granted);
        // No answer is queued for the confirmation that Delete raises when the right is there. The
        // class's only row has to outlive it, because Return then opens that row.
        key(table(w), Qt::Key_Delete);
        QTest::keyClick(table(w), Qt::Key_Return);
        UpdateComputerForm* f = form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(boxes.titles().contains("Confirm Delete"), c.granted)
            << "Delete does nothing without the right";
        EXPECT_EQ(f->Request(), c.granted ? RecordRequest::Change : RecordRequest::View);
        EXPECT_EQ(field(f, dbo_comps::Comp_ID)->isReadOnly(), !c.granted);
        EXPECT_EQ(f->window()->windowTitle().contains("  ("), c.granted)
            << "a view gets no caption suffix";
        click(f->cancelButton());
        ASSERT_TRUE(noForm());
        click(button(browse(), "Close"));
        ASSERT_TRUE(waitFor([] { return all().isEmpty(); }));
        // The titles pile up until cleared. "Confirm Delete" from the granted second case would
        // otherwise fail the third, which expects none.
        boxes.clear();
    }
}

TEST_F(ComputersBrowseTest, AServerInsertedFromTheServersBrowseCountsAtOnce)
{
    computer("SRV1", "100.00", 2);
    grant({dbo_usr_lvl::Computers, dbo_usr_lvl::Servers});
    QWidget* w = openBrowse(2);
    ASSERT_NE(w, nullptr);
    click(button(w, "Insert"));
    UpdateComputerForm* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information  (New)");
    EXPECT_EQ(f->record().number(dbo_comps::CodeID), 2) << "primed with the class";
    EXPECT_EQ(f->record().text(dbo_comps::CodeType), "SRV");
    EXPECT_EQ(f->record().text(dbo_comps::Comp_Type_Description), "Servers");
    EXPECT_EQ(f->headerEntry()->text(), "Servers");
    type(field(f, dbo_comps::Comp_ID), "SRV2");
    type(field(f, dbo_comps::Cost), "50.25");
    click(f->okButton());
    ASSERT_TRUE(noForm());
    EXPECT_EQ(compIds(browse()), (QStringList{"SRV1", "SRV2"}));
    EXPECT_EQ(label(browse(), "total"), "$150.25");

    // A second computer with the same asset number is refused, the form stays.
    click(button(browse(), "Insert"));
    f = form();
    ASSERT_NE(f, nullptr);
    // The number differs from the stored SRV2 only in case, so the refusal also shows that the key
    // ignores case.
    type(field(f, dbo_comps::Comp_ID), "srv2");
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return boxes.titles().contains("Duplicate Key Error"); }));
    EXPECT_NE(form(), nullptr);
    // Cancelling a form with typed input asks first, so the answer has to be waiting before the
    // click.
    boxes.answerNext(MessageButton::Yes);
    click(f->cancelButton());
    ASSERT_TRUE(noForm());
    EXPECT_EQ(count(FileId::Computers), 2) << "the reserved row is gone again";
    click(button(browse(), "Close"));
    ASSERT_TRUE(waitFor([] { return all().isEmpty(); }));
    // Still 100.00 + 50.25: the refused computer left nothing in the total.
    EXPECT_EQ(classTotal(2), "150.25");
}

// Station A's browse stays open, idle, while station B (a program thread of
// its own on the same folder) changes costs: once committed, and once more in
// a write that is still open when A closes. A's write-back waits for B and
// counts the class as B leaves it, never the total A listed.
TEST_F(ComputersBrowseTest, AStaleBrowseClosingWritesTheTotalAsItIsWhenWritten)
{
    const qint64 pc = computer("PC1", "100.00");
    computer("PC2", "50.00");
    QWidget* a = openBrowse(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(label(a, "total"), "$150.00");

    ProgramThread b(boxes, ThreadDictionary::make);
    FileManager& computers = ThreadDictionary::of(b).file(FileId::Computers);
    ASSERT_TRUE(computers.openNow());
    // Fetches the row by its key before setting the cost, so that the update goes to PC1 with its
    // other fields as stored.
    const auto setCost = [&](const char* cost) {
        ASSERT_TRUE(computers.buffer().setNumber(dbo_comps::ComputerID, pc));
        ASSERT_TRUE(computers.fetch(dbo_comps::KeyComputerID));
        ASSERT_TRUE(computers.buffer().setValue(dbo_comps::Cost, QString::fromLatin1(cost)));
        ASSERT_TRUE(computers.update());
    };
    // Three totals can now be told apart: 150.00 as A listed it, 450.00 after this committed
    // change, and 1050.00 once the open write below is committed. Only the last may be stored.
    setCost("400.00");
    auto open = std::make_unique<Transaction>();
    ASSERT_TRUE(open->begin({&computers.file()}, 0));
    setCost("1000.00");

    click(button(a, "Close"));
    // A waits for B's write, taking no input meanwhile.
    ASSERT_TRUE(waitFor([&] { return !a->isEnabled(); }));
    // Nothing has been written early, neither 150.00 nor 450.00. Code can be read meanwhile
    // because B's transaction covers only Computers.
    EXPECT_EQ(classTotal(1), "0.00");
    ASSERT_TRUE(open->commit());
    open.reset();
    ASSERT_TRUE(waitFor([] { return all().isEmpty(); }));
    EXPECT_EQ(classTotal(1), "1050.00");
    computers.close();
}

} // namespace
