/*
 * Tests the device list, the two device forms and the device select list by running them as real
 * procedures and working their windows as a user would. A test first adds its rights, codes and
 * devices, then starts a procedure on a program thread and finds its window by caption. It clicks
 * and types there, waits for a window, a message or the reported result, and last reads the rows
 * back from the files. The fixture carries what passes between the running procedure and the test:
 * the called form's result, the device id it returned and the station that holds a file.
 */
#include "registers/common/InPlaceList.h"
#include "registers/equipment/DeviceForm.h"
#include "registers/equipment/DevicesBrowse.h"
#include "registers/organisation/CodesFixture.h"
#include "support/OtherStation.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Keeps the state shared by one test and the procedures it starts. Procedures report by writing
// the fields below from inside their coroutines, so a test has to wait for such a field to change
// before it checks anything that depends on the form being closed.
struct Devices : ::testing::Test, CodesFixture
{
    QString result = "none"; // what a called window reported
    // Set only by a form of the Attached kind, whose procedure returns a device id. It keeps its
    // old value for the Device kind, and -1 tells "never returned" from 0, which is what comes
    // back when no device is attached.
    qint32 returnedId = -1;
    // Created inside the form's coroutine when startForm is told `heldUp`, so it is still null
    // right after startForm returns. The test decides when to let the file go, and drops the
    // object before the next round.
    std::unique_ptr<OtherStation> other; // another station holding a file

    ~Devices() override
    {
        // Forms are titled after their type: they are closed here, lists by
        // the shared clean-up.
        for (int round = 0; round < 20 && ProgramThread::running() > 1; ++round) {
            // Closing takes several rounds, as a window that is disabled in one round, for
            // instance behind a form it called, can only be closed in a later one. The limit of 20
            // rounds keeps a window that will not close from hanging the whole test run.
            for (QWidget* w : WindowDriver::windows())
                if (w->isEnabled() && w->windowTitle() != "Devices") {
                    // The answer is queued before the click, because Cancel on a form with changed
                    // entries may put up a question that would otherwise wait for a user.
                    boxes.answerNext(MessageButton::Yes);
                    if (QPushButton* c = button(w, "Cancel"))
                        click(c);
                }
            for (QWidget* w : WindowDriver::windows("Devices"))
                if (w->isEnabled())
                    click(button(w, "Close"));
            // The condition never holds, so this is a plain pause that lets the clicked windows
            // close and their threads end before the next round counts them.
            waitFor([] { return false; }, 30);
        }
    }
    // Gives the current user a rights row with the devices right on or off. Tests call it before
    // they open a browse, which enables its buttons by that right.
    void grant(bool devices)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Devices, devices ? 1 : 0));
        });
    }
    // The code's key and its short type are stored independently, and nothing here checks that
    // they agree: the select list test passes key 0 with a real type. The cost is given as text,
    // so "250.50" reaches the record without passing through a floating point number.
    qint64 device(qint64 codeId, const QString& codeType, const QString& description,
                  const char* cost)
    {
        return add(FileId::Devices, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, codeId));
            r.setText(dbo_dev::CodeType, codeType);
            r.setText(dbo_dev::Description, description);
            EXPECT_TRUE(r.setValue(dbo_dev::Cost, QString::fromLatin1(cost)));
        });
    }
    // Reads one row by the file's first field and first key, so it suits files whose first key is
    // their row number. It returns a copy, but it also leaves the file open and its buffer on that
    // row, which one test uses to change the row afterwards.
    Record stored(FileId id, qint64 key)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(fm.layout().fieldAt(0), key));
        EXPECT_TRUE(fm.fetch(fm.layout().keyAt(0)));
        return fm.buffer();
    }
    // Finds the window by caption alone, so it suits only the first browse of a test. With a
    // second one open, the caption no longer says which of the two is meant, and the test has to
    // pick by window. The result is null if no such window came up.
    DevicesBrowse* openBrowse()
    {
        start([this](ProgramThread& t) { return BrowseDevices(t, globals); });
        QWidget* w = WindowDriver::window("Devices");
        return w ? dynamic_cast<DevicesBrowse*>(WindowProcedure::of(w)) : nullptr;
    }
    // Starts a device form of `kind` for `type` with `request` on device `id`
    // (none for an insert). With `heldUp` the row is handed on as a list
    // hands it, without its picture, and another station (`other`) then
    // holds the Devices file.
    void startForm(DeviceForm::Kind kind, const DeviceType& type, RecordRequest request,
                   qint64 id = 0, bool heldUp = false)
    {
        // Cleared before each start; otherwise a wait for the next form's result would be met at
        // once by what the previous form left here.
        result = "none";
        // Kind, type, request and id are captured by value since the coroutine goes on after
        // startForm has returned. Callers pass a temporary DeviceType, and a reference to it would
        // dangle by the time the form runs.
        start([this, kind, type, request, id, heldUp](ProgramThread& t) -> QCoro::Task<> {
            ProgramThread::Procedure form = [this, kind, type, id,
                                             heldUp](ProgramThread& th) -> QCoro::Task<> {
                // The form works on the record in its thread's buffer, so the row is fetched here,
                // on the same thread, before the form is called. For id 0 nothing is fetched and
                // the form starts without a stored device.
                FileManager& fm = ThreadDictionary::of(th).file(FileId::Devices);
                EXPECT_TRUE(fm.open());
                if (id) {
                    EXPECT_TRUE(fm.buffer().setNumber(dbo_dev::DeviceID, id));
                    EXPECT_TRUE(fm.fetch(dbo_dev::KeyDeviceID));
                }
                // The order matters: the row is read first, then its picture is dropped from the
                // buffer, and only then does the other station take the file. Taken earlier, the
                // hold would meet this fetch instead of the form's own read of the picture.
                if (heldUp) {
                    fm.buffer().forgetBlobs();
                    other = std::make_unique<OtherStation>(fm.file().path());
                }
                if (kind == DeviceForm::Kind::Device)
                    co_await UpdateDevices(th, globals, type);
                else
                    returnedId = co_await General_Devices(th, globals, type, qint32(id));
                // Reached only after the awaited form has ended, so the file stays open for as
                // long as the form uses it and the open above is balanced.
                fm.close();
            };
            // The call's return code becomes the text the tests wait for: "1" after an OK that
            // saved or a Select, "2" after a Cancel, and also after OK on an attached device form,
            // which saves nothing.
            const quint8 r = co_await t.call(request, std::move(form));
            result = QString::number(r);
        });
    }
    // The form started so, once it is open; found by its caption.
    DeviceForm* openForm(DeviceForm::Kind kind, const DeviceType& type, RecordRequest request,
                         qint64 id = 0)
    {
        startForm(kind, type, request, id);
        return shownForm(type);
    }
    // The caption is the type's description, so two forms open at once need different descriptions
    // to be told apart. Returns null when no window came up or when it belongs to another kind of
    // procedure.
    static DeviceForm* shownForm(const DeviceType& type)
    {
        QWidget* w = WindowDriver::window(type.description);
        return w ? dynamic_cast<DeviceForm*>(WindowProcedure::of(w)) : nullptr;
    }
    // A null box gives an empty list, so a failed cast in the caller shows up as a failed
    // comparison and not as a crash here.
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // A monitor with a red picture of 64 x 48.
    qint64 monitorWithPicture()
    {
        return add(FileId::Devices, [&](Record& r) {
            r.setText(dbo_dev::CodeType, "CRT");
            r.setBlob(dbo_dev::Picture, png(Qt::red, QSize(64, 48)));
        });
    }
    static QString shownTotal(DevicesBrowse* b) { return b->totalControl()->text().trimmed(); }
};

