/*
 * Calls SelectComputers and ViewingComputer the way a staff form does, with the Computers and
 * Staff buffers already in use, and checks what they show, what they answer and what they leave in
 * those buffers. Each test hands asStaffForm a set-up step, the procedure to call and a last look
 * at the buffers. The call then runs on a program thread while the test body finds the window,
 * presses keys or buttons and waits for `response` to reach zero or more. The buffers belong to
 * that thread's dictionary, so the tests touch them only inside the callbacks and copy out what
 * they want to compare.
 */
#include "ComputersFixture.h"

#include <QMenu>
#include <QTabBar>

namespace {

struct SelectAndViewComputerTest : ComputersFixture
{
    // Runs `procedure` as a staff form would: on one thread, with the
    // Computers buffer and the Staff buffer it has set up.
    void asStaffForm(std::function<void(ThreadDictionary&)> setUp,
                     std::function<QCoro::Task<>(ProgramThread&)> procedure, quint8 request,
                     std::function<void(ThreadDictionary&)> after)
    {
        // The call is still in progress when this function returns, so the lambda copies its
        // arguments and reaches the fixture's `response` through a plain pointer.
        int* result = &response;
        start([=](ProgramThread& t) -> QCoro::Task<> {
            ThreadDictionary& d = ThreadDictionary::of(t);
            // Both files are open before `setUp`, which fetches rows from them, and are closed
            // only once `after` has looked at the buffers.
            EXPECT_TRUE(d.file(FileId::Computers).open());
            EXPECT_TRUE(d.file(FileId::Staff).open());
            setUp(d);
            // The lambda is not mutable, so its captured `procedure` is const and cannot be moved
            // from; this copy can be handed on.
            ProgramThread::Procedure called = procedure;
            *result = co_await t.call(request, std::move(called));
            // Nothing is awaited between the store into `*result` and this line, so a test that
            // sees `response` change from the same event loop also finds what `after` copied out.
            after(d);
            d.file(FileId::Staff).close();
            d.file(FileId::Computers).close();
        });
    }
};

TEST_F(SelectAndViewComputerTest, TheSelectListOffersEveryClassAndReturnsTheWholeRecord)
{
    computer("PC1", "1.00", 1);
    // The one row with a product key: KEY-1 in the caller's buffer afterwards can only have come
    // from this stored record.
    const qint64 server =
        computer("SRV", "2.00", 2, [](Record& r) { r.setText(dbo_comps::Product_Key, "KEY-1"); });
    computer("ODD", "3.00", 3);
    struct Case
    {
        const char* name;
        int key; // what the user presses
        int response;
        QString bufferAfter;
    };
    const Case cases[] = {{"Enter selects", Qt::Key_Return, 1, "KEY-1"},
                          {"Esc keeps the caller's buffer", Qt::Key_Escape, 2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        response = -1;
        QString after;
        asStaffForm(
            [&](ThreadDictionary& d) {
                // The fetch loads the server's row, then its product key is blanked in memory
                // only. Enter has to bring KEY-1 back from the file and Esc has to leave the
                // blank, so the two endings cannot be mistaken for each other.
                Record& b = d.buffer(FileId::Computers);
                b.clear();
                EXPECT_TRUE(b.setNumber(dbo_comps::ComputerID, server));
                EXPECT_TRUE(d.file(FileId::Computers).fetch(dbo_comps::KeyComputerID));
                b.setText(dbo_comps::Product_Key, ""); // the caller's own value
            },
            [g = &globals](ProgramThread& t) { return SelectComputers(t, *g); },
            quint8(RecordRequest::Select),
            [&](ThreadDictionary& d) {
                after = d.buffer(FileId::Computers).text(dbo_comps::Product_Key);
            });
        QWidget* w = browse();
        ASSERT_NE(w, nullptr);
        // This is the order in which the rows were added. Sorted by name, ODD would come first.
        EXPECT_EQ(compIds(w), (QStringList{"PC1", "SRV", "ODD"})) << "every class";
        EXPECT_EQ(cell(w, currentRow(w), 1), "SRV") << "opens on the buffer's computer";
        QTabBar* tabs = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w))->tabs();
        EXPECT_TRUE(tabs->isVisible()) << "its one order shows its tab";
        EXPECT_EQ(tabs->tabText(0), "&1) KeyComputerID");
        // The three buttons stay visible but disabled while the list is open for a selection.
        for (const char* name : {"Insert", "Change", "Delete"}) {
            EXPECT_TRUE(button(w, name)->isVisible()) << name;
            EXPECT_FALSE(button(w, name)->isEnabled()) << name;
        }
        // The keyboard must be as closed as the buttons: neither key may raise a message, and the
        // list must still be in its Select request afterwards.
        key(table(w), Qt::Key_Insert);
        key(table(w), Qt::Key_Delete);
        EXPECT_TRUE(boxes.titles().isEmpty());
        EXPECT_EQ(WindowDriver::procedure(w)->Request(), RecordRequest::Select);
        QTest::keyClick(table(w), Qt::Key(c.key));
        // The last callback writes into this round's `after` by reference, so the call has to end
        // before the round does.
        ASSERT_TRUE(waitFor([&] { return response >= 0; }));
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(after, c.bufferAfter);
    }
    // Neither the Insert nor the Delete key changed the file in either round.
    EXPECT_EQ(count(FileId::Computers), 3);
}

