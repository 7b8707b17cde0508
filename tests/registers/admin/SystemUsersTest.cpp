/*
 * Drives the users list, the form of one user and the form of a rights row through their real
 * windows, then reads the files back to see what was kept. A test adds its records first, opens a
 * window on a program thread, clicks its buttons and waits for windows to come or go. The
 * fixture's globals say who is logged in, and so which rights the windows find. Its boxes hold the
 * answers prepared for questions and the messages shown, so an answer has to be queued before the
 * click that asks.
 */
#include "registers/admin/SystemUsers.h"

#include "registers/admin/UpdateSystemUSer.h"
#include "registers/admin/UpdateUserLevel.h"
#include "registers/equipment/ComputerWindows.h"
#include "registers/organisation/CodesFixture.h"
#include "registers/organisation/Controls_CodesBrowse.h"
#include "support/OtherStation.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTimer>

namespace {

// Windows are found by these titles. The users list and the form of one user share the first, so
// the helpers below tell them apart by the Close button, which the form lacks.
const QString Users = QStringLiteral("System User Configurations");
const QString Levels = QStringLiteral("System User Levels");

struct SystemUsersTest : ::testing::Test, CodesFixture
{
    // The windows of this register that a test left open end before the folder goes.
    ~SystemUsersTest() override
    {
        // This body runs before the CodesFixture base is destroyed, so its files and boxes are
        // still there for the closing windows. The limit of 20 rounds keeps a window that refuses
        // to end from hanging the run. A disabled window is passed over and tried again in a later
        // round, when the window on top of it may have gone.
        for (int round = 0; round < 20 && ProgramThread::running() > 1; ++round) {
            for (const QString& title : {Levels, Users})
                for (QWidget* w : WindowDriver::windows(title))
                    if (w->isEnabled()) {
                        // Cancel on a changed form asks whether to lose the changes, and an
                        // unanswered question would keep the window open.
                        boxes.answerNext(MessageButton::Yes);
                        // Cancel is looked for first, for the forms; a list has Close instead.
                        QPushButton* end =
                            button(w, "Cancel") ? button(w, "Cancel") : button(w, "Close");
                        click(end);
                    }
            // The condition is never true, so this is a plain pause for the clicked windows to end
            // before the next round.
            waitFor([] { return false; }, 30);
        }
    }