TEST_F(Devices, TheBrowseListsOneTypeAndWritesItsTotalBackWhenTheTypeListIsEnteredAgain)
{
    grant(true);
    const qint64 monitors = addCode("DVC", "CRT", "Monitors");
    const qint64 phones = addCode("DVC", "PHN", "Phones");
    // A type without devices, to see that an empty list gives a total of 0.00. The MDL code added
    // next belongs to another group and must stay out of the type list.
    const qint64 routers = addCode("DVC", "XYZ", "Gadgets");
    addCode("MDL", "D1", "Dell");
    device(monitors, "CRT", "Screen A", "100.00");
    device(monitors, "CRT", "Screen B", "250.50");
    device(phones, "PHN", "Desk phone", "40.00");
    DevicesBrowse* b = openBrowse();
    ASSERT_NE(b, nullptr);
    // Qt gives the keyboard focus only within the active window. Without this the setFocus calls
    // below would not deliver the focus events on which the browse writes its total.
    ASSERT_TRUE(WindowDriver::activate(b->window()));
    EXPECT_EQ(items(b->typeList()), (QStringList{"Monitors", "Phones", "Gadgets"}))
        << "only the DVC codes";
    EXPECT_EQ(b->typeList()->itemData(0, Qt::BackgroundRole).value<QColor>(),
              QColor(176, 176, 255));
    EXPECT_EQ(b->typeList()->itemData(1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(b->typeList()->currentIndex(), -1);
    EXPECT_EQ(b->model()->rowCount(), 0) << "no type, no devices";
    EXPECT_EQ(shownTotal(b), "$0.00");
    b->typeList()->setFocus();
    WindowDriver::settle();
    EXPECT_EQ(stored(FileId::Code, monitors).decimal(dbo_cod::TotalAmount).toString(), "0.00")
        << "nothing is written before a type was listed";

    struct Case
    {
        int index;
        qint64 code;
        int rows;
        const char* total;
    };
    // The index is the row in the type list, which follows the order the codes were added in.
    // Monitors has two devices, 100.00 + 250.50 = 350.50, Phones has one of 40.00, and Gadgets has
    // none.
    const Case cases[] = {
        {0, monitors, 2, "350.50"}, {1, phones, 1, "40.00"}, {2, routers, 0, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        b->chooseType(c.index);
        EXPECT_EQ(b->model()->rowCount(), c.rows);
        EXPECT_EQ(shownTotal(b), "$" + QString::fromLatin1(c.total));
        EXPECT_EQ(globals.TotalAccessoriesValue.toString(), c.total);
        EXPECT_TRUE(b->list()->hasFocus()) << "the list takes the focus";
        // Choosing a type has moved the focus to the device list, so this is a real entry into the
        // type list, which is what writes the total to the code row. Setting the focus on a
        // control that already has it would raise no event.
        b->typeList()->setFocus();
        WindowDriver::settle();
        EXPECT_EQ(stored(FileId::Code, c.code).decimal(dbo_cod::TotalAmount).toString(), c.total);
    }
    for (int col = 0; col < b->model()->columnCount(); ++col) {
        const FieldRef f = b->spec().columns[size_t(col)].field;
        EXPECT_FALSE(f == dbo_dev::Password || f == dbo_dev::PPP_Password ||
                     f == dbo_dev::LAN_Password)
            << "no password in a list row";
    }
}

// Two browses share GLO:TotalAccessoriesValue, and another station changes a
// cost meanwhile: the type's row gets its own devices' total as it is when
// written, never the other browse's count nor the one listed before.
TEST_F(Devices, EachBrowseWritesItsOwnTypesTotalCountedAsItIsWritten)
{
    grant(true);
    const qint64 monitors = addCode("DVC", "CRT", "Monitors");
    addCode("DVC", "PHN", "Phones");
    const qint64 screen = device(monitors, "CRT", "Screen A", "100.00");
    device(monitors, "CRT", "Screen B", "250.50");
    // The 2 is the key of the Phones code, the second one added to an empty file; keys count up
    // from 1.
    device(2, "PHN", "Desk phone", "40.00");
    DevicesBrowse* a = openBrowse();
    ASSERT_NE(a, nullptr);
    a->chooseType(0);
    // Started directly and not through openBrowse, whose search by caption could return the first
    // browse again. The test waits until there are two windows and takes the one that is not a's.
    start([this](ProgramThread& t) { return BrowseDevices(t, globals); });
    ASSERT_TRUE(waitFor([] { return WindowDriver::windows("Devices").size() == 2; }));
    DevicesBrowse* b = nullptr;
    for (QWidget* w : WindowDriver::windows("Devices"))
        if (w != a->window())
            b = dynamic_cast<DevicesBrowse*>(WindowProcedure::of(w));
    ASSERT_NE(b, nullptr);
    b->chooseType(1);
    // The shared total now holds the second browse's 40.00 although the first still shows 350.50.
    // If the first browse wrote the shared value on its next focus change, the Monitors row would
    // get 40.00.
    EXPECT_EQ(globals.TotalAccessoriesValue.toString(), "40.00");
    EXPECT_EQ(shownTotal(a), "$350.50") << "each browse shows its own count";

    FileManager& devices = file(FileId::Devices);
    ASSERT_TRUE(devices.buffer().setNumber(dbo_dev::DeviceID, screen));
    ASSERT_TRUE(devices.fetch(dbo_dev::KeyDeviceID));
    ASSERT_TRUE(devices.buffer().setValue(dbo_dev::Cost, QStringLiteral("200.00")));
    ASSERT_TRUE(devices.update());

    ASSERT_TRUE(WindowDriver::activate(a->window()));
    a->typeList()->setFocus();
    // Expects 200.00 + 250.50 = 450.50. The two wrong sources give other values, 350.50 for the
    // total as listed and 40.00 for the shared one, so a match proves a fresh count. It is polled,
    // as the write follows the focus event.
    ASSERT_TRUE(waitFor([&] {
        return stored(FileId::Code, monitors).decimal(dbo_cod::TotalAmount).toString() == "450.50";
    })) << stored(FileId::Code, monitors).decimal(dbo_cod::TotalAmount).toString().toStdString();
}

TEST_F(Devices, InsertFromTheBrowseTakesTheChosenType)
{
    grant(true);
    addCode("DVC", "MCE", "Mice");
    // The first code added to the empty file gets key 1; the stored device is checked against it
    // below.
    const qint64 mice = 1;
    DevicesBrowse* b = openBrowse();
    ASSERT_NE(b, nullptr);
    b->chooseType(0);
    click(b->insertButton());
    QWidget* f = WindowDriver::window("Mice");
    ASSERT_NE(f, nullptr);
    type(WindowDriver::control<QLineEdit>(f, dbo_dev::Description), "Optical");
    type(WindowDriver::control<QLineEdit>(f, dbo_dev::Cost), "12.50");
    click(button(f, "OK"));
    ASSERT_TRUE(WindowDriver::gone("Mice"));
    ASSERT_TRUE(waitFor([&] { return b->model()->rowCount() == 1; }));
    EXPECT_EQ(shownTotal(b), "$12.50");
    const Record r = stored(FileId::Devices, 1);
    EXPECT_EQ(r.number(dbo_dev::CodeID), mice);
    EXPECT_EQ(r.text(dbo_dev::CodeType), "MCE");
    EXPECT_EQ(r.text(dbo_dev::Comp_Type_Description), "Mice");
    EXPECT_EQ(r.text(dbo_dev::Description), "Optical");
}

TEST_F(Devices, WithoutTheDevicesRightADeviceCanOnlyBeViewed)
{
    grant(false);
    const qint64 monitors = addCode("DVC", "CRT", "Monitors");
    device(monitors, "CRT", "Screen A", "1.00");
    DevicesBrowse* b = openBrowse();
    ASSERT_NE(b, nullptr);
    b->chooseType(0);
    EXPECT_FALSE(b->insertButton()->isEnabled());
    EXPECT_FALSE(b->deleteButton()->isEnabled());
    // Change stays enabled without the right, but it opens the form with a View request, as its
    // tooltip says. A disabled button would leave the user no way to see a device's details.
    EXPECT_TRUE(b->changeButton()->isEnabled());
    EXPECT_EQ(b->changeButton()->toolTip(), "View Record");
    click(b->changeButton());
    QWidget* f = WindowDriver::window("Monitors");
    ASSERT_NE(f, nullptr);
    auto* form = dynamic_cast<DeviceForm*>(WindowProcedure::of(f));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Request(), RecordRequest::View);
    EXPECT_TRUE(WindowDriver::control<QLineEdit>(f, dbo_dev::Description)->isReadOnly());
    EXPECT_FALSE(form->maintenanceButton()->isEnabled());
    EXPECT_FALSE(form->pictureButton()->isEnabled());
    click(button(f, "Cancel"));
    ASSERT_TRUE(WindowDriver::gone("Monitors"));
    EXPECT_TRUE(boxes.titles().isEmpty());
}

TEST_F(Devices, EachTypeGetsItsPagePromptAndSubTypes)
{
    grant(true);
    // One sub-type in each group, so the text found in a form's list tells which group it was
    // filled from. In the cases below, CRT and LRT devices take TYP, and MCE and KYB take PTR.
    // DSL, RTR and PHN take the group of their own name, while the attached forms all take TYP.
    addCode("TYP", "FL", "Flat panel");
    addCode("PTR", "USB", "USB");
    addCode("DSL", "AD", "ADSL");
    addCode("RTR", "WF", "Wireless");
    addCode("PHN", "IP", "IP phone");
    // Runs parallel to `shown` in each case: entry i there says whether the form has a control for
    // field i here. A field that is not on the type's page has no control at all, not a hidden
    // one.
    const std::vector<FieldRef> pageFields = {dbo_dev::Size, dbo_dev::ISP, dbo_dev::PPP_Password,
                                              dbo_dev::Phone_No, dbo_dev::LAN_Password};
    struct Case
    {
        DeviceForm::Kind kind;
        const char* code;
        std::vector<bool> shown; // Size, ISP, PPP password, phone, LAN password
        const char* prompt;
        QStringList subTypes;
    };
    using K = DeviceForm::Kind;
    const Case cases[] = {
        {K::Device, "CRT", {1, 0, 0, 0, 0}, "Monitor Type", {"Flat panel"}},
        {K::Device, "LRT", {1, 0, 0, 0, 0}, "Monitor Type", {"Flat panel"}},
        {K::Device, "MCE", {0, 0, 0, 0, 0}, "Port Type", {"USB"}},
        {K::Device, "KYB", {0, 0, 0, 0, 0}, "Port Type", {"USB"}},
        {K::Device, "DSL", {0, 1, 1, 1, 1}, "Type:", {"ADSL"}},
        {K::Device, "RTR", {0, 0, 0, 0, 1}, "Type:", {"Wireless"}},
        {K::Device, "PHN", {0, 0, 0, 1, 1}, "Type:", {"IP phone"}},
        {K::Device, "MBL", {0, 0, 0, 1, 1}, "Type:", {}},
        {K::Device, "SCN", {0, 0, 0, 0, 0}, "Type:", {}},
        {K::Attached, "CRT", {1, 0, 0, 0, 0}, "Type:", {"Flat panel"}},
        {K::Attached, "LRT", {0, 0, 0, 0, 0}, "Type:", {"Flat panel"}},
        {K::Attached, "MCE", {0, 0, 0, 0, 0}, "Type:", {"Flat panel"}},
        {K::Attached, "DSL", {0, 1, 1, 1, 1}, "Type:", {"Flat panel"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A number in the caption keeps each round's form apart from the one before, since several
        // cases share a code and forms are found by caption.
        const QString caption = QStringLiteral("Type %1").arg(++n);
        SCOPED_TRACE(caption.toStdString() + " " + c.code);
        const DeviceType type{caption, QString::fromLatin1(c.code), "DVC", 1};
        DeviceForm* form = openForm(c.kind, type, RecordRequest::Insert);
        ASSERT_NE(form, nullptr);
        for (size_t i = 0; i < pageFields.size(); ++i)
            EXPECT_EQ(form->control(pageFields[i]) != nullptr, c.shown[i]) << i;
        for (FieldRef p : {dbo_dev::PPP_Password, dbo_dev::LAN_Password})
            if (auto* e = qobject_cast<QLineEdit*>(form->control(p))) {
                EXPECT_EQ(e->echoMode(), QLineEdit::Password);
            }
        if (QWidget* size = form->control(dbo_dev::Size)) {
            ASSERT_NE(form->prompt(dbo_dev::Size), nullptr);
            EXPECT_EQ(form->prompt(dbo_dev::Size)->text(), "Size:");
            const QLabel* mark = nullptr;
            // The inch mark has no accessor on the form, so it is looked for by its text among the
            // labels beside the size entry. The checks then want it to the right of the entry and
            // centred on the same line.
            for (const QLabel* l : size->parentWidget()->findChildren<QLabel*>())
                if (l->text() == "\"")
                    mark = l;
            ASSERT_NE(mark, nullptr) << "the size is followed by its inch mark";
            EXPECT_GT(mark->x(), size->geometry().right());
            EXPECT_EQ(mark->geometry().center().y(), size->geometry().center().y());
        }
        ASSERT_NE(form->prompt(dbo_dev::Type), nullptr);
        EXPECT_EQ(form->prompt(dbo_dev::Type)->text(), c.prompt);
        auto* subTypes = qobject_cast<QComboBox*>(form->control(dbo_dev::Type));
        EXPECT_EQ(items(subTypes), c.subTypes);
        EXPECT_EQ(subTypes->toolTip().isEmpty(), !c.subTypes.isEmpty())
            << "an empty sub-type list says why";
        EXPECT_EQ(form->list(1) != nullptr, c.kind == K::Device) << "maintenance on devices only";
        click(button(form->window(), "Cancel"));
        ASSERT_TRUE(WindowDriver::gone(caption));
    }
    EXPECT_EQ(count(FileId::Devices), 0) << "every reserved row released";
}

TEST_F(Devices, APasswordIsNeverReadableOutsideItsEntry)
{
    grant(true);
    const QString secret = QStringLiteral("s3cr3t-pw");
    const qint64 id = add(FileId::Devices, [&](Record& r) {
        r.setText(dbo_dev::CodeType, "DSL");
        r.setText(dbo_dev::PPP_Password, secret);
        r.setText(dbo_dev::LAN_Password, secret);
    });
    DeviceForm* form =
        openForm(DeviceForm::Kind::Device, {"Modems", "DSL", "DVC", 0}, RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    QWidget* w = form->window();
    for (FieldRef p : {dbo_dev::PPP_Password, dbo_dev::LAN_Password}) {
        auto* e = qobject_cast<QLineEdit*>(form->control(p));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_NE(e->displayText(), secret);
        EXPECT_FALSE(e->toolTip().contains(secret));
    }
    for (QWidget* c : w->findChildren<QWidget*>()) {
        EXPECT_FALSE(c->toolTip().contains(secret));
        if (auto* l = qobject_cast<QLabel*>(c)) {
            EXPECT_FALSE(l->text().contains(secret));
        }
        // Password entries are left out because text() returns what was typed even when the
        // display is masked. For them the display text was checked above.
        if (auto* e = qobject_cast<QLineEdit*>(c); e && e->echoMode() == QLineEdit::Normal) {
            EXPECT_FALSE(e->text().contains(secret));
        }
    }
    // OK keeps the record in the form's history; Ctrl+H never puts it in
    // another entry.
    auto* isp = qobject_cast<QLineEdit*>(form->control(dbo_dev::ISP));
    // Gives the form a change to save, so that OK really writes the row and the later result is
    // "1".
    type(isp, "Provider");
    click(button(w, "OK"));
    ASSERT_TRUE(waitFor([&] { return result == "1"; }));
    form =
        openForm(DeviceForm::Kind::Device, {"Modems", "DSL", "DVC", 0}, RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    for (QLineEdit* e : form->window()->findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Normal && e->isVisible()) {
            QTest::keyClick(e, Qt::Key_H, Qt::ControlModifier);
            EXPECT_FALSE(e->text().contains(secret));
        }
    // Ctrl+H may have put earlier values into the entries, so Cancel can ask whether to drop them.
    // The answer has to be ready before the click.
    boxes.answerNext(MessageButton::Yes);
    click(button(form->window(), "Cancel"));
    ASSERT_TRUE(waitFor([&] { return result != "none"; }));
    for (const Message& m : boxes.shown())
        EXPECT_FALSE(m.text.contains(secret) || m.title.contains(secret));
    EXPECT_EQ(stored(FileId::Devices, id).text(dbo_dev::PPP_Password), secret);
}

TEST_F(Devices, OkKeepsNoPasswordInTheFormsHistory)
{
    grant(true);
    const qint64 id = add(FileId::Devices, [&](Record& r) {
        r.setText(dbo_dev::CodeType, "DSL");
        r.setText(dbo_dev::Password, "old-device-pw");
        r.setText(dbo_dev::PPP_Password, "old-ppp-pw");
    });
    DeviceForm* form =
        openForm(DeviceForm::Kind::Device, {"Modems", "DSL", "DVC", 0}, RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    type(qobject_cast<QLineEdit*>(form->control(dbo_dev::ISP)), "Provider");
    type(qobject_cast<QLineEdit*>(form->control(dbo_dev::PPP_Password)), "new-ppp-pw");
    type(qobject_cast<QLineEdit*>(form->control(dbo_dev::LAN_Password)), "new-lan-pw");
    // Another station changes the row meanwhile: OK writes nothing and the
    // form stays open with the user's entries in its history.
    stored(FileId::Devices, id); // read on this thread, to be changed here
    // Changed after the form has read the row and before OK, so the form finds the row different
    // from what it read and refuses to save over it.
    file(FileId::Devices).buffer().setText(dbo_dev::Description, "changed elsewhere");
    ASSERT_TRUE(file(FileId::Devices).update());
    click(button(form->window(), "OK"));
    ASSERT_TRUE(waitFor([&] { return boxes.titles().contains("Record Was Not Updated"); }));
    const Record& history = form->history();
    // Shows that the entries did reach the history. Without this check the empty passwords below
    // could just mean that nothing had been kept.
    EXPECT_EQ(history.text(dbo_dev::ISP), "Provider");
    for (FieldRef p : {dbo_dev::Password, dbo_dev::PPP_Password, dbo_dev::LAN_Password})
        EXPECT_TRUE(history.text(p).isEmpty()) << history.layout().field(p).name.toStdString();
}

TEST_F(Devices, ALongSubTypeIsStoredCutAndKeptWhenTheFormIsSavedAgain)
{
    grant(true);
    // The description has 30 characters and the device's type field keeps the first 20, "Wide
    // colour flat pan". The form must therefore match a stored value against the cut form of each
    // choice, or saving again would lose the sub-type.
    addCode("TYP", "WD", "Wide colour flat panel display");
    const qint64 id = add(FileId::Devices, [&](Record& r) { r.setText(dbo_dev::CodeType, "CRT"); });
    const DeviceType monitors{"Monitors", "CRT", "DVC", 0};
    DeviceForm* form = openForm(DeviceForm::Kind::Device, monitors, RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    auto* types = qobject_cast<QComboBox*>(form->control(dbo_dev::Type));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(0);
    // setCurrentIndex does not send activated, which Qt emits only for a user's pick, so the test
    // sends it to stand for the pick.
    emit types->activated(0);
    click(button(form->window(), "OK"));
    ASSERT_TRUE(waitFor([&] { return result == "1"; }));
    EXPECT_EQ(stored(FileId::Devices, id).text(dbo_dev::Type), "Wide colour flat pan");

    form = openForm(DeviceForm::Kind::Device, monitors, RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    types = qobject_cast<QComboBox*>(form->control(dbo_dev::Type));
    EXPECT_EQ(types->currentIndex(), 0) << "the cut value still names its choice";
    type(qobject_cast<QLineEdit*>(form->control(dbo_dev::Description)), "Changed");
    click(button(form->window(), "OK"));
    ASSERT_TRUE(waitFor([&] { return result == "1"; }));
    EXPECT_EQ(stored(FileId::Devices, id).text(dbo_dev::Type), "Wide colour flat pan");
}

TEST_F(Devices, TheMaintenanceViewAndBackAndTheStoredPicture)
{
    grant(true);
    const qint64 id = monitorWithPicture();
    DeviceForm* form = openForm(DeviceForm::Kind::Device, {"Monitors", "CRT", "DVC", 0},
                                RecordRequest::Change, id);
    ASSERT_NE(form, nullptr);
    // Waits, since the picture may appear only after the window itself is up.
    ASSERT_TRUE(waitFor([&] { return !form->image().image().isNull(); }));
    EXPECT_EQ(form->image().image().size(), QSize(64, 48));
    EXPECT_FALSE(form->showingMaintenance());
    click(form->maintenanceButton());
    EXPECT_TRUE(form->showingMaintenance());
    EXPECT_FALSE(form->maintenanceButton()->isVisible());
    click(form->deviceInformationButton());
    EXPECT_FALSE(form->showingMaintenance());
    EXPECT_TRUE(form->control(dbo_dev::Size)->isVisible());
    click(button(form->window(), "Cancel"));
    ASSERT_TRUE(waitFor([&] { return result == "2"; }));
}

// A list hands its row on without the picture, which the form reads
// whole before it opens; a read that another station's commit holds up
// waits for it, the event loop running, and the form then shows the
// picture, without a message. Held beyond the wait, the read is said once
// and the form opens without the picture.
TEST_F(Devices, APictureReadHeldUpByAnotherStationsCommitIsShownOnceItLetsGo)
{
    grant(true);
    const qint64 id = monitorWithPicture();
    const DeviceType monitors{"Monitors", "CRT", "DVC", 0};
    for (const bool beyondTheWait : {false, true}) {
        SCOPED_TRACE(beyondTheWait ? "held beyond the wait" : "let go in time");
        boxes.clear();
        startForm(DeviceForm::Kind::Device, monitors, RecordRequest::Change, id, true);
        // The pointer is tested first because the form's coroutine creates the station only once
        // it has fetched the row. From here on the file is held until letGo.
        ASSERT_TRUE(waitFor([&] { return other && other->holds(); }));
        EXPECT_TRUE(WindowDriver::letTurn());
        DeviceForm* form = nullptr;
        if (beyondTheWait) {
            EXPECT_TRUE(waitFor([&] { return !boxes.titles().isEmpty(); }));
            form = shownForm(monitors);
            ASSERT_NE(form, nullptr);
            WindowDriver::settle();
            EXPECT_TRUE(form->image().image().isNull());
            EXPECT_EQ(boxes.titles(), QStringList{"Record Retrieval Error"});
            other->letGo();
        } else {
            EXPECT_TRUE(WindowDriver::windows(monitors.description).isEmpty())
                << "opened before the row was read";
            other->letGo();
            form = shownForm(monitors);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(waitFor([&] { return !form->image().image().isNull(); }))
                << "the form shows the stored picture";
            EXPECT_TRUE(boxes.titles().isEmpty()) << boxes.titles().join(", ").toStdString();
        }
        click(button(form->window(), "Cancel"));
        ASSERT_TRUE(waitFor([&] { return result == "2"; }));
        // Dropped so that the wait at the start of the next round can be met only by the new
        // station.
        other.reset();
    }
}

// Called without a request (the computer forms' view buttons), the form
// shows the attached device, or none, and writes nothing: its OK closes it
// without asking whether to drop what it never keeps, typed into or not.
TEST_F(Devices, TheAttachedDeviceFormShowsTheDeviceAndOkClosesItWritingNothing)
{
    const qint64 id = add(FileId::Devices, [&](Record& r) {
        r.setText(dbo_dev::CodeType, "KYB");
        r.setText(dbo_dev::Description, "Keys");
    });
    struct Case
    {
        const char* name;
        qint64 shown; // the device in the buffer, 0 for none attached
        QString typed;
    };
    for (const Case& c : {Case{"a keyboard, typed into", id, "Other"}, Case{"a keyboard", id, {}},
                          Case{"no monitor", 0, {}}}) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        DeviceForm* form = openForm(DeviceForm::Kind::Attached,
                                    c.shown ? DeviceType{"Keyboards", "KYB", "DVC", 0}
                                            : DeviceType{"Monitors", "CRT", "DVC", 0},
                                    RecordRequest::None, c.shown);
        ASSERT_NE(form, nullptr);
        auto* description = qobject_cast<QLineEdit*>(form->control(dbo_dev::Description));
        EXPECT_EQ(description->text(), c.shown ? "Keys" : "");
        EXPECT_FALSE(description->isReadOnly());
        if (!c.typed.isEmpty())
            type(description, c.typed);
        click(button(form->window(), "OK"));
        ASSERT_TRUE(waitFor([&] { return result != "none"; }));
        EXPECT_TRUE(boxes.titles().isEmpty()) << "OK asks nothing";
        EXPECT_EQ(result, "2");
        // The attached form hands back the id it was given, 0 when there was none, so a caller can
        // store the returned value as it is.
        EXPECT_EQ(returnedId, c.shown);
    }
    EXPECT_EQ(stored(FileId::Devices, id).text(dbo_dev::Description), "Keys");
}

TEST_F(Devices, TheSelectListOffersOneTypeAndLeavesTheChoiceInTheBuffer)
{
    // Both mice have key 0 for their code, so the list can only tell them from the keyboard by the
    // type text. Mouse B also belongs to a computer and must still be offered.
    const qint64 mouse = device(0, "MCE", "Mouse A", "1.00");
    device(0, "KYB", "Keyboard", "1.00");
    const qint64 attached = add(FileId::Devices, [](Record& r) {
        r.setText(dbo_dev::CodeType, "MCE");
        r.setText(dbo_dev::Description, "Mouse B");
        EXPECT_TRUE(r.setNumber(dbo_dev::ComputerID, 9));
    });
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose);
        result = "none";
        qint64 inBuffer = -1;
        // This coroutine captures the round's locals by reference, so the round may not end before
        // it has. No co_await stands between setting `result` and reading the buffer, so both are
        // done in one step once the list returns.
        start([&](ProgramThread& t) -> QCoro::Task<> {
            Record& r = ThreadDictionary::of(t).buffer(FileId::Devices);
            // Puts the attached device's number into the caller's buffer before the call. The list
            // opens on that row, and after Escape the same number must still be there.
            r.setNumber(dbo_dev::DeviceID, attached).ignore();
            ProgramThread::Procedure list = [this](ProgramThread& th) {
                return SelectDevices(th, globals, QStringLiteral("MCE"));
            };
            const quint8 got = co_await t.call(RecordRequest::Select, std::move(list));
            result = QString::number(got);
            inBuffer = ThreadDictionary::of(t).buffer(FileId::Devices).number(dbo_dev::DeviceID);
        });
        QWidget* w = WindowDriver::window("Devices");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(table(w)->model()->rowCount(), 2) << "mice only, attached ones too";
        EXPECT_EQ(cell(w, currentRow(w), 1), "Mouse B") << "the caller's device highlighted";
        // Select and Close are its only actions, and all it shows beside the
        // list and its one tab.
        for (const char* name : {"Select", "Close", "Help"})
            EXPECT_TRUE(button(w, name)->isVisible()) << name;
        for (const char* name : {"Insert", "Change", "Delete"})
            EXPECT_FALSE(button(w, name)->isVisible()) << name;
        // Without the three buttons it still opens wide enough for its
        // first columns.
        for (int c = 0; c < table(w)->model()->columnCount(); ++c)
            if (table(w)->model()->headerData(c, Qt::Horizontal).toString() == "Type") {
                const QRect shown = table(w)->visualRect(table(w)->model()->index(0, c));
                EXPECT_TRUE(table(w)->viewport()->rect().contains(shown));
            }
        auto* select = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w));
        ASSERT_NE(select, nullptr);
        ASSERT_EQ(select->tabs()->count(), 1);
        EXPECT_EQ(select->tabs()->tabText(0), "&1) KeyDeviceID");
        QStringList items;
        {
            // Gone before the list is: it is a child of the list.
            const std::unique_ptr<QMenu> popup(select->popupMenu());
            for (const QAction* a : popup->actions())
                items << a->text();
        }
        EXPECT_EQ(items.join(u','), "&Select");
        if (choose) {
            // Row 0 is Mouse A while the list opened on Mouse B, so the buffer must change from
            // `attached` to `mouse`. Selecting the row already highlighted would prove nothing.
            table(w)->selectRow(0);
            click(button(w, "Select"));
        } else {
            key(table(w), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitFor([&] { return result != "none"; }));
        EXPECT_EQ(result, choose ? "1" : "2");
        EXPECT_EQ(inBuffer, choose ? mouse : attached);
    }
}

} // namespace