// Ann and Bob both hold the same computer. The form shows Ann, while the caller's buffer holds Bob
// with a name not yet saved, so the form's own staff look-up must not disturb that buffer.
TEST_F(SelectAndViewComputerTest, TheViewFormChangesTheComputerAndLeavesTheStaffRecordIntact)
{
    const qint64 id = computer("PC12", "1.00", 1, [](Record& r) {
        r.setText(dbo_comps::Description, "PC12");
        r.setText(dbo_comps::Model, "Dell");
    });
    member("Ann", "First", id); // the first holder in key order
    const qint64 mine = member("Bob", "Second", id);
    grant({dbo_usr_lvl::Computers});
    // Filled by the two callbacks, so that the whole record before the call can be compared with
    // the one after it.
    Record staffBefore(layoutOf(FileId::Staff));
    Record staffAfter(layoutOf(FileId::Staff));
    asStaffForm(
        [&](ThreadDictionary& d) {
            Record& s = d.buffer(FileId::Staff);
            // A fetch takes its key value from the buffer, so the id is set first.
            EXPECT_TRUE(s.setNumber(dbo_sta::ID, mine));
            EXPECT_TRUE(d.file(FileId::Staff).fetch(dbo_sta::KeyPrimaryID));
            s.setText(dbo_sta::FirstName, "Unsaved"); // typed, not yet stored
            // Copied after the unsaved edit. Reading Bob again from the file would bring back the
            // stored name and fail the comparison at the end.
            staffBefore = s;
            Record& c = d.buffer(FileId::Computers);
            EXPECT_TRUE(c.setNumber(dbo_comps::ComputerID, id));
            EXPECT_TRUE(d.file(FileId::Computers).fetch(dbo_comps::KeyComputerID));
        },
        [g = &globals, id](ProgramThread& t) {
            return ViewingComputer(t, *g, QString::number(id), "Computers", 1);
        },
        0, [&](ThreadDictionary& d) { staffAfter = d.buffer(FileId::Staff); });
    UpdateComputerForm* f = form();
    ASSERT_NE(f, nullptr);
    // The call passes request 0. For a class 1 computer and a user with the computers flag, the
    // form settles on Change.
    EXPECT_EQ(f->Request(), RecordRequest::Change) << "called without a request";
    EXPECT_EQ(f->headerEntry()->text(), QString::number(id));
    // The caption joins description, model, CPU model and CPU speed. The last two are blank here,
    // which leaves the space before the closing bracket.
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information  (PC12 Dell )");
    EXPECT_EQ(f->staffFirstName()->text(), "Ann");
    EXPECT_FALSE(f->staffFirstName()->isReadOnly()) << "typed in here, stored nowhere";
    // The view form captions three of the buttons otherwise.
    const std::pair<const char*, const char*> captions[] = {{"AttachMonitor", "..."},
                                                            {"AttachKeyboard", "..."},
                                                            {"AttachPicture", "Picture"},
                                                            {"AttachMouse", "Attach Mouse"}};
    for (const auto& [name, caption] : captions) {
        ASSERT_NE(f->button(name), nullptr) << name;
        EXPECT_EQ(f->button(name)->text(), caption);
    }
    // Two edits with different fates: OK writes the description to the computer, while the typed
    // staff name reaches no file.
    type(f->staffFirstName(), "Typed");
    type(field(f, dbo_comps::Description), "PC13");
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(id).text(dbo_comps::Description), "PC13");
    EXPECT_TRUE(staffAfter == staffBefore) << "the staff form's record is as it left it";
    // Read through the fixture's file manager, because the question here is what the file holds
    // and not what the thread's buffer holds.
    FileManager& staff = file(FileId::Staff);
    ASSERT_TRUE(staff.open());
    // Ann was added just before Bob, so her id is one lower. Hers is the name that was typed over
    // in the form.
    ASSERT_TRUE(staff.buffer().setNumber(dbo_sta::ID, mine - 1));
    ASSERT_TRUE(staff.fetch(dbo_sta::KeyPrimaryID));
    EXPECT_EQ(staff.buffer().text(dbo_sta::FirstName), "Ann") << "no staff row is written";
}

