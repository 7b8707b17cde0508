/*
 * Runs the computer form in two kinds, one for editing a computer from a register and one for
 * showing a staff member's computer. computerForm() describes fields, look-ups, right and priming
 * for RegisterForm, and build() adds what the description does not cover: header, staff names,
 * device buttons, picture and page buttons. openFilesAsync() opens the extra files, InitFiles()
 * reads the staff member once the record is settled, and Init() fills the finished window, so
 * these steps depend on their order. The button handlers are coroutines that first check that the
 * form is idle and may change the record.
 */
#include "registers/equipment/UpdateComputerForm.h"

#include "data/ThreadDictionary.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/IconMap.h"
#include "registers/common/WholeRow.h"
#include "registers/equipment/ComputerWindows.h"
#include "registers/equipment/DeviceForm.h"
#include "registers/equipment/DevicesBrowse.h"
#include "registers/equipment/MaintenanceList.h"
#include "ui/BlobImage.h"
#include "ui/PictureButton.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The groups' object names: build() adds the form's own rows to them.
constexpr QLatin1String GeneralGroup("GeneralInformation");
constexpr QLatin1String AdvancedGroup("AdvancedInformation");

// A plain entry field. Without a picture argument it takes up to 20 characters of text, so longer
// fields such as the product key pass their own.
FieldSpec entry(const char* prompt, FieldRef field, const char* picture = "@s20")
{
    return {QString::fromUtf8(prompt), field, QString::fromUtf8(picture)};
}

// A check box over a text field: the record stores the words "Yes" and "No", not a number.
FieldSpec yesNo(const char* prompt, FieldRef field)
{
    FieldSpec f{QString::fromUtf8(prompt), field, QStringLiteral("@s6"), FieldSpec::Kind::CheckBox};
    f.checkedText = QStringLiteral("Yes");
    f.uncheckedText = QStringLiteral("No");
    f.box = QStringLiteral("(Yes / No)");
    return f;
}

// An entry field with a calendar button, whose caption the caller chooses: "..." for the purchase
// date, "Calendar" for the next maintenance.
FieldSpec date(const char* prompt, FieldRef field, const char* picture, const char* button)
{
    FieldSpec f{QString::fromUtf8(prompt), field, QString::fromUtf8(picture)};
    f.calendar = true;
    f.buttonText = QString::fromUtf8(button);
    return f;
}

// A drop list of the Code rows of one category, in the order the file holds
// them; the chosen description (cut to the field) and the `copy` fields go
// into the computer. The category is a bound filter value.
FieldSpec codes(const char* prompt, FieldRef field, const char* category,
                std::vector<std::pair<FieldRef, FieldRef>> copy = {})
{
    FieldSpec f{QString::fromUtf8(prompt), field, QStringLiteral("@s35"),
                FieldSpec::Kind::DropList};
    // Each copy pair names the Code field first and the computer's field second. With category
    // "OS", a choice puts the Description into Operating_System, the CodeID into CodeID_OS and the
    // CodeType into CodeType_OS.
    f.choices =
        ChoicesSpec{FileId::Code, std::nullopt, dbo_cod::Description,
                    Filter::equal(dbo_cod::Code, QString::fromLatin1(category)), std::move(copy)};
    return f;
}

// The attach buttons' select list: the devices of one type.
RegisterProcedure deviceList(const QString& type)
{
    // The type is captured by value, because the procedure runs long after the argument is gone.
    return [type](ProgramThread& t, const Globals& g) { return SelectDevices(t, g, type); };
}

LookupSpec attachLookup(FieldRef field, const QString& type)
{
    // The same pair is given in both directions, source first: the computer's field to DeviceID on
    // the way into the list, and DeviceID back to the field for the chosen device.
    return {FileId::Devices,
            deviceList(type),
            {{field, dbo_dev::DeviceID}},
            {{dbo_dev::DeviceID, field}}};
}