    // The logged-in user (7), with or without the right to keep users.
    void loggedIn(bool addUsers)
    {
        // One row is added here and one for each id from 2 up to the logged-in one: with UserID 7
        // that makes 1 + 6 = 7 rows, so in an empty file numbered from 1 the last row is the
        // logged-in user. These rows have no user name.
        add(FileId::SystemUSer, [](Record&) {});
        for (int id = 2; id <= globals.UserID; ++id)
            add(FileId::SystemUSer, [](Record&) {});
        if (addUsers)
            grantLevel(globals.UserID, dbo_usr_lvl::AddUsers);
    }
    qint64 addUser(const QString& name, const QString& password)
    {
        // The first name differs from the user name ("clerk first" against "clerk"), so a check
        // for one cannot be met by the other. The result is the new user's id, as grantLevel and
        // globals.UserID take it.
        return add(FileId::SystemUSer, [&](Record& r) {
            r.setText(dbo_usr::FirstName, name + " first");
            r.setText(dbo_usr::UserName, name);
            r.setText(dbo_usr::Password, password);
        });
    }
    qint64 grantLevel(qint64 user, dbo_usr_lvl::Field flag)
    {
        // Each call adds a row with a single flag. Two calls for one user therefore give two rows,
        // not one row with both flags. The result is the id of the rights row.
        return add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, user));
            EXPECT_TRUE(r.setNumber(flag, 1));
        });
    }
    // The rights rows as "user:levels id", in id order.
    QStringList levels()
    {
        FileManager& fm = file(FileId::SystemLevels);
        // The file is opened only if nobody has it open, and it stays open afterwards. A test that
        // lets another station hold the file has to close it after calling this.
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        QStringList out;
        Record r(fm.layout());
        EXPECT_TRUE(fm.select(ViewQuery(), r, [&] {
            // Rights row 3 of user 8 reads "8:3", so the rows of one user can be picked out by the
            // text "8:".
            out << QString("%1:%2")
                       .arg(r.number(dbo_usr_lvl::UserID))
                       .arg(r.number(dbo_usr_lvl::LevelsID));
            return true;
        }));
        return out;
    }
    QStringList userNames()
    {
        FileManager& fm = file(FileId::SystemUSer);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        QStringList out;
        Record r(fm.layout());
        EXPECT_TRUE(fm.select(ViewQuery(), r, [&] {
            // Skips the nameless rows that loggedIn adds to reach the right id.
            if (!r.text(dbo_usr::UserName).isEmpty())
                out << r.text(dbo_usr::UserName);
            return true;
        }));
        return out;
    }
    QWidget* openUsers()
    {
        start([this](ProgramThread& t) { return SystemUsers(t, globals); });
        return list(0, Users);
    }
    static QWidget* list(int index, const QString& title)
    {
        // The window opens on its own thread of the program, so it has to be waited for. If it
        // does not come in time the result is null, which callers must check before using it.
        waitFor([&] { return windows(true, title).size() > index; });
        auto l = windows(true, title);
        return l.size() > index ? l[index] : nullptr;
    }
    // The users list on "clerk", a user with one rights row; the test's own
    // open of the rights file is closed, for another station to hold it.
    QWidget* usersOnClerk(QString& rightsFile)
    {
        // The order matters: the clerk is added after the logged-in user and so ends up in the
        // last row, which is selected below. The path is read before the file is closed.
        loggedIn(true);
        grantLevel(addUser("clerk", "pw"), dbo_usr_lvl::Staff);
        rightsFile = file(FileId::SystemLevels).file().path();
        file(FileId::SystemLevels).close();
        QWidget* b = openUsers();
        if (b)
            table(b)->selectRow(table(b)->model()->rowCount() - 1);
        return b;
    }
    // The user form is the window of that title without a browse list of its own.
    static QWidget* userForm()
    {
        QWidget* found = nullptr;
        // The form opens some time after the click, so the search is repeated until it turns up;
        // null means it did not come in time.
        waitFor([&] {
            for (QWidget* w : WindowDriver::windows(Users))
                if (!w->findChild<QPushButton*>("Close"))
                    found = w;
            return found != nullptr;
        });
        return found;
    }
    static bool noUserForm()
    {
        // The users list may stay open under the same title, so waiting for the title to disappear
        // would not do. False means a form was still there when the wait ran out.
        return waitFor([] {
            for (QWidget* w : WindowDriver::windows(Users))
                if (!w->findChild<QPushButton*>("Close"))
                    return false;
            return true;
        });
    }
    // The users list's Insert: the form of a new user, null when none opened.
    QWidget* newUserForm()
    {
        QWidget* users = openUsers();
        if (!users)
            return nullptr;
        click(button(users, "Insert"));
        return userForm();
    }
    // Null if the window belongs to some other procedure. The pointer is good for one opening of
    // the form, so fetch it again after the form has been reopened.
    static UpdateSystemUSerForm* procedureOf(QWidget* form)
    {
        return qobject_cast<UpdateSystemUSerForm*>(WindowDriver::procedure(form));
    }
    void selectRow(QWidget* w, int row) { table(w)->selectRow(row); }
};

} // namespace

