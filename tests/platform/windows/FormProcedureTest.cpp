/*
 * Drives real forms through typed text, key presses and clicks, then checks the record buffer, the
 * stored rows, the message boxes and the form's response. The fixture starts a form as a coroutine
 * that runs until the form first waits, so a test carries on with the form open and reads its
 * controls through a shared pointer. That pointer is null again once the form has ended, and a
 * flag tells the test so. Records to be changed must be fetched into the thread's buffer before
 * the form opens. A last test checks dialog units against font metrics.
 */
#include "platform/windows/FormProcedure.h"

#include "data/DataFixture.h"
#include "platform/values/PrintValues.h"
#include "platform/windows/DialogUnits.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form with one control of each kind over a maintenance record.
class MaintenanceForm : public FormProcedure
{
public:
    explicit MaintenanceForm(ProgramThread& t)
        : FormProcedure(t, "MaintenanceForm", QString(),
                        ThreadDictionary::of(t).relations(FileId::MaintenanceFile))
    {
    }
    // These stay null until build has run; tests use them to reach the controls directly.
    QLineEdit* date = nullptr;
    QLineEdit* cost = nullptr;
    QLineEdit* who = nullptr;
    QSpinBox* device = nullptr;
    QCheckBox* printer = nullptr;

protected:
    void build() override
    {
        setTitle("Maintenance");
        date = addEntry("Date:", Mfile::Date, "@d06");
        cost = addEntry("Cost:", Mfile::Cost, "@n$-10.2");
        who = addEntry("By:", Mfile::PerformedBy, "@s20");
        device = addSpinBox("Device:", Mfile::DeviceID, 0, 999);
        printer = addCheckBox("Printer 1", Mfile::PrinterID);
        addDisplay("Id:", Mfile::MaintenanceID, "@n05");
    }
};

// A form with a masked entry beside a plain one.
class SignedForm : public FormProcedure
{
public:
    explicit SignedForm(ProgramThread& t)
        : FormProcedure(t, "SignedForm", QString(),
                        ThreadDictionary::of(t).relations(FileId::MaintenanceFile))
    {
    }
    QLineEdit* code = nullptr;
    QLineEdit* secret = nullptr;

protected:
    void build() override
    {
        setTitle("Signed");
        code = addEntry("Code:", Mfile::MCode, "@s3");
        secret = addPasswordEntry("Password:", Mfile::PerformedBy, "@s20");
    }
};

struct FormTest : ::testing::Test, DataFixture
{
    // Takes boxes from the DataFixture base, which is constructed before this member.
    WindowDriver driver{boxes};
    MaintenanceForm* form = nullptr;
    bool done = false;
    quint8 response = 0;

    void open(RecordRequest request)
    {
        // The lambda captures nothing and gets the fixture as a parameter: parameters are kept in
        // the coroutine frame, while captures would be gone with the temporary lambda at the end
        // of this statement.
        [](FormTest& self, RecordRequest asked) -> QCoro::Task<> {
            // Set before the form is built and run, because the request reaches the form through
            // the thread and not through an argument.
            self.thread->ThreadRequest = quint8(asked);
            MaintenanceForm f(*self.thread);
            self.form = &f;
            self.response = co_await f.Run();
            self.form = nullptr;
            self.done = true;
        }(*this, request);
    }
    ~FormTest() override
    {
        // A test may end with its form still open, as the refusal tests do. The suspended
        // coroutine holds a reference to this fixture, so the form is cancelled and waited for
        // before the members go. The Yes is queued first, for the question a cancel can raise.
        if (form) {
            driver.answer(MessageButton::Yes);
            form->cancelButton()->click();
            (void)driver.waitFor([&] { return done; });
        }
    }
    static void type(QLineEdit* e, const QString& text) { WindowDriver::type(e, text); }
};

TEST_F(FormTest, EveryKindOfControlTakesItsFieldThroughThePicture)
{
    EXPECT_TRUE(relations(FileId::MaintenanceFile).open());
    open(RecordRequest::Insert);
    ASSERT_NE(form, nullptr);
    type(form->date, "29/02/2024");
    type(form->cost, "1,234.50");
    // Ten characters more than the @s20 picture takes; the buffer is expected to hold the first
    // 20.
    type(form->who, QString(30, 'x'));
    form->device->setValue(12);
    form->printer->setChecked(true);
    driver.click(form->okButton());
    ASSERT_TRUE(driver.waitFor([&] { return done; }));
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    Record& r = buffer(FileId::MaintenanceFile);
    EXPECT_EQ(Picture::of("@d06").formatDate(qint32(r.number(Mfile::Date))), "29/02/2024");
    // The decimal is given as unscaled digits and places: 123450 with 2 places is 1234.50, so the
    // thousands comma typed above is not part of the value.
    EXPECT_EQ(r.decimal(Mfile::Cost), Decimal(123450, 2));
    EXPECT_EQ(r.text(Mfile::PerformedBy), QString(20, 'x'));
    EXPECT_EQ(r.number(Mfile::DeviceID), 12);
    EXPECT_EQ(r.number(Mfile::PrinterID), 1);
    EXPECT_EQ(count(FileId::MaintenanceFile), 1);
}

