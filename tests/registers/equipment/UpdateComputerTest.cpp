/*
 * Works the computer form through its window: captions, code lists, rights, dates, the picture,
 * attached devices, maintenance totals, refused entries and colours. startOn runs UpdateComputer
 * on a program thread with the row in the Computers buffer, as a list would hand it over. The test
 * body then types and clicks, and waits for `response`, or for the window to go, before it trusts
 * what is stored. Two tests let an OtherStation hold a file, to show that the form or a device
 * form opens only after the hold ends.
 */
#include "ComputersFixture.h"
#include "platform/values/DayDate.h"
#include "registers/common/InPlaceList.h"
#include "support/OtherStation.h"
#include "ui/BlobImage.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>

namespace {

struct UpdateComputerTest : ComputersFixture
{
    // A member and not a local, because the coroutine in startOn creates it while the test body
    // waits for it and releases it.
    std::unique_ptr<OtherStation> other; // another station holding a file

    // Starts the form on computer `id` (0: a new one of `classId`) as the
    // browse would, with the class of that browse. With `held`, that file is
    // open on the form's thread and another station (`other`) holds it as
    // the form opens.
    void startOn(qint64 id, RecordRequest request, qint32 classId = 1,
                 std::optional<FileId> held = std::nullopt)
    {
        // The coroutine goes on after this function has returned, so it is given copies and
        // pointers to fixture members, not references to the arguments.
        int* result = &response;
        const Globals* g = &globals;
        std::unique_ptr<OtherStation>* holder = &other;
        start([result, g, id, request, classId, held, holder](ProgramThread& t) -> QCoro::Task<> {
            FileManager& fm = ThreadDictionary::of(t).file(FileId::Computers);
            EXPECT_TRUE(fm.open());
            // For a new computer, id 0, no row is fetched and the buffer stays as opening the file
            // left it.
            if (id != 0) {
                EXPECT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, id));
                EXPECT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
                // Without the picture in the buffer, the form has to read it from the file itself,
                // which the picture tests rely on.
                fm.buffer().forgetBlobs(); // as a list row hands it over
            }
            FileManager* heldFile = held ? &ThreadDictionary::of(t).file(*held) : nullptr;
            if (heldFile) {
                // Opened before the other station takes hold, so that the hold delays the form's
                // reads and not the opening of the file.
                EXPECT_TRUE(heldFile->openNow());
                *holder = std::make_unique<OtherStation>(heldFile->file().path());
            }
            // Only class 2 is passed as "Servers" with "SRV"; any other class goes in as
            // "Computers" with "PC".
            ProgramThread::Procedure form = [g, classId](ProgramThread& th) {
                return UpdateComputer(th, *g, classId == 2 ? "Servers" : "Computers",
                                      classId == 2 ? "SRV" : "PC", classId);
            };
            *result = co_await t.call(request, std::move(form));
            // Each open has its own close, also when the held file is Computers, which was opened
            // above already.
            if (heldFile)
                heldFile->close();
            fm.close();
        });
    }
    UpdateComputerForm* openOn(qint64 id, RecordRequest request, qint32 classId = 1)
    {
        startOn(id, request, classId);
        return form();
    }
    void setPicture(qint64 id, const QByteArray& picture)
    {
        // The row is fetched before its picture is set, so that the update keeps the other fields.
        // A failed ASSERT in here leaves only this helper, not the test that called it.
        FileManager& fm = file(FileId::Computers);
        ASSERT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, id));
        ASSERT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
        fm.buffer().setBlob(dbo_comps::Picture, picture);
        ASSERT_TRUE(fm.update());
    }
};

