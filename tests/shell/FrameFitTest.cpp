/*
 * Opens the program's windows inside the main frame at a fixed size and checks that they fit, can
 * be reached by scrolling, take their own keys and close in the right order. Most tests call
 * openFrame(), start a procedure by its catalog name inside newWindow(), which returns the window
 * that came up, and then work its controls through the driver. bringIntoSight() and
 * checkReachable() do the scrolling and the pressing for the browses and forms. The fixture owns
 * the frame and keeps two files open around each test, so windows must go first, then the frame,
 * then the files.
 */
#include "ShellFixture.h"
#include "platform/windows/WindowProcedure.h"
#include "registers/common/InPlaceList.h"
#include "registers/common/RegisterForm.h"
#include "shell/ConversionWindow.h"
#include "shell/MainFrame.h"
#include "shell/ProcedureCatalog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The frame at its opening size with every side-panel window opened in it:
// whatever a window's size, each of its buttons can be brought into sight
// with the workspace's scroll bars and pressed there.
class FrameFitTest : public ::testing::Test, public ShellFixture
{
protected:
    FrameFitTest()
    {
        // The same number as in the rights record below, which ties those rights to the current
        // user.
        program.globals.UserID = 1;
        // Every right, so that the browses offer Insert.
        write(FileId::SystemLevels, [](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, 1));
            for (FieldRef f : {dbo_usr_lvl::Printers, dbo_usr_lvl::Computers, dbo_usr_lvl::Devices,
                               dbo_usr_lvl::ControlCodes, dbo_usr_lvl::Staff, dbo_usr_lvl::Servers,
                               dbo_usr_lvl::AddUsers})
                EXPECT_TRUE(r.setNumber(f, 1));
        });
        // Held open on the fixture's own thread for the whole test; the destructor closes each
        // once.
        for (FileId id : {FileId::Code, FileId::Config})
            EXPECT_TRUE(dictionary().relations(id).open());
    }
    ~FrameFitTest() override
    {
        // The order matters: the windows live in the frame, so they are closed and waited for
        // before it is deleted, and the files are closed only when nothing is left that could read
        // them.
        for (QWidget* w : driver.windows())
            driver.close(w);
        driver.waitFor([] { return WindowDriver::windows().isEmpty(); });
        // Null if the test never came to openFrame(), and then this does nothing.
        delete frame;
        driver.settle();
        for (FileId id : {FileId::Code, FileId::Config})
            dictionary().relations(id).close();
    }

    void openFrame()
    {
        frame = new MainFrame(program, thread);
        frame->show();
        ASSERT_TRUE(driver.exposed(frame, WaitMs));
        // The size is given in dialog units and turned into pixels with the frame's own factors,
        // the fraction dropped: at 1.5 pixels a unit, 678 units become 1017. Done after the frame
        // is exposed, so it replaces whatever size it was shown at.
        frame->resize(int(678 * frame->dialogUnitX()), int(402 * frame->dialogUnitY()));
        driver.settle();
    }

    // The window that opens after `act`, one that was not open before.
    static QWidget* newWindow(const std::function<void()>& act)
    {
        // Windows are told apart by address, so the list has to be taken before the action runs.
        const QList<QWidget*> before = WindowDriver::windows();
        act();
        QWidget* found = nullptr;
        WindowDriver::waitFor([&] {
            // A new window that is still disabled is passed over until it can be used. If several
            // are new, the last in the list is returned; if none comes in time, null.
            for (QWidget* w : WindowDriver::windows())
                if (!before.contains(w) && w->isEnabled())
                    found = w;
            return found != nullptr;
        });
        WindowDriver::settle();
        return found;
    }

    // Scrolls the workspace with its bars, as far as they are shown, until
    // the middle of `button` is in sight; then the control found there.
    QWidget* bringIntoSight(QPushButton* button)
    {
        QMdiArea* area = frame->mdiArea();
        QWidget* view = area->viewport();
        // The second pass measures again after the first has settled, since moving one bar can
        // change what is shown, and corrects what is still out of sight.
        for (int pass = 0; pass < 2; ++pass) {
            const QPoint at = button->mapTo(view, button->rect().center());
            QScrollBar* across = area->horizontalScrollBar();
            QScrollBar* down = area->verticalScrollBar();
            // Brings the button to the middle of the view. With a view 800 wide, the bar at 0 and
            // the button at 1000, the bar goes to 0 + 1000 - 400 = 600 and the button lands at
            // 400. A button already in sight leaves the bar alone, and the bar itself keeps the
            // value within its range.
            if ((at.x() < 0 || at.x() >= view->width()) && across->isVisible())
                across->setValue(across->value() + at.x() - view->width() / 2);
            if ((at.y() < 0 || at.y() >= view->height()) && down->isVisible())
                down->setValue(down->value() + at.y() - view->height() / 2);
            driver.settle();
        }
        const QPoint at = button->mapTo(view, button->rect().center());
        // childAt() gives the topmost visible child at that point, so a button covered by
        // something else yields the other control, and callers compare the result with the button.
        // Null means still outside the view.
        return view->rect().contains(at) ? view->childAt(at) : nullptr;
    }

    // The window opens at a size it keeps as its least, and each of the
    // buttons can be reached; the last one is pressed where it was found.
    void checkReachable(QWidget* window, const QStringList& buttons)
    {
        // Ends this helper only; the calling test goes on with its next step.
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_FALSE(window->isWindow()) << "opens inside the frame";
        EXPECT_LE(window->minimumWidth(), window->width());
        EXPECT_LE(window->minimumHeight(), window->height());
        // The list must not be empty and must end with a button that closes the window, as that
        // one is pressed below.
        for (const QString& name : buttons) {
            QPushButton* button = driver.button(window, name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            EXPECT_TRUE(button->isVisible()) << name.toStdString();
            EXPECT_EQ(bringIntoSight(button), button) << name.toStdString() << " out of reach";
        }
        QPushButton* last = driver.button(window, buttons.last());
        // The loop has already reported a button out of reach, so it is just not pressed here.
        if (bringIntoSight(last) != last)
            return;
        const QPoint at = last->mapTo(frame->mdiArea()->viewport(), last->rect().center());
        // QTest sends the click straight to the widget and would press it even when scrolled away,
        // which is why its place in the view is checked first.
        QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier,
                          last->mapFrom(frame->mdiArea()->viewport(), at));
        // Only the address is compared, because the window may have been deleted by now.
        EXPECT_TRUE(driver.waitFor([&] { return !WindowDriver::windows().contains(window); }))
            << buttons.last().toStdString() << " did not close the window";
        driver.settle();
    }

    // Set by openFrame() and deleted in the destructor.
    MainFrame* frame = nullptr;
};