TEST_F(FormTest, ValuesThatAreNotOfThePictureAreRefusedWithAMessage)
{
    EXPECT_TRUE(relations(FileId::MaintenanceFile).open());
    open(RecordRequest::Insert);
    ASSERT_NE(form, nullptr);
    type(form->cost, "12abc");
    EXPECT_EQ(form->cost->text(), "12") << "letters cannot be typed into a number";

    struct Case
    {
        // A pointer to member, so the table can name a control before it is looked up on the open
        // form with form->*entry.
        QLineEdit* MaintenanceForm::*entry;
        QString typed;
    };
    const Case cases[] = {
        {&MaintenanceForm::date, "31/02/2023"},   // no such day
        {&MaintenanceForm::cost, "123456789.00"}, // more digits than the picture holds
        {&MaintenanceForm::cost, "1.005"},        // more places than the field
    };
    // The same form serves every case, since a refused OK leaves it open. Both entries are first
    // set back to valid values, so the only thing left to refuse is the text of the current case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        type(form->date, "01/01/2024");
        type(form->cost, "0");
        type(form->*c.entry, c.typed);
        driver.click(form->okButton());
        ASSERT_TRUE(driver.waitFor([&] { return !boxes.titles().isEmpty(); }));
        ASSERT_EQ(boxes.titles(), QStringList{"Invalid Entry"});
        EXPECT_TRUE(boxes.shown().first().text.contains(c.typed));
        EXPECT_FALSE(done);
        // The focus goes back to the entry that was refused, not to the first one or the button.
        EXPECT_EQ(form->window()->focusWidget(), form->*c.entry);
    }
}

// A number typed into an entry is shown as it will be stored as soon as the
// entry is left, not only when the record is opened again; what the picture
// or the field cannot hold stays as typed, for OK to refuse. The record
// buffer takes nothing before OK.
TEST_F(FormTest, ALeftNumberEntryShowsItsValueAsItWillBeStored)
{
    EXPECT_TRUE(relations(FileId::MaintenanceFile).open());
    open(RecordRequest::Insert);
    ASSERT_NE(form, nullptr);
    // Qt tells a widget that it has lost the focus only within the active window, and leaving the
    // entry is what this test is about.
    ASSERT_TRUE(driver.activate(form->window()));
    struct Case
    {
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {"777", "$777.00"}, {"1234.5", "$1,234.50"},          {"-5", "-$5.00"},
        {"0", "$0.00"},     {"123456789.00", "123456789.00"}, // more digits than the picture holds
        {"1.005", "1.005"},                                   // more places than the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        driver.focus(form->cost);
        type(form->cost, c.typed);
        // Leaving the cost entry triggers the reformatting: 1234.5 turns into $1,234.50, while
        // 1.005 has a third decimal place and stays as typed.
        driver.focus(form->who);
        EXPECT_EQ(form->cost->text(), c.shown);
        // Even an accepted value such as 777 is still zero in the buffer, as OK has not been
        // pressed.
        EXPECT_TRUE(buffer(FileId::MaintenanceFile).decimal(Mfile::Cost).isZero());
    }
}

TEST_F(FormTest, CancelOfAChangeAsksAndPutsTheRecordBack)
{
    const qint64 id =
        add(FileId::MaintenanceFile, [](Record& r) { r.setText(Mfile::PerformedBy, "Anne"); });
    // A change works on the record in the thread's buffer, so the row is fetched by its id before
    // the form is opened.
    EXPECT_TRUE(file(FileId::MaintenanceFile).buffer().setNumber(Mfile::MaintenanceID, id));
    ASSERT_TRUE(file(FileId::MaintenanceFile).fetch(Mfile::KeyMaintenanceID));
    open(RecordRequest::Change);
    type(form->who, "Bob");
    // The answer is queued before Escape is pressed, so that it is there when the question comes
    // up.
    boxes.answerNext(MessageButton::Yes);
    QTest::keyClick(form->who, Qt::Key_Escape);
    ASSERT_TRUE(driver.waitFor([&] { return done; }));
    EXPECT_EQ(boxes.titles(), QStringList{"Changes will be lost!"});
    EXPECT_EQ(response, 2);
    EXPECT_EQ(buffer(FileId::MaintenanceFile).text(Mfile::PerformedBy), "Anne");
}