// The suffix is first checked for each request on a record in memory, then once more in the title
// of a real window.
TEST_F(UpdateComputerTest, TheCaptionNamesTheComputerByRequest)
{
    Record pc(layoutOf(FileId::Computers));
    pc.setText(dbo_comps::Description, "PC12");
    pc.setText(dbo_comps::Model, "Dell");
    pc.setText(dbo_comps::CPU_Model, "P4");
    pc.setText(dbo_comps::CPU_Speed, "2.4GHz");
    struct Case
    {
        RecordRequest request;
        QString suffix;
    };
    // Description, model and CPU model are separated by spaces, but the speed follows the CPU
    // model directly: "P4" and "2.4GHz" give "P42.4GHz". A View gets no suffix at all.
    const Case cases[] = {{RecordRequest::Insert, "  (New)"},
                          {RecordRequest::Change, "  (PC12 Dell P42.4GHz)"},
                          {RecordRequest::Delete, "  (PC12 Dell P42.4GHz)"},
                          {RecordRequest::View, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(UpdateComputerForm::captionSuffix(c.request, pc), c.suffix);

    const qint64 id = computer("A1", "1.00", 1, [](Record& r) {
        r.setText(dbo_comps::Description, "PC12");
        r.setText(dbo_comps::Model, "Dell");
        r.setText(dbo_comps::CPU_Model, "P4");
        r.setText(dbo_comps::CPU_Speed, "2.4GHz");
    });
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information  (PC12 Dell P42.4GHz)");
    EXPECT_FALSE(f->tabs()->tabBar()->isVisible()) << "the pages show no tabs";
    // With the tab bar hidden, these two buttons are the way between the pages: index 0 is the
    // information page, index 1 the maintenance page.
    click(f->button("ToMaintenance"));
    EXPECT_EQ(f->tabs()->currentIndex(), 1);
    click(f->button("ToInformation"));
    EXPECT_EQ(f->tabs()->currentIndex(), 0);
}

TEST_F(UpdateComputerTest, CodeListsOfferTheirCategoryAndStoreTheDescriptionCut)
{
    // The description has 31 characters and the field holds 20, so it is listed and stored as
    // "Windows XP Professio". The code's id and type are stored beside it and still name the exact
    // row.
    const qint64 xp = addCode("OS", "XP", "Windows XP Professional Edition");
    addCode("OS", "W10", "Windows 10");
    addCode("STS", "ACT", "Active");
    // Rows of other categories are there to show that they stay out of the operating system list.
    addCode("SPC", "SP2", "Service Pack 2");
    const qint64 id = computer("A1", "1.00", 1, [](Record& r) {
        // No STS row has this description, so the status list has nothing to select, yet the text
        // must survive the save.
        r.setText(dbo_comps::Status, "Lost in transit");
        r.setText(dbo_comps::DVD_Drive, "Yes");
    });
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    auto* os = field<QComboBox>(f, dbo_comps::Operating_System);
    auto* status = field<QComboBox>(f, dbo_comps::Status);
    ASSERT_NE(os, nullptr);
    ASSERT_NE(status, nullptr);
    QStringList items;
    for (int i = 0; i < os->count(); ++i)
        items << os->itemText(i);
    EXPECT_EQ(items, (QStringList{"Windows XP Professio", "Windows 10"}))
        << "category OS only, in the order the file holds them, each as the field holds it";
    EXPECT_EQ(status->currentIndex(), -1) << "a status of no STS row is not replaced";

    // A code added meanwhile is offered when the user works in the list.
    addCode("OS", "LNX", "Linux");
    // The list reads its codes again when it receives the focus. Sending the event directly makes
    // this independent of whether the test window is really active.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(os, &focusIn);
    // The two OS rows from the start and the new one make three.
    EXPECT_EQ(os->count(), 3);
    EXPECT_EQ(status->currentIndex(), -1);

    // Setting the index from code does not emit `activated`, which Qt reserves for a choice made
    // by the user, so the signal is emitted by hand.
    os->setCurrentIndex(0);
    emit os->activated(0);
    auto* dvd = field<QCheckBox>(f, dbo_comps::DVD_Drive);
    auto* floppy = field<QCheckBox>(f, dbo_comps::Floppy_Drive);
    // The field stores text: "Yes" shows as a ticked box, and anything the user sets is written
    // back as "Yes" or "No".
    EXPECT_TRUE(dvd->isChecked());
    dvd->setChecked(false);
    floppy->setChecked(true);
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(response, 1);
    const Record r = stored(id);
    EXPECT_EQ(r.text(dbo_comps::Operating_System), "Windows XP Professio") << "cut to 20";
    EXPECT_EQ(r.number(dbo_comps::CodeID_OS), xp);
    EXPECT_EQ(r.text(dbo_comps::CodeType_OS), "XP");
    // The unmatched status is written back as it was, although its list had no item selected.
    EXPECT_EQ(r.text(dbo_comps::Status), "Lost in transit");
    EXPECT_EQ(r.text(dbo_comps::DVD_Drive), "No");
    EXPECT_EQ(r.text(dbo_comps::Floppy_Drive), "Yes");
    EXPECT_EQ(r.text(dbo_comps::CD_Drive), "") << "a box left alone keeps the field";
}

// Asks for a Change on a class 2 computer without the servers flag; the form must turn this into a
// View by itself.
TEST_F(UpdateComputerTest, WithoutTheRightEveryFieldIsReadOnlyAndOnlyTheFirstPageShows)
{
    const qint64 id = computer("SRV", "1.00", 2);
    grant({dbo_usr_lvl::Computers}); // not the servers flag
    UpdateComputerForm* f = openOn(id, RecordRequest::Change, 2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Request(), RecordRequest::View);
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information");
    // Goes through the form's own bindings and not a list of names, so a field added to the form
    // later is covered as well.
    for (const FieldBinding& b : f->bindings())
        EXPECT_FALSE(b.isEditable()) << f->file().layout().fieldName(b.field()).toStdString();
    const std::pair<const char*, const char*> buttons[] = {
        {"AttachMouse", "Attach Mouse"},           {"ViewMouse", "View Mouse Information"},
        {"AttachMonitor", "Attach Monitor"},       {"ViewMonitor", "View Monitor Information"},
        {"AttachKeyboard", "Attach Keyboard"},     {"ViewKeyboard", "View Keyboard Information"},
        {"AttachPicture", "Attach Picture"},       {"ToMaintenance", "Computer Maintenance"},
        {"ToInformation", "Computer Information"},
    };
    // The captions are those of the full form, and being disabled includes ToMaintenance, so the
    // second page cannot be reached.
    for (const auto& [name, caption] : buttons) {
        QPushButton* b = f->button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
        EXPECT_FALSE(b->isEnabled()) << name;
    }
    EXPECT_FALSE(f->calendarButton(dbo_comps::Purchase_Date)->isEnabled());
    // The lists inside the form are closed to new rows too, not just the form's own entries.
    EXPECT_FALSE(f->list(1)->insertButton()->isEnabled());
    click(f->cancelButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_TRUE(boxes.titles().isEmpty()) << "a view closes without asking";
}

TEST_F(UpdateComputerTest, TheCalendarPutsTheChosenDateIntoItsField)
{
    const qint64 id = computer("A1", "1.00");
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    // An unrelated entry is typed and left unsaved. If the form filled its fields from the record
    // again when the date comes back, this text would be lost.
    type(field(f, dbo_comps::Comp_ID), "A2");
    click(f->calendarButton(dbo_comps::Purchase_Date));
    QDialog* calendar = nullptr;
    // The calendar opens through the event loop, so it is polled for by its title.
    ASSERT_TRUE(waitFor([&] {
        calendar = qobject_cast<QDialog*>(WindowDriver::topLevel("Select a Date"));
        return calendar != nullptr;
    }));
    calendar->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 3, 7));
    calendar->accept();
    // The chosen date reaches the entry some time after the dialog is accepted, hence the wait. It
    // is shown month first: 7 March 2026 becomes 03/07/2026.
    ASSERT_TRUE(
        waitFor([&] { return field(f, dbo_comps::Purchase_Date)->text() == "03/07/2026"; }));
    EXPECT_EQ(field(f, dbo_comps::Comp_ID)->text(), "A2") << "what was typed stays";
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    // The field is stored as a day number, so the expected date is converted the same way before
    // comparing.
    EXPECT_EQ(stored(id).number(dbo_comps::Purchase_Date), DayDate::fromDate(QDate(2026, 3, 7)));
}

TEST_F(UpdateComputerTest, ThePictureIsShownAndReplacedOnlyByOk)
{
    const QByteArray red = png(Qt::red);
    const qint64 id = computer("A1", "1.00");
    // Stored directly in the file, while startOn hands the form a buffer without it.
    setPicture(id, red);
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    // Decoding runs in the background. Both conditions are needed, because before it starts there
    // is no decoding under way but no image either.
    ASSERT_TRUE(waitFor([&] { return !f->image()->isDecoding() && !f->image()->image().isNull(); }))
        << "a list row has no picture: the form reads it";
    EXPECT_EQ(f->image()->image().pixelColor(0, 0), QColor(Qt::red));
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    // The stored bytes are compared, not the image. The form began with a buffer without the
    // picture, so saving that buffer as it came would have erased it.
    EXPECT_EQ(stored(id).blob(dbo_comps::Picture), red) << "an unchanged form keeps the picture";
}

// The form reads the computer's picture and its staff member before its
// window opens; a read that another station's commit holds up waits for
// it, the event loop running, and the form then shows both, without a
// message.
TEST_F(UpdateComputerTest, ReadsHeldUpByAnotherStationsCommitShowTheirRowsOnceItLetsGo)
{
    const qint64 id = computer("A1", "1.00");
    setPicture(id, png(Qt::red));
    member("Ann", "Lee", id);
    grant({dbo_usr_lvl::Computers});
    // One file is held per round, so each of the two reads is shown to wait on its own.
    for (const FileId held : {FileId::Computers, FileId::Staff}) {
        SCOPED_TRACE(held == FileId::Computers ? "the picture" : "the staff member");
        boxes.clear();
        response = -1;
        startOn(id, RecordRequest::Change, 1, held);
        // `other` is null until the coroutine has created it, so the pointer is tested before it
        // is asked whether it holds.
        ASSERT_TRUE(waitFor([&] { return other && other->holds(); }));
        // One turn of the event loop gives a form that did not wait the chance to appear, which
        // the next line would notice.
        EXPECT_TRUE(WindowDriver::letTurn());
        EXPECT_TRUE(all().isEmpty()) << "opened before its rows were read";
        other->letGo();
        UpdateComputerForm* f = form();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(waitFor([&] {
            return !f->image()->isDecoding() && !f->image()->image().isNull();
        })) << "the stored picture";
        EXPECT_EQ(f->staffFirstName()->text(), "Ann");
        EXPECT_EQ(f->staffLastName()->text(), "Lee");
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
        click(f->cancelButton());
        ASSERT_TRUE(waitFor([&] { return response >= 0; }));
        // Dropped here so that the wait at the start of the next round can only be met by that
        // round's own station.
        other.reset();
    }
}

// The view buttons read the type's Code row and the attached device before
// the device form opens; a read that another station's commit holds up
// waits for it, the form taking no input and the event loop running, and
// the device form then shows the device under its type's name.
TEST_F(UpdateComputerTest, AViewButtonsReadsHeldUpByAnotherStationsCommitShowTheDeviceOnceItLetsGo)
{
    // The description of this row is the caption the device form must carry; the device itself
    // knows only the code KYB.
    addCode("DVC", "KYB", "Keyboards");
    const qint64 keyboard = add(FileId::Devices, [&](Record& r) {
        r.setText(dbo_dev::CodeType, "KYB");
        r.setText(dbo_dev::Description, "Keyboard one");
    });
    const qint64 id = computer("A1", "1.00", 1, [&](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_comps::KeyBoardID, keyboard));
    });
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    // Finds the device form by its procedure's name, as its caption is one of the things under
    // test. The result is null while none is open.
    const auto deviceForm = []() -> FormProcedure* {
        for (QWidget* w : WindowDriver::windows())
            if (WindowDriver::procedure(w)->name() == "General_Devices")
                return WindowDriver::form(w);
        return nullptr;
    };
    // The type first: its row is then in no buffer yet.
    for (const FileId held : {FileId::Code, FileId::Devices}) {
        SCOPED_TRACE(held == FileId::Devices ? "the device" : "its type");
        // Holds the file from here until letGo, so the reads the button starts cannot finish
        // before that.
        OtherStation station(file(held).file().path());
        ASSERT_TRUE(station.holds());
        click(f->button("ViewKeyboard"));
        EXPECT_TRUE(WindowDriver::letTurn());
        EXPECT_EQ(deviceForm(), nullptr) << "opened before its rows were read";
        // Without this a second click could start another view while the first is still waiting.
        EXPECT_FALSE(f->window()->isEnabled()) << "the form takes no input meanwhile";
        station.letGo();
        ASSERT_TRUE(waitFor([&] { return deviceForm() != nullptr; }));
        FormProcedure* shown = deviceForm();
        EXPECT_EQ(shown->window()->windowTitle(), "Keyboards");
        EXPECT_EQ(shown->record().text(dbo_dev::Description), "Keyboard one");
        EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
        click(shown->cancelButton());
        // The device form has to be gone before the next round, whose first check is that none is
        // open.
        ASSERT_TRUE(waitFor([&] { return deviceForm() == nullptr; }));
    }
}