// Builds the description for both kinds, which differ here only in the procedure name and the
// owner of the maintenance list. The right's rule keeps a reference to `computer`, so that record
// must live as long as the form. The order of the look-ups is fixed by attach(), which calls them
// by number.
FormSpec computerForm(UpdateComputerForm::Kind kind, const QString& description,
                      const QString& code, qint32 classId, const Record& computer)
{
    using namespace dbo_comps;
    const bool viewing = kind == UpdateComputerForm::Kind::Viewing;
    // The id and the maintenance total are shown but cannot be typed over.
    FieldSpec id = entry("Computer ID:", ComputerID, "@n04");
    id.readOnly = true;
    id.history = false;
    FieldSpec total = entry("Total Maintenance:", TotalMaintenance, "@N$-10.2");
    total.readOnly = true;
    return {
        .procedure = viewing ? QStringLiteral("ViewingComputer") : QStringLiteral("UpdateComputer"),
        .title = QStringLiteral("Computers Information"),
        .file = FileId::Computers,
        .tabs =
            {{QStringLiteral("&1) General"),
              {},
              {{QStringLiteral("General Information"),
                {id, entry("PC ID", Comp_ID), entry("Description:", Description),
                 codes("Status:", dbo_comps::Status, "STS"), codes("Model:", Model, "MDL"),
                 entry("Teg number:", Teg_Number),
                 codes("Operating System:", Operating_System, "OS",
                       {{dbo_cod::CodeID, CodeID_OS}, {dbo_cod::CodeType, CodeType_OS}}),
                 date("Purchase Date:", Purchase_Date, "@D02", "..."),
                 entry("Cost:", Cost, "@N$-10.2"), entry("Owned Via:", Owned_Via),
                 yesNo("Dvd Drive:", DVD_Drive), yesNo("Floppy Drive:", Floppy_Drive),
                 yesNo("Cd Drive:", CD_Drive)},
                GeneralGroup},
               {QStringLiteral("Advanced Information"),
                {codes("Service pack:", Service_Pack, "SPC",
                       {{dbo_cod::CodeType, CodeType_SP}, {dbo_cod::CodeID, CodeID_SP}}),
                 entry("Product key:", Product_Key, "@s40"), entry("Computer Name:", Computer_Name),
                 entry("IP Address:", IP_Address, "@s200"), entry("Subnet Mask:", Subnet_Mask),
                 entry("Default Gateway:", Default_Gateway), entry("DHCP:", DHCP),
                 entry("DNS:", DNS), entry("WINS:", WINS), entry("Mac Address:", MAC_Address),
                 yesNo("Static ip:", Static_IP), yesNo("Dynamic ip", Dinamic_IP),
                 codes("CPU Model:", CPU_Model, "CPU"), entry("CPU Speed:", CPU_Speed),
                 entry("Total Memory:", Total_Memory), entry("Hard Drive Size:", Total_Hard_Drive),
                 entry("Network Card:", Network_Card)},
                AdvancedGroup}}},
             {QStringLiteral("Tab 2"),
              {total,
               date("Next Schedule Maintenance:", NextScheduleMaintenance, "@d06", "Calendar")}}},
        .lookups = {attachLookup(Mouse_ID, QStringLiteral("MCE")),
                    attachLookup(MonitorID, QStringLiteral("CRT")),
                    attachLookup(KeyBoardID, QStringLiteral("KYB"))},
        .lists = {MaintenanceList(
            viewing ? MaintenanceOwner::ComputerView : MaintenanceOwner::Computer, 1)},
        // The right of the class of the computer shown; a new one takes the browse's.
        .right = {.rule =
                      [&computer, classId](const Record& levels) {
                          // The class is read when the rule is asked, not when the form is
                          // constructed, so it belongs to the record present by then. A computer
                          // stored with class 7 is judged by 7 even when it was opened from the
                          // browse of class 12; a new one still holds 0 and is judged by 12.
                          const qint64 shown = computer.number(CodeID);
                          return computersGranted(levels, shown != 0 ? shown : classId);
                      }},
        .tabsHidden = true,
        .resize = ResizeStrategy::ListsAndEntries,
        .prime =
            [description, code, classId](RegisterForm& form) {
                // A new computer takes its class id, code and description from the caller, since
                // none of the three is an entry on the form.
                Record& r = form.record();
                r.setNumber(CodeID, classId).ignore(); // a LONG takes any class id
                r.setText(CodeType, code);
                r.setText(Comp_Type_Description, description);
                // A new computer's check boxes store exactly "Yes" or "No".
                for (FieldRef box : {FieldRef(DVD_Drive), FieldRef(Floppy_Drive),
                                     FieldRef(CD_Drive), FieldRef(Static_IP), FieldRef(Dinamic_IP)})
                    r.setText(box, QStringLiteral("No"));
            },
    };
}

} // namespace

