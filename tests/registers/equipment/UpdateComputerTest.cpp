#include "ComputersFixture.h"
#include "platform/values/DayDate.h"
#include "registers/common/InPlaceList.h"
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
    // Opens the form on computer `id` (0: a new one of `classId`) as the
    // browse would, with the class of that browse.
    UpdateComputerForm* openOn(qint64 id, RecordRequest request, qint32 classId = 1)
    {
        int* result = &response;
        const Globals* g = &globals;
        start([result, g, id, request, classId](ProgramThread& t) -> QCoro::Task<> {
            FileManager& fm = ThreadDictionary::of(t).file(FileId::Computers);
            EXPECT_TRUE(fm.open());
            if (id != 0) {
                EXPECT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, id));
                EXPECT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
                fm.buffer().forgetBlobs(); // as a list row hands it over
            }
            ProgramThread::Procedure form = [g, classId](ProgramThread& th) {
                return UpdateComputer(th, *g, classId == 2 ? "Servers" : "Computers",
                                      classId == 2 ? "SRV" : "PC", classId);
            };
            *result = co_await t.call(request, std::move(form));
            fm.close();
        });
        return form();
    }
};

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
    click(f->button("ToMaintenance"));
    EXPECT_EQ(f->tabs()->currentIndex(), 1);
    click(f->button("ToInformation"));
    EXPECT_EQ(f->tabs()->currentIndex(), 0);
}

TEST_F(UpdateComputerTest, CodeListsOfferTheirCategoryAndStoreTheDescriptionCut)
{
    const qint64 xp = addCode("OS", "XP", "Windows XP Professional Edition");
    addCode("OS", "W10", "Windows 10");
    addCode("STS", "ACT", "Active");
    addCode("SPC", "SP2", "Service Pack 2");
    const qint64 id = computer("A1", "1.00", 1, [](Record& r) {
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
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(os, &focusIn);
    EXPECT_EQ(os->count(), 3);
    EXPECT_EQ(status->currentIndex(), -1);

    os->setCurrentIndex(0);
    emit os->activated(0);
    auto* dvd = field<QCheckBox>(f, dbo_comps::DVD_Drive);
    auto* floppy = field<QCheckBox>(f, dbo_comps::Floppy_Drive);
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
    EXPECT_EQ(r.text(dbo_comps::Status), "Lost in transit");
    EXPECT_EQ(r.text(dbo_comps::DVD_Drive), "No");
    EXPECT_EQ(r.text(dbo_comps::Floppy_Drive), "Yes");
    EXPECT_EQ(r.text(dbo_comps::CD_Drive), "") << "a box left alone keeps the field";
}

TEST_F(UpdateComputerTest, WithoutTheRightEveryFieldIsReadOnlyAndOnlyTheFirstPageShows)
{
    const qint64 id = computer("SRV", "1.00", 2);
    grant({dbo_usr_lvl::Computers}); // not the servers flag
    UpdateComputerForm* f = openOn(id, RecordRequest::Change, 2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Request(), RecordRequest::View);
    EXPECT_EQ(f->window()->windowTitle(), "Computers Information");
    for (const FieldBinding& b : f->bindings())
        EXPECT_FALSE(b.isEditable()) << f->file().layout().fieldName(b.field()).toStdString();
    const std::pair<const char*, const char*> buttons[] = {
        {"AttachMouse", "Attach Mouse"},           {"ViewMouse", "View Mouse Information"},
        {"AttachMonitor", "Attach Monitor"},       {"ViewMonitor", "View Monitor Information"},
        {"AttachKeyboard", "Attach Keyboard"},     {"ViewKeyboard", "View Keyboard Information"},
        {"AttachPicture", "Attach Picture"},       {"ToMaintenance", "Computer Maintenance"},
        {"ToInformation", "Computer Information"},
    };
    for (const auto& [name, caption] : buttons) {
        QPushButton* b = f->button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
        EXPECT_FALSE(b->isEnabled()) << name;
    }
    EXPECT_FALSE(f->calendarButton(dbo_comps::Purchase_Date)->isEnabled());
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
    type(field(f, dbo_comps::Comp_ID), "A2");
    click(f->calendarButton(dbo_comps::Purchase_Date));
    QDialog* calendar = nullptr;
    ASSERT_TRUE(waitFor([&] {
        calendar = qobject_cast<QDialog*>(WindowDriver::topLevel("Select a Date"));
        return calendar != nullptr;
    }));
    calendar->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 3, 7));
    calendar->accept();
    ASSERT_TRUE(
        waitFor([&] { return field(f, dbo_comps::Purchase_Date)->text() == "03/07/2026"; }));
    EXPECT_EQ(field(f, dbo_comps::Comp_ID)->text(), "A2") << "what was typed stays";
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(stored(id).number(dbo_comps::Purchase_Date), DayDate::fromDate(QDate(2026, 3, 7)));
}

TEST_F(UpdateComputerTest, ThePictureIsShownAndReplacedOnlyByOk)
{
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    red.save(&sink, "PNG");
    const qint64 id = computer("A1", "1.00");
    {
        FileManager& fm = file(FileId::Computers);
        ASSERT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, id));
        ASSERT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
        fm.buffer().setBlob(dbo_comps::Picture, png);
        ASSERT_TRUE(fm.update());
    }
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(waitFor([&] { return !f->image()->isDecoding() && !f->image()->image().isNull(); }))
        << "a list row has no picture: the form reads it";
    EXPECT_EQ(f->image()->image().pixelColor(0, 0), QColor(Qt::red));
    click(f->okButton());
    ASSERT_TRUE(waitFor([&] { return response >= 0; }));
    EXPECT_EQ(stored(id).blob(dbo_comps::Picture), png) << "an unchanged form keeps the picture";
}

TEST_F(UpdateComputerTest, MaintenanceRowsAreSummedIntoTheComputerOnlyByOk)
{
    const qint64 id = computer("A1", "1.00");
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
    for (const Case c : {Case{false, "0.00"}, Case{true, "12.50"}}) {
        response = -1;
        UpdateComputerForm* f = openOn(id, RecordRequest::Change);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(field(f, dbo_comps::TotalMaintenance)->text(), "$12.50");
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
        type(field(f, dbo_comps::Description), "Changed");
        type(field(f, c.field), c.typed);
        click(f->okButton());
        ASSERT_TRUE(waitFor([&] { return boxes.titles().contains("Invalid Entry"); }));
        EXPECT_EQ(response, -1) << "the form stays open";
        EXPECT_EQ(stored(id).text(dbo_comps::Description), "") << "nothing half-written";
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
    device("MCE", "Mouse one");
    const qint64 keyboard = device("KYB", "Keyboard one");
    device("CRT", "Monitor one");
    const qint64 id = computer("A1", "1.00");
    grant({dbo_usr_lvl::Computers});
    UpdateComputerForm* f = openOn(id, RecordRequest::Change);
    ASSERT_NE(f, nullptr);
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
        if (QString(c.button).startsWith("Attach")) {
            key(table(list), Qt::Key_Escape); // closed without a choice
        } else {
            QTest::keyClick(table(list), Qt::Key_Return);
        }
        ASSERT_TRUE(waitFor([] { return WindowDriver::windows("Devices").isEmpty(); }));
    }
    EXPECT_EQ(f->record().number(dbo_comps::Mouse_ID), 0) << "a closed list changes nothing";
    EXPECT_EQ(f->record().number(dbo_comps::KeyBoardID), keyboard);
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