TEST_F(FrameFitTest, EveryBrowseAndItsFormCanBeFinishedInTheFrameAtItsOpeningSize)
{
    openFrame();
    const struct
    {
        const char* procedure;
        const char* parameter;
        // False for a window that is itself a form: it has OK and Cancel and no Insert to follow.
        bool insertForm;
    } windows[] = {
        {"Staff", "", true},
        {"Computers", "1", true},
        {"Computers", "2", true},
        {"BrowseDevices", "", true},
        {"Printers", "", true},
        {"Controls_Codes", "", true},
        {"Departments", "", true},
        {"Buildings", "", true},
        {"Locations", "", true},
        {"SystemUsers", "", true},
        {"CompanyInformation", "", false},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.procedure);
        QWidget* opened = newWindow([&] {
            EXPECT_TRUE(ProcedureCatalog::start(QLatin1String(w.procedure), program,
                                                QLatin1String(w.parameter)));
        });
        ASSERT_NE(opened, nullptr);
        if (!w.insertForm) {
            checkReachable(opened, {"OK", "Cancel"});
            continue;
        }
        QPushButton* insert = driver.button(opened, "Insert");
        ASSERT_NE(insert, nullptr);
        // Insert has to be reachable as well, before it is used to open the form.
        ASSERT_EQ(bringIntoSight(insert), insert);
        QWidget* form = newWindow([&] { driver.click(insert); });
        // Cancel closes the form first and Close then ends the browse, so the next row starts with
        // neither of them open.
        checkReachable(form, {"OK", "Cancel"});
        checkReachable(opened, {"Insert", "Close"});
        // The workspace is scrolled back so that the next window is not judged from where this one
        // left the bars.
        frame->mdiArea()->horizontalScrollBar()->setValue(0);
        frame->mdiArea()->verticalScrollBar()->setValue(0);
    }
}