// The texts are cut before the description captures them: a class description of 40 characters
// primes the first 35, and a code is cut to 20. The record handed over is the thread's own
// Computers buffer, which the right's rule goes on reading.
UpdateComputerForm::UpdateComputerForm(ProgramThread& thread, const Globals& globals, Kind kind,
                                       QString header, QString classDescription, QString classCode,
                                       qint32 classId)
    : RegisterForm(thread, globals,
                   computerForm(kind, classDescription.left(35), classCode.left(20), classId,
                                ThreadDictionary::of(thread).buffer(FileId::Computers))),
      m_kind(kind), m_headerText(header.left(35))
{
}

QString UpdateComputerForm::captionSuffix(RecordRequest request, const Record& c)
{
    using namespace dbo_comps;
    switch (request) {
    case RecordRequest::Insert:
        return QStringLiteral("  (New)");
    case RecordRequest::Change:
    case RecordRequest::Delete:
        // The four-argument arg() replaces all places in one pass, so a "%1" inside a description
        // stays as text. Empty fields keep their separators: four empty texts give "  (  )".
        return QStringLiteral("  (%1 %2 %3%4)")
            .arg(c.text(Description), c.text(Model), c.text(CPU_Model), c.text(CPU_Speed));
    // A view, like a call without a request, leaves the title as it is.
    default:
        return {};
    }
}

// Creates a button and records it in m_buttons, which button() searches and Init() walks to
// disable the buttons for a view. A button made without this helper would stay active there. The
// window owns the buttons; the vector only points to them.
QPushButton* UpdateComputerForm::makeButton(const char* name, const QString& text, const char* icon)
{
    auto* b = new QPushButton(text, window());
    b->setObjectName(QLatin1String(name));
    // In a dialog an auto-default button could take the Enter key while it has the focus.
    b->setAutoDefault(false);
    if (icon)
        b->setIcon(IconMap::icon(QString::fromLatin1(icon)));
    m_buttons.push_back(b);
    return b;
}