// The same call as in the previous test, but for a class 2 computer and a user without the servers
// flag. The form comes up as View, and its OK answers 2 instead of 1.
TEST_F(SelectAndViewComputerTest, WithoutTheRightTheViewFormOnlyShows)
{
    const qint64 id = computer("SRV", "1.00", 2);
    grant({dbo_usr_lvl::Computers});
    asStaffForm(
        [&](ThreadDictionary& d) {
            EXPECT_TRUE(d.buffer(FileId::Computers).setNumber(dbo_comps::ComputerID, id));
            EXPECT_TRUE(d.file(FileId::Computers).fetch(dbo_comps::KeyComputerID));
        },
        [g = &globals, id](ProgramThread& t) {
            return ViewingComputer(t, *g, QString::number(id), "Computers", 1);
        },
        0, [](ThreadDictionary&) {});
    UpdateComputerForm* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Request(), RecordRequest::View) << "a server needs the servers flag too";
    // A View caption has no suffix, so the computer is not named in it.
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information");
    EXPECT_TRUE(field(f, dbo_comps::Comp_ID)->isReadOnly());
    EXPECT_FALSE(f->button("AttachPicture")->isEnabled());
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 2);
}

} // namespace

namespace {

TEST_F(SelectAndViewComputerTest, ViewShowsTheHighlightedComputerWithoutAllowingAChange)
{
    computer("PC1", "1.00", 1);
    grant({dbo_usr_lvl::Computers});
    // The buffer is cleared, so the caller names no computer and the highlight rests on the only
    // row, PC1.
    asStaffForm([](ThreadDictionary& d) { d.buffer(FileId::Computers).clear(); },
                [g = &globals](ProgramThread& t) { return SelectComputers(t, *g); },
                quint8(RecordRequest::Select), [](ThreadDictionary&) {});
    QWidget* w = browse();
    ASSERT_NE(w, nullptr);
    QPushButton* view = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "&View")
            view = b;
    ASSERT_NE(view, nullptr);
    // The button and the popup's item of the same name.
    for (const bool fromPopup : {false, true}) {
        SCOPED_TRACE(fromPopup ? "popup" : "button");
        if (fromPopup) {
            auto* list = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w));
            ASSERT_NE(list, nullptr);
            // The menu is owned here and destroyed at the end of this block, before the form is
            // looked for, so the View it starts must not need the menu to stay alive.
            std::unique_ptr<QMenu> popup(list->popupMenu());
            QAction* item = nullptr;
            QStringList items;
            for (QAction* a : popup->actions()) {
                items << a->text();
                if (a->text() == "&View")
                    item = a;
            }
            // The exact list matters: while selecting, the popup offers no item that would insert,
            // change or delete.
            EXPECT_EQ(items.join(u','), "&Select,&View");
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
        } else {
            click(view);
        }
        UpdateComputerForm* f = form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Request(), RecordRequest::View) << "even for a user with the right";
        EXPECT_TRUE(field(f, dbo_comps::Comp_ID)->isReadOnly());
        EXPECT_EQ(field(f, dbo_comps::Comp_ID)->text(), "PC1");
        click(f->okButton());
        // The form must be gone before the next round, or form() could find the old one.
        ASSERT_TRUE(noForm());
    }
    // The list has stayed open through both views and still awaits a choice; Esc ends it with 2,
    // as in the first test.
    key(table(browse()), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 2);
}

} // namespace