TEST_F(SystemUsersTest, EachFlagOpensItsOwnRegisterAndANewUserSeesEveryRegisterReadOnly)
{
    // A register's window title, the way to start it, and the one flag that should allow changes
    // in it.
    struct Register
    {
        QString title;
        std::function<QCoro::Task<>(ProgramThread&, Globals&)> procedure;
        dbo_usr_lvl::Field flag;
    };
    const Register registers[] = {
        {"Code Parameters", [](ProgramThread& t, Globals& g) { return Controls_Codes(t, g); },
         dbo_usr_lvl::ControlCodes},
        {Users, [](ProgramThread& t, Globals& g) { return SystemUsers(t, g); },
         dbo_usr_lvl::AddUsers},
        {"Computers Information",
         [](ProgramThread& t, Globals& g) { return ComputersOfClass(t, g, 1); },
         dbo_usr_lvl::Computers},
    };
    addCode("CMP", "PC", "Computers"); // the computers' class, id 1
    // Gives the computers list a row, so that a disabled Delete is not explained by an empty list.
    add(FileId::Computers, [](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, 1));
        r.setText(dbo_comps::Comp_ID, "PC-1");
    });
    addUser("someone", "secret");
    // A new user without a rights row, then one user per flag.
    std::vector<std::optional<dbo_usr_lvl::Field>> grants = {std::nullopt};
    // Three flags and the user without rights make four users; each opens all three registers,
    // twelve windows in all.
    for (const Register& r : registers)
        grants.push_back(r.flag);
    for (const auto& grant : grants) {
        // A fresh user each time, so that flags granted in earlier rounds do not add up.
        const qint64 user = addUser("user", "pw");
        if (grant)
            grantLevel(user, *grant);
        // The windows are started with these globals, so the id has to be set before the first one
        // opens.
        globals.UserID = qint32(user);
        for (const Register& r : registers) {
            // An empty grant equals no flag, so the user without a rights row counts as not
            // granted everywhere. With the Computers flag, only "Computers Information" may have
            // Insert and Delete enabled.
            const bool granted = grant == r.flag;
            SCOPED_TRACE(r.title.toStdString() + (granted ? " granted" : " not granted"));
            start([&](ProgramThread& t) { return r.procedure(t, globals); });
            QWidget* b = list(0, r.title);
            ASSERT_NE(b, nullptr);
            for (const char* action : {"Insert", "Delete"})
                EXPECT_EQ(button(b, action)->isEnabled(), granted) << action;
            if (!granted) {
                // The keys do nothing either.
                key(table(b), Qt::Key_Insert);
                key(table(b), Qt::Key_Delete);
                // Lets the key presses take effect first; counting at once could miss a form that
                // was about to open.
                WindowDriver::settle();
                EXPECT_EQ(windows(false, r.title).size(), 0);
            }
            click(button(b, "Close"));
            // The next user opens windows with the same titles, and the lookup by title could find
            // this one if it were still closing.
            ASSERT_TRUE(waitFor([&] { return windows(true, r.title).isEmpty(); }));
        }
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SystemUsersTest, TheListShowsNoPasswordAndTheFormMasksIt)
{
    loggedIn(false);
    addUser("clerk", "hunter2");
    QWidget* b = openUsers();
    ASSERT_NE(b, nullptr);
    QAbstractItemModel* m = table(b)->model();
    // Every heading and every cell is searched, so the password cannot slip in under another
    // heading.
    for (int c = 0; c < m->columnCount(); ++c) {
        EXPECT_NE(m->headerData(c, Qt::Horizontal).toString(), "Password");
        for (int r = 0; r < m->rowCount(); ++r)
            EXPECT_NE(cell(b, r, c), "hunter2");
    }
    // View is there without the right; it opens the form read-only.
    table(b)->selectRow(m->rowCount() - 1);
    QPushButton* view = button(b, "View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toolTip(), "View Record");
    click(view);
    QWidget* f = userForm();
    ASSERT_NE(f, nullptr);
    auto* password = WindowDriver::control<QLineEdit>(f, dbo_usr::Password);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    for (FieldRef field : {FieldRef(dbo_usr::FirstName), FieldRef(dbo_usr::Password)})
        EXPECT_TRUE(WindowDriver::control<QLineEdit>(f, field)->isReadOnly());
    // Viewing a user must not be a way round the missing right: the rights rows in the form are
    // locked as well as its fields.
    UpdateSystemUSerForm* p = procedureOf(f);
    for (QPushButton* levelButton :
         {p->insertLevelButton(), p->changeLevelButton(), p->deleteLevelButton()})
        EXPECT_FALSE(levelButton->isEnabled());
    // No answer is queued, because leaving a form opened for viewing should ask nothing.
    click(button(f, "Cancel"));
    ASSERT_TRUE(noUserForm());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SystemUsersTest, TheRightsRowWritesOneFlagPerRegisterAndNeverTheToners)
{
    const struct
    {
        const char* box;
        dbo_usr_lvl::Field flag;
    } cases[] = {
        {"Printers", dbo_usr_lvl::Printers},
        {"Computers", dbo_usr_lvl::Computers},
        {"Servers", dbo_usr_lvl::Servers},
        {"Devices", dbo_usr_lvl::Devices},
        {"Control Codes", dbo_usr_lvl::ControlCodes},
        {"Add Users", dbo_usr_lvl::AddUsers},
        {"Staff", dbo_usr_lvl::Staff},
    };
    // All eight flags, including Toners, which has no case above since the form offers no box for
    // it.
    const dbo_usr_lvl::Field all[] = {dbo_usr_lvl::Printers, dbo_usr_lvl::Computers,
                                      dbo_usr_lvl::Servers,  dbo_usr_lvl::Toners,
                                      dbo_usr_lvl::Devices,  dbo_usr_lvl::ControlCodes,
                                      dbo_usr_lvl::Staff,    dbo_usr_lvl::AddUsers};
    // The rights form is called directly here, without the users list or the user form around it,
    // so the test opens the files itself.
    ASSERT_TRUE(relations(FileId::SystemLevels).open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The form is called from a small outer procedure because the call is what carries the
        // request, here Insert. Awaiting it keeps the outer procedure alive until the form ends.
        start([this](ProgramThread& t) -> QCoro::Task<> {
            ProgramThread::Procedure form = [this](ProgramThread& th) {
                return UpdateUserLevel(th, globals);
            };
            co_await t.call(RecordRequest::Insert, std::move(form));
        });
        QWidget* f = WindowDriver::window(Levels);
        ASSERT_NE(f, nullptr);
        QStringList boxesShown;
        for (QCheckBox* box : f->findChildren<QCheckBox*>())
            boxesShown << box->text();
        EXPECT_FALSE(boxesShown.contains("Toners"));
        EXPECT_EQ(boxesShown.size(), 7);
        // Only the box of this case is touched; the check of all flags below would show another
        // one that started out ticked.
        for (QCheckBox* box : f->findChildren<QCheckBox*>())
            if (box->text() == c.box)
                box->setChecked(true);
        click(button(f, "OK"));
        ASSERT_TRUE(WindowDriver::gone(Levels));
        FileManager& fm = file(FileId::SystemLevels);
        Record r(fm.layout());
        ViewQuery q;
        // Ids grow, so the highest one is the row just written. The callback stops at that first
        // row, and r still holds it afterwards.
        q.key = dbo_usr_lvl::KeyLevelID;
        q.descending = true;
        q.limit = 1;
        ASSERT_TRUE(fm.select(q, r, [] { return false; }));
        // For "Printers" this wants 1 in Printers and 0 in the other seven, so Toners has to be 0
        // in every case.
        for (dbo_usr_lvl::Field flag : all)
            EXPECT_EQ(r.number(flag), flag == c.flag ? 1 : 0) << int(flag);
    }
}

TEST_F(SystemUsersTest, TheFirstRightsRowSwapsTheButtonAndACancelledUserLeavesNoRightsBehind)
{
    loggedIn(true);
    // The rights rows of other users before the test, here the logged-in user's own. With none at
    // all, the comparison after the Cancel could not show that other rows survive.
    const QStringList others = levels();
    ASSERT_FALSE(others.isEmpty());
    QWidget* b = openUsers();
    ASSERT_NE(b, nullptr);
    click(button(b, "Insert"));
    QWidget* f = userForm();
    ASSERT_NE(f, nullptr);
    UpdateSystemUSerForm* p = procedureOf(f);
    // The new user has its number while the form is still open, which is what lets rights rows be
    // tied to it before it is saved.
    const qint64 firstId = p->record().number(dbo_usr::UserID);
    EXPECT_EQ(p->LevelAdded(), 0);
    EXPECT_TRUE(p->insertLevelButton()->isVisible());
    EXPECT_FALSE(p->changeLevelButton()->isVisible());
    EXPECT_EQ(p->insertLevelButton()->text(), "&Access Levels");

    click(p->insertLevelButton());
    QWidget* level = WindowDriver::window(Levels);
    ASSERT_NE(level, nullptr);
    // Sets every box, not just Staff, so the row does not depend on how the boxes start out.
    for (QCheckBox* box : level->findChildren<QCheckBox*>())
        box->setChecked(box->text() == "Staff");
    click(button(level, "OK"));
    ASSERT_TRUE(WindowDriver::gone(Levels));
    EXPECT_EQ(p->LevelAdded(), 1);
    EXPECT_FALSE(p->insertLevelButton()->isVisible());
    EXPECT_TRUE(p->changeLevelButton()->isVisible());
    EXPECT_EQ(p->levelsModel()->rowCount(), 1);
    EXPECT_EQ(p->levelsModel()->recordAt(0).number(dbo_usr_lvl::UserID), firstId);

    // The list's Delete takes the row at once, without a question.
    click(p->deleteLevelButton());
    ASSERT_TRUE(waitFor([&] { return p->LevelAdded() == 0; }));
    EXPECT_TRUE(p->insertLevelButton()->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Adds a rights row again, this time with no box ticked, so that the Cancel below has one to
    // remove.
    click(p->insertLevelButton());
    level = WindowDriver::window(Levels);
    ASSERT_NE(level, nullptr);
    click(button(level, "OK"));
    ASSERT_TRUE(WindowDriver::gone(Levels));
    ASSERT_EQ(p->LevelAdded(), 1);

    // Cancel gives up the user and the rights rows added for it: a
    // cancelled insert leaves nothing of itself.
    CodesFixture::type(WindowDriver::control<QLineEdit>(f, dbo_usr::UserName), "temp");
    // The typed name counts as a change, so Cancel will ask; the answer must be waiting before the
    // click.
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(noUserForm());
    EXPECT_FALSE(userNames().contains("temp"));
    EXPECT_EQ(levels(), others) << "the other users' rights rows stay";

    // The next user gets a number of its own and none of those rights.
    click(button(b, "Insert"));
    f = userForm();
    ASSERT_NE(f, nullptr);
    p = procedureOf(f);
    // A number that was used again would hand the new user any rights row left over from the
    // cancelled one.
    EXPECT_GT(p->record().number(dbo_usr::UserID), firstId);
    EXPECT_EQ(p->LevelAdded(), 0);
    CodesFixture::type(WindowDriver::control<QLineEdit>(f, dbo_usr::UserName), "kept");
    CodesFixture::type(WindowDriver::control<QLineEdit>(f, dbo_usr::Password), "pw");
    click(button(f, "OK"));
    ASSERT_TRUE(noUserForm());
    EXPECT_TRUE(userNames().contains("kept"));
}

// Cancel of a new user waits for another station that holds the rights
// file, the form taking no input meanwhile, and closes once the user's
// rights rows and the user are gone.
TEST_F(SystemUsersTest, ACancelledUserWaitsForAHeldRightsFileAndThenLeavesNothingBehind)
{
    loggedIn(true);
    const QStringList others = levels();
    // levels() has just left the file open. It is closed here so that the other station can take
    // hold of it.
    const QString rightsFile = file(FileId::SystemLevels).file().path();
    file(FileId::SystemLevels).close();
    QWidget* f = newUserForm();
    ASSERT_NE(f, nullptr);
    UpdateSystemUSerForm* p = procedureOf(f);
    click(p->insertLevelButton());
    QWidget* level = WindowDriver::window(Levels);
    ASSERT_NE(level, nullptr);
    click(button(level, "OK"));
    ASSERT_TRUE(WindowDriver::gone(Levels));
    ASSERT_EQ(p->LevelAdded(), 1);
    CodesFixture::type(WindowDriver::control<QLineEdit>(f, dbo_usr::UserName), "temp");

    // Taken only now, after the rights row was written, so that the lock holds up the Cancel and
    // not the adding of the row.
    OtherStation other(rightsFile);
    ASSERT_TRUE(other.holds());
    boxes.answerNext(MessageButton::Yes); // "Changes will be lost!"
    click(button(f, "Cancel"));
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_TRUE(WindowDriver::windows(Users).contains(f)) << "closed before its rows were removed";
    other.letGo();
    ASSERT_TRUE(noUserForm());
    EXPECT_FALSE(userNames().contains("temp"));
    EXPECT_EQ(levels(), others) << "no rights row of the cancelled user stays";
    // The one message is the question about lost changes; the wait itself must not add another.
    EXPECT_EQ(boxes.shown().size(), 1) << boxes.titles().join(", ").toStdString();
}

TEST_F(SystemUsersTest, ADeleteShowsTheUserFirstAndTakesTheHighlightedRightsRowWithIt)
{
    loggedIn(true);
    const qint64 clerk = addUser("clerk", "pw");
    // Two rows for one user, so the test can tell the highlighted row from the one beside it.
    const qint64 kept = grantLevel(clerk, dbo_usr_lvl::Staff);
    const qint64 doomed = grantLevel(clerk, dbo_usr_lvl::Printers);
    QWidget* b = openUsers();
    ASSERT_NE(b, nullptr);
    table(b)->selectRow(table(b)->model()->rowCount() - 1);
    ASSERT_EQ(cell(b, currentRow(b), 2), "clerk");

    click(button(b, "Delete"));
    QWidget* f = userForm();
    ASSERT_NE(f, nullptr) << "the form shows the user before deleting";
    UpdateSystemUSerForm* p = procedureOf(f);
    EXPECT_EQ(WindowDriver::control<QLineEdit>(f, dbo_usr::UserName)->text(), "clerk");
    EXPECT_EQ(p->LevelAdded(), 2);
    // Cancel on the delete form must leave the user and both rights rows as they were.
    click(button(f, "Cancel"));
    ASSERT_TRUE(noUserForm());
    EXPECT_TRUE(userNames().contains("clerk"));
    EXPECT_EQ(levels().filter(QString("%1:").arg(clerk)).size(), 2);

    click(button(b, "Delete"));
    f = userForm();
    ASSERT_NE(f, nullptr);
    p = procedureOf(f);
    // The order of the two rows in the list is not taken for granted: the record whose id is
    // doomed is looked up, and its position is turned into the row to select.
    const int doomedRow = p->levelsModel()->rowOfPosition(
        p->levelsModel()->recordAt(0).number(dbo_usr_lvl::LevelsID) == doomed
            ? p->levelsModel()->recordAt(0).position()
            : p->levelsModel()->recordAt(1).position());
    p->levelsList()->selectRow(doomedRow);
    click(button(f, "OK"));
    ASSERT_TRUE(noUserForm());
    EXPECT_FALSE(userNames().contains("clerk"));
    // Exactly one row of the clerk is expected, the one that was not highlighted; with clerk 8 and
    // kept 2 the list is "8:2".
    EXPECT_EQ(levels().filter(QString("%1:").arg(clerk)),
              QStringList{QString("%1:%2").arg(clerk).arg(kept)});
    EXPECT_TRUE(boxes.shown().isEmpty()) << "no question before or after";
}

// Change of a rights row reads it again first; a read that another
// station's commit holds up waits for it, the form painting on, and the
// rights form then opens without a message.
TEST_F(SystemUsersTest, ChangeOfARightsRowHeldUpByAnotherStationsCommitOpensItOnceItLetsGo)
{
    QString rightsFile;
    QWidget* b = usersOnClerk(rightsFile);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(cell(b, currentRow(b), 2), "clerk");
    click(button(b, "Change"));
    QWidget* f = userForm();
    ASSERT_NE(f, nullptr);
    UpdateSystemUSerForm* p = procedureOf(f);
    ASSERT_EQ(p->LevelAdded(), 1);
    p->levelsList()->selectRow(0);

    // The lock comes after the form has counted its rights rows, so the click on Change is the
    // only thing left to wait for it.
    OtherStation other(rightsFile);
    ASSERT_TRUE(other.holds());
    click(p->changeLevelButton());
    EXPECT_TRUE(WindowDriver::letTurn());
    EXPECT_TRUE(WindowDriver::windows(Levels).isEmpty()) << "opened before the row was read";
    other.letGo();
    QWidget* level = WindowDriver::window(Levels);
    ASSERT_NE(level, nullptr) << boxes.titles().join(", ").toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.titles().join(", ").toStdString();
}

// A form checks its right as it opens and the user form counts the user's
// rights rows, which picks its button; both reads wait for another
// station's commit. One that ends within the wait leaves the form as if
// nothing had held it; a lock that outlasts it is said once and the right
// is not granted (the change becomes a view), the count still waiting.
TEST_F(SystemUsersTest, TheRightAndTheRightsCountHeldUpByAnotherStationsCommitWaitForIt)
{
    // The request is the one the form should end up with, which differs from the Change that was
    // clicked when the right could not be read.
    struct Case
    {
        const char* name;
        bool pastTheWait;
        RecordRequest request;
        QStringList messages;
    };
    const Case cases[] = {
        {"let go within the wait", false, RecordRequest::Change, {}},
        {"held past the wait", true, RecordRequest::View, {"Record Retrieval Error"}},
    };
    QString rightsFile;
    QWidget* b = usersOnClerk(rightsFile);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(cell(b, currentRow(b), 2), "clerk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the cases, so the second would otherwise also see those of the
        // first.
        boxes.clear();
        // Taken before the click on Change, so that both the check of the right and the count of
        // the rows run into it.
        OtherStation other(rightsFile);
        ASSERT_TRUE(other.holds());
        click(button(b, "Change"));
        EXPECT_TRUE(WindowDriver::letTurn());
        // The message is the sign that the wait has run out. Letting go before it appears would
        // turn this case into the first one.
        if (c.pastTheWait) {
            EXPECT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }));
        }
        other.letGo();
        QWidget* f = userForm();
        ASSERT_NE(f, nullptr);
        UpdateSystemUSerForm* p = procedureOf(f);
        EXPECT_EQ(p->Request(), c.request);
        // The count can arrive after the form is on screen, so it is waited for and not read just
        // once.
        EXPECT_TRUE(waitFor([&] { return p->LevelAdded() == 1; })) << "the count";
        EXPECT_TRUE(p->changeLevelButton()->isVisible());
        EXPECT_EQ(boxes.titles(), c.messages);
        click(button(f, "Cancel"));
        // Must be gone before the next case, or userForm() could return this form in place of the
        // new one.
        ASSERT_TRUE(noUserForm());
    }
}