TEST_F(UpdateComputerTest, MaintenanceRowsAreSummedIntoTheComputerOnlyByOk)
{
    const qint64 id = computer("A1", "1.00");
    // Added straight to the maintenance file, so the total stored with the computer is still 0.00
    // when the form opens.
    add(FileId::MaintenanceFile, [&](Record& r) {
        EXPECT_TRUE(r.setNumber(Mfile::ComputerID, id));
        EXPECT_TRUE(r.setValue(Mfile::Cost, "12.50"));
    });
    grant({dbo_usr_lvl::Computers});
    struct Case
    {
        bool ok;
        const char* total;
    };
    // Cancel comes first: after OK has stored 12.50, a Cancel that wrongly wrote the total could
    // no longer be noticed.
    for (const Case c : {Case{false, "0.00"}, Case{true, "12.50"}}) {
        response = -1;
        UpdateComputerForm* f = openOn(id, RecordRequest::Change);
        ASSERT_NE(f, nullptr);
        // The form adds up the rows as it opens, so the sum shows in both rounds, whatever is
        // stored with the computer.
        EXPECT_EQ(field(f, dbo_comps::TotalMaintenance)->text(), "$12.50");
        // Queued before the click, for a question that leaving the form may raise.
        boxes.answerNext(MessageButton::Yes);
        click(c.ok ? f->okButton() : f->cancelButton());
        ASSERT_TRUE(waitFor([&] { return response >= 0; }));
        EXPECT_EQ(stored(id).decimal(dbo_comps::TotalMaintenance).toString(), c.total);
    }
}

} // namespace