// The staff browse is as large in the frame as on its own, however wide its
// columns are.
TEST_F(FrameFitTest, AWindowOpensInTheFrameAtTheSizeItHasOnItsOwn)
{
    // Started before openFrame(), so there is no workspace to take it in and it comes up as a
    // window of its own.
    QWidget* alone = newWindow([&] { EXPECT_TRUE(ProcedureCatalog::start("Staff", program)); });
    ASSERT_NE(alone, nullptr);
    ASSERT_TRUE(alone->isWindow());
    // Kept as a value, since the window is closed before the sizes are compared.
    const QSize own = alone->size();
    driver.close(alone);
    ASSERT_TRUE(driver.waitFor([] { return WindowDriver::windows().isEmpty(); }));

    openFrame();
    QWidget* inFrame = newWindow([&] { EXPECT_TRUE(ProcedureCatalog::start("Staff", program)); });
    ASSERT_NE(inFrame, nullptr);
    // The frame's window face is a little smaller than the desktop's.
    EXPECT_NEAR(inFrame->width(), own.width(), 16);
    // Up to 16 pixels either way are allowed, in width as in height.
    EXPECT_NEAR(inFrame->height(), own.height(), 16);
    EXPECT_EQ(inFrame->minimumSize(), inFrame->size());
    // Its frame in the workspace adds the decoration alone.
    QWidget* sub = WindowDriver::procedure(inFrame)->hostFrame();
    // Measured against the size outside the frame: a browse 600 wide on its own must have a
    // workspace frame narrower than 640.
    EXPECT_LT(sub->width() - own.width(), 40);
}

// Exit with a changed form open asks the form's own question; No keeps the
// program and the form, Yes ends the program without saving the change.
TEST_F(FrameFitTest, ExitAsksEachChangedFormBeforeTheProgramEnds)
{
    // The text on file before anything is typed; the last check reads it back.
    write(FileId::Printers, [](Record& r) { r.setText(dbo_prn::Model, "LaserJet"); });
    openFrame();
    bool closed = false;
    QObject::connect(frame, &MainFrame::closed, [&] { closed = true; });
    QWidget* printers =
        newWindow([&] { EXPECT_TRUE(ProcedureCatalog::start("Printers", program)); });
    ASSERT_NE(printers, nullptr);
    QWidget* form = newWindow([&] { driver.click(driver.button(printers, "Change")); });
    ASSERT_NE(form, nullptr);
    // Typing is what makes the form a changed one, and only then is there a question to ask at
    // Exit.
    driver.type(driver.control(form, dbo_prn::Model), "Changed");
    QAction* exit = driver.menuItem(frame, "File", "Exit");
    ASSERT_NE(exit, nullptr);

    // The answer is set before Exit is triggered, so that it is ready when the question comes.
    driver.answer(MessageButton::No);
    exit->trigger();
    driver.settle();
    EXPECT_EQ(driver.messages(), QStringList({"Changes will be lost!"}));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(WindowDriver::windows().contains(form));

    driver.answer(MessageButton::Yes);
    // The pointer clears itself when the procedure is deleted, so the wait below can accept either
    // a deleted procedure or one that has stopped running.
    const QPointer<WindowProcedure> asked = WindowDriver::procedure(form);
    exit->trigger();
    // Read without a wait: the signal must have come before trigger() returned.
    EXPECT_TRUE(closed);
    // The messages are not cleared in between, so two means one question for each Exit.
    EXPECT_EQ(driver.messages().size(), 2);
    // The frame is gone, the program would end here; the browse still runs
    // in the test and is ended by hand.
    ASSERT_TRUE(driver.waitFor([&] { return !asked || !asked->isRunning(); }));
    const QPointer<WindowProcedure> browse = WindowDriver::procedure(printers);
    // The browse waits while its form is open, and is sent its cancel only once that wait is over.
    ASSERT_TRUE(driver.waitFor([&] { return browse && !browse->isWaiting(); }));
    browse->post(RequestResult::Cancelled);
    ASSERT_TRUE(driver.waitFor([&] { return !browse || !browse->isRunning(); }));
    // A fresh thread has a dictionary of its own, so the record is read from the file and not from
    // a buffer the browse or the form has used.
    ProgramThread other(boxes, ThreadDictionary::make);
    FileManager& file = ThreadDictionary::of(other).file(FileId::Printers);
    ASSERT_TRUE(file.openNow());
    ASSERT_TRUE(file.buffer().setNumber(dbo_prn::Printer_ID, 1));
    ASSERT_TRUE(file.fetch(dbo_prn::KeyPrinterID));
    EXPECT_EQ(file.buffer().text(dbo_prn::Model).trimmed(), "LaserJet");
    file.close();
}