TEST_F(SystemUsersTest, ThePasswordIsNeverRecalledFromTheFieldHistory)
{
    loggedIn(true);
    addUser("clerk", "first-pw");
    QWidget* b = openUsers();
    ASSERT_NE(b, nullptr);
    table(b)->selectRow(table(b)->model()->rowCount() - 1);
    click(button(b, "Change"));
    QWidget* f = userForm();
    ASSERT_NE(f, nullptr);
    // Saving a new password gives the field history something it could wrongly offer later.
    CodesFixture::type(WindowDriver::control<QLineEdit>(f, dbo_usr::Password), "second-pw");
    click(button(f, "OK"));
    ASSERT_TRUE(noUserForm());

    click(button(b, "Change"));
    f = userForm();
    ASSERT_NE(f, nullptr);
    // The user name is the counter-check: Ctrl+H brings "clerk" back there, which shows that the
    // key works and that the empty password is no accident.
    for (FieldRef field : {FieldRef(dbo_usr::UserName), FieldRef(dbo_usr::Password)}) {
        auto* entry = WindowDriver::control<QLineEdit>(f, field);
        WindowDriver::type(entry, "");
        key(entry, Qt::Key_H, Qt::ControlModifier);
    }
    EXPECT_EQ(WindowDriver::control<QLineEdit>(f, dbo_usr::UserName)->text(), "clerk");
    EXPECT_EQ(WindowDriver::control<QLineEdit>(f, dbo_usr::Password)->text(), "");
    // Emptying the password changed the record, so Cancel asks before it closes the form.
    boxes.answerNext(MessageButton::Yes);
    click(button(f, "Cancel"));
    ASSERT_TRUE(noUserForm());
}