namespace {

TEST_F(UpdateComputerTest, BadEntriesAreRefusedWithAMessageAndNothingIsWritten)
{
    const qint64 id = computer("A1", "10.00");
    grant({dbo_usr_lvl::Computers});
    struct Case
    {
        const char* name;
        FieldRef field;
        const char* typed;
    };
    // The first cost has nine digits before the point, the second three places after it, and
    // February 2026 ends on the 28th.
    const Case cases[] = {
        {"a cost with too many digits", dbo_comps::Cost, "123456789.00"},
        {"a cost with too many places", dbo_comps::Cost, "1.234"},
        {"a date that does not exist", dbo_comps::Purchase_Date, "02/30/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        response = -1;
        boxes.clear();
        UpdateComputerForm* f = openOn(id, RecordRequest::Change);
        ASSERT_NE(f, nullptr);
        // A valid change typed next to the bad entry. The computer was added without a
        // description, so any text stored there would betray a partial save.
        type(field(f, dbo_comps::Description), "Changed");
        type(field(f, c.field), c.typed);
        click(f->okButton());
        ASSERT_TRUE(waitFor([&] { return boxes.titles().contains("Invalid Entry"); }));
        // `response` is still the -1 set above, because the procedure has not returned.
        EXPECT_EQ(response, -1) << "the form stays open";
        EXPECT_EQ(stored(id).text(dbo_comps::Description), "") << "nothing half-written";
        // The form still holds the refused entries, so the answer to a question about leaving them
        // is ready before Cancel is clicked.
        boxes.answerNext(MessageButton::Yes);
        click(f->cancelButton());
        ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    }
    // Text longer than its field cannot be typed past the field's width.
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(field(f, dbo_comps::Comp_ID)->maxLength(), 20);
    EXPECT_EQ(field(f, dbo_comps::IP_Address)->maxLength(), 200);
}

} // namespace

namespace {

TEST_F(UpdateComputerTest, AttachAndViewButtonsWorkOnTheDevicesOfTheirType)
{
    const auto device = [&](const char* type, const char* description) {
        return add(FileId::Devices, [&](Record& r) {
            r.setText(dbo_dev::CodeType, QString::fromLatin1(type));
            r.setText(dbo_dev::Description, QString::fromLatin1(description));
        });
    };
    // One device for each of three types, so a select list with a single row proves that it was
    // narrowed to its type.
    device("MCE", "Mouse one");
    const qint64 keyboard = device("KYB", "Keyboard one");
    device("CRT", "Monitor one");
    const qint64 id = computer("A1", "1.00");
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    // Waits for the select list and gives null if none appears in time. The cast keeps out other
    // windows named "Devices" that are not lists.
    const auto devicesList = [] {
        QWidget* found = nullptr;
        waitFor([&] {
            for (QWidget* w : WindowDriver::windows("Devices"))
                if (dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w)))
                    found = w;
            return found != nullptr;
        });
        return found;
    };
    struct Case
    {
        const char* button;
        QString listed;
    };
    // A view button with nothing attached offers the select list of its type.
    for (const Case& c : {Case{"AttachMouse", "Mouse one"}, Case{"ViewKeyboard", "Keyboard one"}}) {
        SCOPED_TRACE(c.button);
        click(f->button(c.button));
        QWidget* list = devicesList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(table(list)->model()->rowCount(), 1) << "only the devices of its type";
        EXPECT_EQ(cell(list, 0, 1), c.listed);
        // The mouse list is left with Esc and the keyboard list with Enter, so one round shows a
        // refused choice and the other an accepted one.
        if (QString(c.button).startsWith("Attach")) {
            key(table(list), Qt::Key_Escape); // closed without a choice
        } else {
            QTest::keyClick(table(list), Qt::Key_Return);
        }
        ASSERT_TRUE(waitFor([] { return WindowDriver::windows("Devices").isEmpty(); }));
    }
    // The choice goes into the form's record at once, but the file sees it only after OK, as the
    // last check of the test confirms.
    EXPECT_EQ(f->record().number(dbo_comps::Mouse_ID), 0) << "a closed list changes nothing";
    EXPECT_EQ(f->record().number(dbo_comps::KeyBoardID), keyboard);
    // The keyboard button was the last one used, and the form still holds its type.
    EXPECT_EQ(f->deviceType(), "KYB");