// In the computer form in the frame the maintenance row's cell buttons open
// the calendar and the "MTC" pick list; Esc in the row abandons the row
// alone, and Esc on an open drop list closes the list alone.
TEST_F(FrameFitTest, MaintenanceRowsAndDropListsTakeTheirOwnKeysInTheFrame)
{
    // The one record the pick list should offer. The four written after it have other codes and
    // must be left out, which the row count of 1 checks further on.
    write(FileId::Code, [](Record& r) {
        r.setText(dbo_cod::Code, "MTC");
        r.setText(dbo_cod::CodeType, "CLN");
        r.setText(dbo_cod::Description, "Cleaning");
    });
    for (const char* code : {"STS", "OS", "MDL", "CPU"})
        write(FileId::Code, [&](Record& r) {
            r.setText(dbo_cod::Code, QLatin1String(code));
            r.setText(dbo_cod::CodeType, "ONE");
            r.setText(dbo_cod::Description, "One");
        });
    openFrame();
    // Key presses and focus go to the active window, so the frame is activated first.
    ASSERT_TRUE(driver.activate(frame));
    QWidget* browse =
        newWindow([&] { EXPECT_TRUE(ProcedureCatalog::start("Computers", program, "1")); });
    ASSERT_NE(browse, nullptr);
    QWidget* form = newWindow([&] { driver.click(driver.button(browse, "Insert")); });
    ASSERT_NE(form, nullptr);
    auto* owner = dynamic_cast<RegisterForm*>(WindowDriver::procedure(form));
    ASSERT_NE(owner, nullptr);
    InPlaceList* list = owner->list(1);
    ASSERT_NE(list, nullptr);
    // The list is on the second tab, which has to be in front for its cell editors to be shown.
    owner->tabs()->setCurrentIndex(1);
    list->insertButton()->click();
    ASSERT_TRUE(driver.waitFor([&] { return list->isEditing(); }));

    list->cellButton(0)->click();
    QWidget* calendar = nullptr;
    // The condition also stores the window it finds, for use after the wait.
    ASSERT_TRUE(driver.waitFor([&] { return (calendar = driver.topLevel("Select a Date")); }));
    qobject_cast<QDialog*>(calendar)->reject();
    ASSERT_TRUE(driver.waitFor([&] { return !driver.topLevel("Select a Date"); }));
    driver.settle(); // the cell takes the calendar's answer
    // The pick list is a program window and is found as the one newly opened, while the calendar
    // is a dialog found by its title.
    QWidget* codes = newWindow([&] { list->cellButton(1)->click(); });
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(driver.list(codes)->model()->rowCount(), 1);
    driver.click(driver.button(codes, "Close"));
    // The form is disabled while the pick list is up and has to be usable again before keys are
    // sent to it.
    ASSERT_TRUE(driver.waitFor([&] { return form->isEnabled(); }));

    // Cleared so that the checks below speak for the Esc keys alone.
    driver.forgetMessages();
    ASSERT_TRUE(driver.activate(frame));
    list->cellEditor(0)->setFocus();
    QTest::keyClick(list->cellEditor(0), Qt::Key_Escape);
    driver.settle();
    EXPECT_FALSE(list->isEditing());
    EXPECT_TRUE(driver.messages().isEmpty());
    EXPECT_TRUE(WindowDriver::windows().contains(form)) << "Esc in the row leaves the form open";

    owner->tabs()->setCurrentIndex(0);
    driver.settle();
    QComboBox* box = nullptr;
    // Takes the first box that can be dropped: findChildren() also returns those on hidden tabs,
    // and a box without entries has nothing to show.
    for (QComboBox* b : form->findChildren<QComboBox*>())
        if (!box && b->isVisible() && b->isEnabled() && b->count() > 0)
            box = b;
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->showPopup();
    ASSERT_TRUE(driver.waitFor([&] { return box->view()->isVisible(); }));
    // Sent to the list and not to the box, because an open drop list takes the keys itself.
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(driver.waitFor([&] { return !box->view()->isVisible(); }));
    driver.settle();
    EXPECT_TRUE(driver.messages().isEmpty());
    // A form that had seen the same key would have closed or asked its question.
    EXPECT_TRUE(WindowDriver::windows().contains(form)) << "Esc on the list leaves the form open";
}