// Compares object names, not captions, so "AttachPicture" is found in both kinds although the
// captions differ. An unknown name gives null.
QPushButton* UpdateComputerForm::button(const QString& name) const
{
    for (QPushButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void UpdateComputerForm::build()
{
    // The groups, tabs and controls used below exist only after the base has built them.
    RegisterForm::build();
    const bool viewing = m_kind == Kind::Viewing;
    m_header = new QLineEdit(m_headerText, window());
    m_header->setReadOnly(true);
    // The cast is unchecked and relies on the base giving the window a QVBoxLayout. Position 0
    // puts the header above everything else.
    static_cast<QVBoxLayout*>(window()->layout())->insertWidget(0, m_header);

    // The group is found by the object name set in computerForm(), and the result is used without
    // a null test. The names there and here must stay the same.
    auto* general = qobject_cast<QFormLayout*>(group(GeneralGroup)->layout());
    auto* staff = new QWidget(window());
    auto* names = new QHBoxLayout(staff);
    names->setContentsMargins(0, 0, 0, 0);
    m_firstName = new QLineEdit(staff);
    m_lastName = new QLineEdit(staff);
    // Typed in the view form that may change the computer, stored nowhere;
    // read-only wherever the form only shows it.
    const bool typedIn = viewing && Request() != RecordRequest::View;
    for (QLineEdit* e : {m_firstName, m_lastName}) {
        e->setMaxLength(20);
        e->setReadOnly(!typedIn);
        names->addWidget(e);
    }
    general->addRow(QStringLiteral("Staff:"), staff);

    auto* devices = new QWidget(window());
    auto* grid = new QGridLayout(devices);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both forms name what their attach buttons attach ("..." said nothing);
    // the view form captions its picture button otherwise; the names stay.
    QPushButton* attachMouse = makeButton("AttachMouse", QStringLiteral("Attach Mouse"));
    QPushButton* viewMouse = makeButton("ViewMouse", QStringLiteral("View Mouse Information"));
    QPushButton* attachMonitor = makeButton("AttachMonitor", QStringLiteral("Attach Monitor"));
    QPushButton* viewMonitor =
        makeButton("ViewMonitor", QStringLiteral("View Monitor Information"));
    QPushButton* attachKeyboard = makeButton("AttachKeyboard", QStringLiteral("Attach Keyboard"));
    QPushButton* viewKeyboard =
        makeButton("ViewKeyboard", QStringLiteral("View Keyboard Information"));
    QPushButton* picture = makeButton("AttachPicture", viewing ? QStringLiteral("Picture")
                                                               : QStringLiteral("Attach Picture"));
    grid->addWidget(attachMouse, 0, 0);
    grid->addWidget(viewMouse, 0, 1);
    grid->addWidget(attachMonitor, 1, 0);
    grid->addWidget(viewMonitor, 1, 1);
    grid->addWidget(attachKeyboard, 2, 0);
    grid->addWidget(viewKeyboard, 2, 1);
    grid->addWidget(picture, 3, 0);
    m_picture = new QLabel(devices);
    m_picture->setObjectName(QStringLiteral("IMAGEEX"));
    m_picture->setFixedSize(160, 120);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture fills column 2 beside all four button rows, 0 to 3.
    grid->addWidget(m_picture, 0, 2, 4, 1);
    general->addRow(devices);

    using namespace dbo_comps;
    // The handlers drop the returned task. A QCoro task starts at once and runs on without its
    // handle, so the slot returns while the select list is still open. The type string passed here
    // is gone by then.
    connect(attachMouse, &QPushButton::clicked, this,
            [this] { attach(QStringLiteral("MCE"), Mouse_ID); });
    connect(attachMonitor, &QPushButton::clicked, this,
            [this] { attach(QStringLiteral("CRT"), MonitorID); });
    connect(attachKeyboard, &QPushButton::clicked, this,
            [this] { attach(QStringLiteral("KYB"), KeyBoardID); });
    connect(viewMouse, &QPushButton::clicked, this,
            [this] { viewDevice(QStringLiteral("MCE"), Mouse_ID, true); });
    // Only the monitor passes false: with no monitor attached, the device form still opens, with
    // device id 0. The mouse and keyboard buttons offer the select list instead.
    connect(viewMonitor, &QPushButton::clicked, this,
            [this] { viewDevice(QStringLiteral("CRT"), MonitorID, false); });
    connect(viewKeyboard, &QPushButton::clicked, this,
            [this] { viewDevice(QStringLiteral("KYB"), KeyBoardID, true); });
    // The two dates are entered on silver, as their calendar buttons suggest.
    for (FieldRef date :
         {FieldRef(dbo_comps::Purchase_Date), FieldRef(dbo_comps::NextScheduleMaintenance)})
        if (QWidget* entry = control(date)) {
            // The palette is copied and only its base colour replaced, so the entry's other
            // colours stay. A date without a control is passed over.
            QPalette palette = entry->palette();
            palette.setColor(QPalette::Base, readOnlyColour());
            entry->setPalette(palette);
        }
    // The image needs its label before Init() asks it to display the stored picture.
    m_image = new BlobImage(this);
    m_image->setControl(m_picture);
    connect(picture, &QPushButton::clicked, this, [this] { attachPicture(); });

    auto* advanced = qobject_cast<QFormLayout*>(group(AdvancedGroup)->layout());
    QPushButton* toMaintenance =
        makeButton("ToMaintenance", QStringLiteral("Computer Maintenance"), "Project.ico");
    advanced->addRow(toMaintenance);
    QPushButton* toInformation =
        makeButton("ToInformation", QStringLiteral("Computer Information"), "MESSAGE.ICO");
    // Page 1 is the one titled "Tab 2", and its layout is cast unchecked to a QVBoxLayout. With
    // the tabs hidden, this button leads back to page 0.
    static_cast<QVBoxLayout*>(tabs()->widget(1)->layout())->addWidget(toInformation);
    connect(toMaintenance, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(toInformation, &QPushButton::clicked, this, [this] { showPage(0); });
}

void UpdateComputerForm::showPage(int page)
{
    // The page stays put while the form waits for another procedure or is closing.
    if (!isWaiting() && !isEnding())
        tabs()->setCurrentIndex(page);
}

// Opens what the form needs beyond its own file, then lets the base open the rest. The request is
// settled first, so that the base already works with Change. The first failure ends the opening
// with false, and the members filled on the way tell closeFiles() what to close.
QCoro::Task<bool> UpdateComputerForm::openFilesAsync()
{
    // Called without a request, the view form changes what it shows, or
    // only shows it without the right.
    if (m_kind == Kind::Viewing)
        takeRequest(RecordRequest::Change);
    // A list hands the computer over without its picture; the form shows it.
    QCoro::Task<> whole = ReadWholeRow(file(), thread().errors(), dbo_comps::Picture);
    co_await std::move(whole);
    FileManager& staff = ThreadDictionary::of(thread()).file(FileId::Staff);
    const Status opened = co_await staff.openNowAsync();
    // Set before the result is tested, so that closeFiles() also closes Staff after a failed open.
    m_staffOpen = true;
    if (!opened)
        co_return false;
    for (FileId id : {FileId::Code, FileId::Devices}) {
        // Code and Devices are opened through their relation managers, Staff through its file
        // manager alone. closeFiles() has to close each by the same way.
        const Status used = co_await ThreadDictionary::of(thread()).relations(id).openAsync();
        m_opened.push_back(id); // counted also when it failed
        if (!used)
            co_return false;
    }
    co_return co_await RegisterForm::openFilesAsync();
}

// Closes the form's own files first and the extra ones after them, the reverse of the opening.
// Clearing the flag and the vector keeps a repeated call from closing the extra files twice.
void UpdateComputerForm::closeFiles()
{
    RegisterForm::closeFiles();
    if (m_staffOpen) {
        ThreadDictionary& dictionary = ThreadDictionary::of(thread());
        dictionary.file(FileId::Staff).close();
        m_staffOpen = false;
    }
    for (FileId id : m_opened)
        ThreadDictionary::of(thread()).relations(id).close();
    m_opened.clear();
}

QCoro::Task<bool> UpdateComputerForm::InitFiles()
{
    // The base has to go first, because readStaff() searches by the ComputerID of the record it
    // prepares. A failed staff look-up does not stop the form; only the base's failure does.
    const bool opened = co_await RegisterForm::InitFiles();
    if (!opened)
        co_return false;
    // After the record is primed or taken: the member of the computer shown.
    QCoro::Task<> reading = readStaff();
    co_await std::move(reading);
    co_return true;
}

int UpdateComputerForm::Init()
{
    // A result other than 0 is passed on before any widget is touched. The lines after it use
    // widgets made in build(), so the base must have built the window by then.
    const int result = RegisterForm::Init();
    if (result != 0)
        return result;
    // The request is asked for again here because the base may have turned a change into a view
    // for want of the right. m_buttons also holds the two page buttons, so these are disabled too.
    if (Request() == RecordRequest::View) {
        // A view changes nothing: no list, button or calendar acts.
        for (QPushButton* b : m_buttons)
            b->setEnabled(false);
        for (FieldRef date :
             {FieldRef(dbo_comps::Purchase_Date), FieldRef(dbo_comps::NextScheduleMaintenance)})
            if (QPushButton* c = calendarButton(date))
                c->setEnabled(false);
    }
    // The suffix follows the request as it now stands: an insert gives "Computers Information
    // (New)", a view the bare title.
    window()->setWindowTitle(title() + captionSuffix(Request(), record()));
    showStaff();
    // The stored picture, decoded off the event loop and shown when ready.
    m_image->Display(record(), dbo_comps::Picture);
    return 0;
}

QCoro::Task<> UpdateComputerForm::attachPicture()
{
    // The coroutine can be started from outside the button too, so it makes its own test instead
    // of relying on the disabled button.
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    takeAll(record(), false);
    // The picture is stored with the record when OK saves it; a file that is
    // no picture leaves the record and the picture shown as they were.
    QCoro::Task<bool> choosing =
        ChoosePicture(window(), thread().errors(), record(), dbo_comps::Picture, *m_image);
    co_await std::move(choosing);
}

// Finds the first staff member holding this computer and keeps the two names as strings for
// showStaff(). The names are replaced at each call, with blanks when nobody is found.
QCoro::Task<> UpdateComputerForm::readStaff()
{
    // Read into a record of its own: the thread's Staff buffer may be a
    // staff form's unsaved record.
    FileManager& staff = ThreadDictionary::of(thread()).file(FileId::Staff);
    Record member(staff.layout());
    const qint64 id = record().number(dbo_comps::ComputerID);
    // A computer not yet stored has id 0. Searching for 0 would find staff members with no
    // computer, so the query is left out and the names stay blank.
    if (id != 0) {
        ViewQuery q;
        q.key = dbo_sta::KeyComputerID;
        q.filter = Filter::equal(dbo_sta::ComputerID, id);
        q.limit = 1;
        Record row(staff.layout());
        // Each row read lands in `row`; the first is copied to `member` and false ends the
        // reading. When several members hold the computer, the first in KeyComputerID order is
        // shown. Both records are captured by reference and live in this coroutine's frame until
        // the read has finished.
        std::function<bool()> first = [&] {
            member = row;
            return false;
        };
        QCoro::Task<Status> read = staff.selectAsync(q, row, std::move(first));
        const Status s = co_await std::move(read);
        s.ignore(); // a failed look-up, a lock beyond the wait too, shows blanks
    }
    m_staffFirstName = member.text(dbo_sta::FirstName);
    m_staffLastName = member.text(dbo_sta::LastName);
}

// Kept apart from the reading because the entries do not exist yet when InitFiles() runs.
void UpdateComputerForm::showStaff()
{
    m_firstName->setText(m_staffFirstName);
    m_lastName->setText(m_staffLastName);
}

// `type` is a reference to the caller's string, which may be gone once this coroutine is
// suspended. It is therefore copied into m_deviceType before the first co_await and must not be
// read after it.
QCoro::Task<> UpdateComputerForm::attach(const QString& type, FieldRef field)
{
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    m_deviceType = type;
    // The number is the place in computerForm()'s look-ups, counted from 1: mouse 1, monitor 2,
    // keyboard 3. Any other field would count as the keyboard, and reordering the look-ups would
    // attach a device to the wrong field.
    const int number = field == FieldRef(dbo_comps::Mouse_ID)    ? 1
                       : field == FieldRef(dbo_comps::MonitorID) ? 2
                                                                 : 3;
    co_await Run(number);
}

// Shows the attached device in three steps: read its type and row, open the device form on them,
// return the focus. As in attach(), `type` is used only before the first suspension; after that
// the copy inside `shown` serves.
QCoro::Task<> UpdateComputerForm::viewDevice(const QString& type, FieldRef field, bool askWhenNone)
{
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    // An id of 0 means that nothing is attached. attach() then takes over completely, and the
    // device chosen there is not opened for viewing.
    if (askWhenNone && record().number(field) == 0) {
        co_await attach(type, field);
        co_return;
    }
    m_deviceType = type;
    const qint32 deviceId = qint32(record().number(field));
    // The form takes no input while another station's commit holds a read up.
    QCoro::Task<DeviceType> reading = readDevice(type, deviceId);
    const DeviceType shown = co_await holding(std::move(reading));
    // The form may have been closed while the read was waiting, and then no further window may
    // open from it.
    if (isEnding())
        co_return;
    const Globals& g = globals();
    // The lambda is itself a coroutine, so its captures live in the closure and not in the
    // coroutine's frame. The closure must stay alive until the device form has closed. Type and id
    // are captured by value, the globals by reference.
    ProgramThread::Procedure form = [shown, deviceId, &g](ProgramThread& t) -> QCoro::Task<> {
        QCoro::Task<qint32> viewing = General_Devices(t, g, shown, deviceId);
        co_await std::move(viewing); // its result is not used
    };
    // Suspends until the device form is closed, so the focus returns to this form only afterwards.
    co_await call(RecordRequest::None, std::move(form));
    focusFirstField();
}

QCoro::Task<DeviceType> UpdateComputerForm::readDevice(QString type, qint32 deviceId)
{
    // Neither result is tested (a lock that outlasts the wait neither): the
    // attached-device form is opened all the same, on what the buffers hold.
    ThreadDictionary& dictionary = ThreadDictionary::of(thread());
    FileManager& code = dictionary.file(FileId::Code);
    // Both parts of the key are set before the fetch. For a mouse this looks up the row with Code
    // "DVC" and CodeType "MCE", whose description and id go to the device form.
    code.buffer().setText(dbo_cod::Code, QStringLiteral("DVC"));
    code.buffer().setText(dbo_cod::CodeType, type);
    QCoro::Task<Status> readType = code.fetchAsync(dbo_cod::KeyCode_Type);
    const Status typeRead = co_await std::move(readType);
    typeRead.ignore(); // a type not found gives the form no title of its own
    // The type comes from the argument, not from the buffer, so it is right even when the row was
    // not found.
    DeviceType shown{code.buffer().text(dbo_cod::Description), type, QStringLiteral("DVC"),
                     code.buffer().number(dbo_cod::CodeID)};
    FileManager& devices = dictionary.file(FileId::Devices);
    // Cleared so that a device read earlier is not shown for this computer when the id is 0 or not
    // found.
    devices.buffer().clear();
    // With id 0 there is nothing to fetch, and the cleared buffer stands for no device.
    if (devices.buffer().setNumber(dbo_dev::DeviceID, deviceId) && deviceId != 0) {
        QCoro::Task<Status> readAttached = devices.fetchAsync(dbo_dev::KeyDeviceID);
        const Status attachedRead = co_await std::move(readAttached);
        attachedRead.ignore(); // a device not found is shown as none
    }
    co_return shown;
}

// The class description serves twice, as the header line and as the description a new computer is
// primed with. The texts are taken by value, so they remain valid in the coroutine's frame.
QCoro::Task<> UpdateComputer(ProgramThread& thread, const Globals& globals,
                             QString classDescription, QString classCode, qint32 classId)
{
    UpdateComputerForm form(thread, globals, UpdateComputerForm::Kind::Form, classDescription,
                            classDescription, classCode, classId);
    // The form is a local of this coroutine and is destroyed only after Run() has finished, so the
    // handlers that hold its `this` pointer can use it until then.
    co_await form.Run();
}

// Unlike UpdateComputer, the caller supplies the header separately from the class description. The
// class id counts for the right only when the computer shown has no class of its own.
QCoro::Task<> ViewingComputer(ProgramThread& thread, const Globals& globals, QString header,
                              QString classDescription, qint32 classId)
{
    UpdateComputerForm form(thread, globals, UpdateComputerForm::Kind::Viewing, header,
                            classDescription, QString(), classId);
    co_await form.Run();
}