    // The view buttons show the attached device; the monitor's also with none.
    for (const char* button : {"ViewKeyboard", "ViewMonitor"}) {
        SCOPED_TRACE(button);
        click(f->button(button));
        QWidget* shown = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* w : WindowDriver::windows())
                if (WindowDriver::procedure(w)->name() == "General_Devices")
                    shown = w;
            return shown != nullptr;
        }));
        EXPECT_EQ(WindowDriver::form(shown)->record().text(dbo_dev::Description),
                  QString(button).contains("Keyboard") ? "Keyboard one" : "");
        click(WindowDriver::form(shown)->cancelButton());
        // A plain loop over the open windows decides that the form has gone: finding one gives
        // false and waits on.
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* w : WindowDriver::windows())
                if (WindowDriver::procedure(w)->name() == "General_Devices")
                    return false;
            return true;
        }));
    }
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(stored(id).number(dbo_comps::KeyBoardID), keyboard);
}

} // namespace

namespace {

// The window's check boxes and the named entries as the window draws them:
// on silver, whatever the wallpaper under them, and readable.
void expectOnSilver(QWidget* window, std::vector<QWidget*> entries)
{
    // `entries` is a copy of the caller's list, so the visible check boxes can be added to it.
    // Boxes on a page that is not showing are left out, since nothing of them is drawn.
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        if (box->isVisible())
            entries.push_back(box);
    // Guards against a loop that checks nothing and passes.
    ASSERT_FALSE(entries.empty());
    for (QWidget* control : entries) {
        // Check boxes and line edits both have a "text" property, so one line can name either kind
        // in a failure.
        SCOPED_TRACE(control->objectName().toStdString() + " " +
                     control->property("text").toString().toStdString());
        // The colour is taken from what is drawn and not from the palette, because a transparent
        // control would let the wallpaper through. The second check makes sure the text is not
        // silver on silver.
        EXPECT_EQ(WindowDriver::drawnColour(control), QColor(192, 192, 192));
        EXPECT_NE(control->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    }
}

} // namespace

// Every form that only shows a computer draws its check boxes on silver
// over the wallpaper, and the view form from the staff form shows the staff
// names read-only on silver and names its attach buttons; the computer
// form's two dates are entered on silver.
TEST_F(UpdateComputerTest, ViewFormsDrawTheirBoxesOnSilverAndTheDatesAreEnteredOnSilver)
{
    // Set before any window opens, so that each form is drawn over a wallpaper.
    globals.Wallpaper = QStringLiteral("blueback.jpg");
    const qint64 server = computer("SRV", "1.00", 2, [](Record& r) {
        r.setText(dbo_comps::DVD_Drive, "Yes");
        r.setText(dbo_comps::Static_IP, "No");
    });
    member("Ann", "Lee", server);
    grant({dbo_usr_lvl::Computers}); // not the servers flag: every server is only shown
    struct Case
    {
        const char* name;
        std::function<UpdateComputerForm*()> open;
    };
    const Case cases[] = {
        {"the computer form", [&] { return openOn(server, RecordRequest::Change, 2); }},
        {"the staff form's view form",
         [&] {
             // startOn cannot serve here because it calls UpdateComputer. This is the same
             // preparation for ViewingComputer, called with request 0 and class 2.
             const Globals* g = &globals;
             start([g, server](ProgramThread& t) -> QCoro::Task<> {
                 FileManager& fm = ThreadDictionary::of(t).file(FileId::Computers);
                 EXPECT_TRUE(fm.open());
                 EXPECT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, server));
                 EXPECT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
                 ProgramThread::Procedure view = [g](ProgramThread& th) {
                     return ViewingComputer(th, *g, "Servers", "Servers", 2);
                 };
                 // The answer is not kept, so the loop below watches for the form to disappear and
                 // does not wait on `response`.
                 co_await t.call(quint8(0), std::move(view));
                 fm.close();
             });
             return form();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateComputerForm* f = c.open();
        ASSERT_NE(f, nullptr);
        // Colours are read from the drawn window, so it must be on screen first.
        ASSERT_TRUE(WindowDriver::exposed(f->window()));
        EXPECT_EQ(f->Request(), RecordRequest::View);
        // The two staff names are passed in by hand, as the helper collects only check boxes by
        // itself.
        expectOnSilver(f->window(), {f->staffFirstName(), f->staffLastName()});
        EXPECT_TRUE(f->staffFirstName()->isReadOnly());
        EXPECT_TRUE(f->staffLastName()->isReadOnly());
        EXPECT_EQ(f->staffFirstName()->text(), "Ann");
        // When ViewingComputer opens a class 1 computer for a change, these two buttons read
        // "..."; in a form that only shows, they carry their full names.
        EXPECT_EQ(f->button("AttachMonitor")->text(), "Attach Monitor");
        EXPECT_EQ(f->button("AttachKeyboard")->text(), "Attach Keyboard");
        click(f->okButton());
        ASSERT_TRUE(noForm());
    }

    // The dates need a form that can be edited, so this part uses a class 1 computer, for which
    // the computers flag is enough.
    const qint64 pc = computer("PC1", "1.00", 1);
    UpdateComputerForm* f = openOn(pc, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WindowDriver::exposed(f->window()));
    // The number beside each date is the index of the page it stands on: 0 for information, 1 for
    // maintenance.
    const std::pair<FieldRef, int> dates[] = {{dbo_comps::Purchase_Date, 0},
                                              {dbo_comps::NextScheduleMaintenance, 1}};
    for (const auto& [date, page] : dates) {
        QLineEdit* entry = field(f, date);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isReadOnly()) << "typed in as well as picked";
        // An entry on the hidden page is not drawn, so its page is brought to the front and given
        // time to paint before the colour is read.
        f->tabs()->setCurrentIndex(page);
        WindowDriver::settle();
        EXPECT_EQ(WindowDriver::drawnColour(entry), QColor(192, 192, 192));
    }
    click(f->cancelButton());
    ASSERT_TRUE(noForm());
}