// The maintenance list of each owner form in the frame: the device form's
// hides its buttons, every list offers Insert, Change and Delete in its
// popup, and it shows its four columns whole, before and after a row is
// typed in, with each new row's date cell in sight and wide enough for a
// whole date.
TEST_F(FrameFitTest, MaintenanceListsShowTheirColumnsWholeWhileRowsAreAdded)
{
    openFrame();
    ASSERT_TRUE(driver.activate(frame));
    const struct
    {
        const char* procedure;
        const char* parameter;
        // Whether the three buttons under the list are visible; they exist in either case.
        bool buttonsShown;
    } owners[] = {
        {"Computers", "1", true},
        {"Printers", "", true},
        {"BrowseDevices", "", false},
    };
    const QString date = QStringLiteral("12/31/2026");
    for (const auto& o : owners) {
        SCOPED_TRACE(o.procedure);
        QWidget* browse = newWindow([&] {
            EXPECT_TRUE(ProcedureCatalog::start(QLatin1String(o.procedure), program,
                                                QLatin1String(o.parameter)));
        });
        ASSERT_NE(browse, nullptr);
        QWidget* form = newWindow([&] { driver.click(driver.button(browse, "Insert")); });
        ASSERT_NE(form, nullptr);
        auto* owner = dynamic_cast<RegisterForm*>(WindowDriver::procedure(form));
        ASSERT_NE(owner, nullptr);
        InPlaceList* list = owner->list(1);
        ASSERT_NE(list, nullptr);
        owner->tabs()->setCurrentIndex(1);
        driver.settle();
        for (QPushButton* b : {list->insertButton(), list->changeButton(), list->deleteButton()})
            EXPECT_EQ(b->isVisible(), o.buttonsShown) << b->text().toStdString();
        QTableWidget* table = list->table();
        // Checks one row, column by column: the cell must lie wholly inside the view, and its text
        // needs 6 pixels to spare, so a text 54 wide wants a cell of at least 60. A cell without
        // an item is checked for its place only.
        const auto columnsWhole = [&](int row) {
            QWidget* view = table->viewport();
            for (int c = 0; c < table->columnCount(); ++c) {
                const QRect cell = table->visualRect(table->model()->index(row, c));
                EXPECT_TRUE(view->rect().contains(cell)) << "column " << c << " cut or hidden";
                if (const QTableWidgetItem* item = table->item(row, c)) {
                    EXPECT_LE(table->fontMetrics().horizontalAdvance(item->text()) + 6,
                              cell.width())
                        << item->text().toStdString();
                }
            }
        };
        // The first round adds to an empty list, the second to one that already has a row.
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            {
                // The caller owns the menu, and the inner block deletes it before the new row is
                // typed in.
                const std::unique_ptr<QMenu> popup(list->popupMenu());
                QStringList items;
                for (QAction* a : popup->actions())
                    items << a->text();
                ASSERT_EQ(items.join(u','), "&Insert,&Change,&Delete");
                // The first entry is Insert, as the line above has made sure. It is the way in for
                // every owner, including the one whose buttons are hidden.
                popup->actions().front()->trigger();
            }
            ASSERT_TRUE(driver.waitFor([&] { return list->isEditing(); }));
            auto* day = qobject_cast<QLineEdit*>(list->cellEditor(0));
            ASSERT_NE(day, nullptr);
            const int row = table->currentRow();
            columnsWhole(row);
            // The editor's place is turned into the view's coordinates, since the editor need not
            // be a direct child of the view.
            const QRect inView(day->mapTo(table->viewport(), QPoint(0, 0)), day->size());
            EXPECT_TRUE(table->viewport()->rect().contains(inView)) << "the date cell in sight";
            QTest::keyClicks(day, date);
            EXPECT_GE(day->contentsRect().width(), day->fontMetrics().horizontalAdvance(date) + 8)
                << "a whole date fits its cell";
            for (const char* text : {"Fan cleaned", "Ann", "0.10"}) {
                // Tab moves on to the next cell, so the focus is asked for again before each key
                // call; a kept pointer would still name the cell just left.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClicks(QApplication::focusWidget(), QLatin1String(text));
            }
            // Return in the last cell finishes the row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_TRUE(driver.waitFor([&] { return !list->isEditing(); }));
            driver.settle();
            // Going through the cells must not leave the list scrolled sideways, or the first
            // column would be cut.
            EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
            ASSERT_EQ(table->rowCount(), n + 1);
            // Rows added earlier are measured again, as a new one may change the room the columns
            // have.
            for (int r = 0; r < table->rowCount(); ++r)
                columnsWhole(r);
            // The typed "0.10" is shown as an amount once the row is done.
            EXPECT_EQ(table->item(0, 3)->text(), "$0.10");
        }
        // Set in advance for the question Cancel may ask about the rows added.
        driver.answer(MessageButton::Yes);
        driver.click(driver.button(form, "Cancel"));
        ASSERT_TRUE(driver.waitFor([&] { return !WindowDriver::windows().contains(form); }));
        driver.click(driver.button(browse, "Close"));
        ASSERT_TRUE(driver.waitFor([&] { return !WindowDriver::windows().contains(browse); }));
    }
}