TEST_F(FormTest, ChangeOfARecordChangedElsewhereIsNotWritten)
{
    const qint64 id =
        add(FileId::MaintenanceFile, [](Record& r) { r.setText(Mfile::PerformedBy, "Anne"); });
    FileManager& mine = file(FileId::MaintenanceFile);
    EXPECT_TRUE(mine.buffer().setNumber(Mfile::MaintenanceID, id));
    ASSERT_TRUE(mine.fetch(Mfile::KeyMaintenanceID));
    open(RecordRequest::Change);

    // A second program thread has its own file manager and buffer, so its update changes the
    // stored row while the form still holds the one it read.
    auto other = newThread();
    FileManager& theirs = dict(other.get()).file(FileId::MaintenanceFile);
    EXPECT_TRUE(theirs.open());
    EXPECT_TRUE(theirs.buffer().setNumber(Mfile::MaintenanceID, id));
    ASSERT_TRUE(theirs.fetch(Mfile::KeyMaintenanceID));
    theirs.buffer().setText(Mfile::PerformedBy, "Carl");
    ASSERT_TRUE(theirs.update());

    type(form->who, "Bob");
    driver.click(form->okButton());
    // The form takes input again once the message has been answered.
    ASSERT_TRUE(driver.waitFor([&] { return !boxes.titles().isEmpty() && !form->isWaiting(); }));
    EXPECT_EQ(boxes.titles(), QStringList{"Record Was Not Updated"});
    EXPECT_FALSE(done);
    // After the refusal the form shows the row as the other thread stored it, and the typed Bob
    // has left the entry.
    EXPECT_EQ(form->who->text(), "Carl");
    form->who->setFocus();
    QTest::keyClick(form->who, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(form->who->text(), "Bob") << "the user's entry is in the history";
    // This OK starts from the row as read again, so it no longer conflicts and Bob replaces Carl.
    driver.click(form->okButton());
    ASSERT_TRUE(driver.waitFor([&] { return done; }));
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(theirs.fetch(Mfile::KeyMaintenanceID));
    EXPECT_EQ(theirs.buffer().text(Mfile::PerformedBy), "Bob");
    theirs.close();
}

TEST_F(FormTest, APasswordEntryLeavesNoCopyInTheFieldHistory)
{
    EXPECT_TRUE(relations(FileId::MaintenanceFile).open());
    bool closed = false;
    SignedForm* signedForm = nullptr;
    thread->ThreadRequest = quint8(RecordRequest::Insert);
    // References to the test's locals are passed as parameters, not captured, so they stay usable
    // in the coroutine frame after the lambda itself is gone.
    [](ProgramThread& t, SignedForm*& shown, bool& ended) -> QCoro::Task<> {
        SignedForm f(t);
        shown = &f;
        co_await f.Run();
        shown = nullptr;
        ended = true;
    }(*thread, signedForm, closed);
    ASSERT_NE(signedForm, nullptr);
    EXPECT_EQ(signedForm->secret->echoMode(), QLineEdit::Password);
    type(signedForm->code, "ABC");
    type(signedForm->secret, "hunter2");
    driver.click(signedForm->okButton());
    ASSERT_TRUE(driver.waitFor([&] { return closed; }));
    EXPECT_EQ(buffer(FileId::MaintenanceFile).text(Mfile::PerformedBy), "hunter2") << "stored";
    // The history is looked up by the form's procedure name together with the file's layout, so
    // its fields can be read like those of any record of that file.
    const Record& history = thread->history("SignedForm", file(FileId::MaintenanceFile).layout());
    EXPECT_EQ(history.text(Mfile::MCode), "ABC") << "a plain entry is recalled with Ctrl+H";
    EXPECT_TRUE(history.text(Mfile::PerformedBy).isEmpty())
        << "the password stays out of the history";
}

TEST(DialogUnitsTest, FollowTheFontMetrics)
{
    QFont small("DejaVu Sans", 8), large("DejaVu Sans", 16);
    // A horizontal unit is a quarter of the average character width and a vertical one an eighth
    // of the font height, so 4 and 8 units give exactly one character each way.
    EXPECT_EQ(DialogUnits::x(small, 4), QFontMetrics(small).averageCharWidth());
    EXPECT_EQ(DialogUnits::y(small, 8), QFontMetrics(small).height());
    EXPECT_GT(DialogUnits::x(large, 100), DialogUnits::x(small, 100));
}

} // namespace