// A report's preview fills the workspace, as a maximised window does.
TEST_F(FrameFitTest, AReportPreviewOpensMaximisedInTheWorkspace)
{
    // Gives the report a record to print.
    write(FileId::Buildings, [](Record& r) { r.setText(dbo_bldn::Building, "North wing"); });
    openFrame();
    ASSERT_TRUE(ProcedureCatalog::start("ReportBuildings", program));
    QWidget* preview = driver.window("Buildings Report");
    ASSERT_NE(preview, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(WindowDriver::procedure(preview)->hostFrame());
    ASSERT_NE(sub, nullptr);
    // The sizes are compared only after the window has become maximised, which may come later than
    // its appearance.
    ASSERT_TRUE(driver.waitFor([&] { return sub->isMaximized(); }));
    EXPECT_EQ(sub->size(), frame->mdiArea()->viewport()->size());
}

// The backup window opens in the middle of the workspace, and a conversion
// window that starts while it is active stands beside it, inside the
// workspace, leaving its instructions in sight.
TEST_F(FrameFitTest, BackupAndConversionWindowsLeaveTheWindowBeforeThemInSight)
{
    openFrame();
    QWidget* backup =
        newWindow([&] { EXPECT_TRUE(ProcedureCatalog::start("DataBackup", program)); });
    ASSERT_NE(backup, nullptr);
    QWidget* sub = WindowDriver::procedure(backup)->hostFrame();
    QWidget* view = frame->mdiArea()->viewport();
    // A window as high as the workspace would have no middle to be put in, so this is required
    // before the centres are compared.
    ASSERT_LT(sub->height(), view->height());
    // One pixel is allowed for halves: in a view 801 wide, a window 300 wide starts at 250 and has
    // its centre at 399, against 400 for the view.
    EXPECT_LE(std::abs(sub->geometry().center().x() - view->rect().center().x()), 1);
    EXPECT_LE(std::abs(sub->geometry().center().y() - view->rect().center().y()), 1);

    // The test never calls show(), so the place must be settled by the time the constructor
    // returns, while the backup window is the one active.
    ConversionWindow conversion(QStringLiteral("Data/dbo_codes.tps"));
    const QRect placed(conversion.pos(), conversion.size());
    // All three rectangles are in screen coordinates. The conversion window is a top-level one,
    // whose pos() is already that; the other two have to be mapped.
    const QRect started(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    const QRect room(view->mapToGlobal(QPoint(0, 0)), view->size());
    EXPECT_FALSE(placed.intersects(started));
    EXPECT_TRUE(room.contains(placed));
    conversion.close();
}

} // namespace
