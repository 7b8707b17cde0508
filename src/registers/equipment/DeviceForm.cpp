/*
 * Builds one form that serves every device type. The type's code picks the extra fields, the list
 * of sub-types and its prompt, while the kind decides whether there is a maintenance page and a
 * rights flag. specOf turns these choices into a FormSpec for the base form, build adds the
 * widgets a spec does not describe, and Init sets the titles, the state for viewing and the first
 * page. openFilesAsync reads the row whole for the picture Init displays. The tab bar is hidden,
 * so the form's buttons change pages through showMaintenance.
 */
#include "registers/equipment/DeviceForm.h"

#include "data/ThreadDictionary.h"
#include "platform/windows/IconMap.h"
#include "registers/common/InPlaceList.h"
#include "registers/common/WholeRow.h"
#include "registers/equipment/MaintenanceList.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The whole code must match, in upper or lower case; nothing is trimmed, so "DSL " with a space is
// not "DSL".
bool isOneOf(const QString& code, std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A drop list of the Code rows of one category, showing their description.
ChoicesSpec codesOf(const QString& category)
{
    // The category is matched against dbo_cod::Code: codesOf("MDL") offers the rows whose Code is
    // MDL.
    return {FileId::Code, std::nullopt, dbo_cod::Description,
            Filter::equal(dbo_cod::Code, category.trimmed())};
}

FieldSpec dropList(const QString& prompt, FieldRef field, ChoicesSpec choices)
{
    return {prompt, field, QStringLiteral("@s35"), FieldSpec::Kind::DropList,
            false,  true,  std::move(choices)};
}

// A drop list of every row of a file of places (buildings, locations,
// departments, sub-departments): the chosen row's name and id are copied.
FieldSpec placeList(const QString& prompt, FieldRef field, FieldRef name, FieldRef id,
                    FieldRef idInto)
{
    // The file is taken from `name`, so `name` and `id` must be fields of the same file. Choosing
    // a building, for example, puts its name into dbo_dev::Building and its BuildingID into
    // dbo_dev::BuildingID.
    return dropList(prompt, field, {FileId(name.file()), std::nullopt, name, {}, {{id, idInto}}});
}

FieldSpec entry(const QString& prompt, FieldRef field, const char* picture)
{
    return {prompt, field, QString::fromLatin1(picture)};
}

// A date entry with the calendar button beside it.
FieldSpec dateEntry(const QString& prompt, FieldRef field)
{
    FieldSpec f = entry(prompt, field, "@D02");
    // build fetches the button this asks for through calendarButton, so that Init can disable it
    // for viewing.
    f.calendar = true;
    return f;
}

FieldSpec password(const QString& prompt, FieldRef field)
{
    return {prompt, field, QStringLiteral("@s20"), FieldSpec::Kind::Password};
}

// The fields of a type page, in screen order.
std::vector<FieldSpec> pageFields(DeviceForm::Page page)
{
    // Made once here because several pages share them: DS and PH take all five, in a different
    // order, and RT only the three LAN fields.
    const FieldSpec phone = entry(QStringLiteral("Phone No:"), dbo_dev::Phone_No, "@s20");
    const FieldSpec extension = entry(QStringLiteral("Phone Ext:"), dbo_dev::Phone_Ext, "@s20");
    const FieldSpec lanAddress =
        entry(QStringLiteral("LAN IP Address:"), dbo_dev::LAN_IP_Address, "@s255");
    const FieldSpec lanUser =
        entry(QStringLiteral("LAN User Name:"), dbo_dev::LAN_User_Name, "@s20");
    const FieldSpec lanPassword = password(QStringLiteral("LAN Password:"), dbo_dev::LAN_Password);
    switch (page) {
    case DeviceForm::Page::MT:
        return {entry(QStringLiteral("Size:"), dbo_dev::Size, "@N-10")};
    case DeviceForm::Page::DS:
        return {entry(QStringLiteral("ISP:"), dbo_dev::ISP, "@s50"),
                entry(QStringLiteral("PPP User Name:"), dbo_dev::PPP_User_Name, "@s30"),
                password(QStringLiteral("PPP Password:"), dbo_dev::PPP_Password),
                entry(QStringLiteral("Public IP Address:"), dbo_dev::Public_IP_Address, "@s25"),
                lanAddress,
                lanUser,
                lanPassword,
                phone,
                extension};
    case DeviceForm::Page::PH:
        return {phone, extension, lanAddress, lanUser, lanPassword};
    case DeviceForm::Page::RT:
        return {lanAddress, lanUser, lanPassword};
    // This page adds nothing to the fields every device has.
    case DeviceForm::Page::KB:
        break;
    }
    return {};
}

} // namespace

// The order of the tests does not matter, as no code is in two of them. "LRT" gives MT on the
// device form but KB on the attached one, and a code not listed here, or an empty one, gives KB
// too.
DeviceForm::Page DeviceForm::pageOf(Kind kind, const QString& codeType)
{
    // The attached-device form shows a "LRT" device like any other type.
    if (isOneOf(codeType, {"CRT"}) || (kind == Kind::Device && isOneOf(codeType, {"LRT"})))
        return Page::MT;
    if (isOneOf(codeType, {"DSL"}))
        return Page::DS;
    if (isOneOf(codeType, {"RTR"}))
        return Page::RT;
    if (isOneOf(codeType, {"PHN", "MBL"}))
        return Page::PH;
    return Page::KB;
}

// An attached device gets "TYP" whatever its code, so that test comes first: "MCE" lists the PTR
// rows on the device form and the TYP rows on the attached one. A type without a rule of its own,
// such as "PHN", lists the rows under "PHN"; a longer code is cut to three characters.
QString DeviceForm::subTypeCategory(Kind kind, const QString& codeType)
{
    if (kind == Kind::Attached || isOneOf(codeType, {"CRT", "LRT"}))
        return QStringLiteral("TYP");
    if (isOneOf(codeType, {"MCE", "KYB"}))
        return QStringLiteral("PTR");
    // Every other type has its sub-types under a category spelled like itself.
    return codeType.left(3).trimmed();
}

// The codes tested here are grouped as in subTypeCategory, so that the prompt fits the list below
// it. A code moved to another category there needs its prompt changed here.
QString DeviceForm::typePrompt(Kind kind, const QString& codeType)
{
    if (kind == Kind::Device && isOneOf(codeType, {"MCE", "KYB"}))
        return QStringLiteral("Port Type");
    if (kind == Kind::Device && isOneOf(codeType, {"CRT", "LRT"}))
        return QStringLiteral("Monitor Type");
    return QStringLiteral("Type:");
}

// Called while the base is still being constructed, so it works from its arguments alone and must
// not touch a member of the form.
FormSpec DeviceForm::specOf(Kind kind, const DeviceType& type)
{
    std::vector<FieldSpec> device = {
        entry(QStringLiteral("Description:"), dbo_dev::Description, "@s35"),
        dropList(QStringLiteral("Model"), dbo_dev::Model, codesOf(QStringLiteral("MDL"))),
        dropList(typePrompt(kind, type.codeType), dbo_dev::Type,
                 codesOf(subTypeCategory(kind, type.codeType))),
        dropList(QStringLiteral("Status:"), dbo_dev::Status, codesOf(QStringLiteral("STS"))),
        entry(QStringLiteral("Teg number:"), dbo_dev::Teg_Number, "@s20"),
        placeList(QStringLiteral("Building:"), dbo_dev::Building, dbo_bldn::Building,
                  dbo_bldn::BuildingID, dbo_dev::BuildingID),
        placeList(QStringLiteral("Location:"), dbo_dev::Location, dbo_loc::Location,
                  dbo_loc::Location_ID, dbo_dev::LocationID),
        placeList(QStringLiteral("Department:"), dbo_dev::Department, dbo_dep::Department,
                  dbo_dep::DepartmentID, dbo_dev::DepartmentID),
        placeList(QStringLiteral("Sub Department:"), dbo_dev::SubDepartment,
                  dbo_sub::Sub_Department, dbo_sub::SubDeptID, dbo_dev::SubDepartmentID),
        dateEntry(QStringLiteral("Purchase Date:"), dbo_dev::Purchase_Date),
        entry(QStringLiteral("Cost:"), dbo_dev::Cost, "@N$-10.2"),
    };
    // The type's own fields follow the common ones on the same page. They have to be added before
    // `device` is moved into the spec below.
    for (FieldSpec& f : pageFields(pageOf(kind, type.codeType)))
        device.push_back(std::move(f));
    FormSpec spec{
        .procedure = kind == Kind::Device ? QStringLiteral("UpdateDevices")
                                          : QStringLiteral("General_Devices"),
        .title = type.description.trimmed().isEmpty() ? QStringLiteral("Devices")
                                                      : type.description.trimmed(),
        .file = FileId::Devices,
        .tabs = {{QStringLiteral("Device"), std::move(device)}},
        .prime =
            [type](RegisterForm& form) {
                // The lambda has its own copy of the type, because it runs after specOf has
                // returned and the argument is gone.
                Record& r = form.record();
                // The id is one the Code file handed out, so it fits its field.
                r.setNumber(dbo_dev::CodeID, type.codeId).ignore();
                r.setText(dbo_dev::CodeType, type.codeType);
                r.setText(dbo_dev::Comp_Type_Description, type.description);
            },
    };
    // An attached form keeps a single tab, without a maintenance list or a rights flag, so code
    // that reaches for tab 1 must test the kind or the tab count first.
    if (kind == Kind::Device) {
        spec.tabs.push_back({QStringLiteral("Maintenance"),
                             {{QStringLiteral("Total Maintenance:"), dbo_dev::TotalMaintenance,
                               QStringLiteral("@N$-10.2"), FieldSpec::Kind::Entry, true, false},
                              entry(QStringLiteral("Next Schedule Maintenance:"),
                                    dbo_dev::NextScheduleMaintenance, "@d06")}});
        spec.lists = {MaintenanceList(MaintenanceOwner::Device, 1)};
        spec.right = {.flag = dbo_usr_lvl::Devices};
    }
    return spec;
}

// The base is initialised before the members, so specOf reads `type` before it is moved away. From
// then on only m_type holds the code, which is why m_page is worked out from it and m_type must be
// declared ahead of m_page.
DeviceForm::DeviceForm(ProgramThread& thread, const Globals& globals, Kind kind, DeviceType type)
    : RegisterForm(thread, globals, specOf(kind, type)), m_kind(kind), m_type(std::move(type)),
      m_page(pageOf(kind, m_type.codeType))
{
}

void DeviceForm::build()
{
    // The base makes the pages and controls that everything below looks up by field or by tab
    // index, so it goes first.
    RegisterForm::build();
    tabs()->tabBar()->hide();
    QWidget* devicePage = tabs()->widget(0);
    auto* form = devicePage->findChild<QFormLayout*>();

    m_dateButton = calendarButton(dbo_dev::Purchase_Date);
    // A monitor's size is in inches: its mark follows the number.
    if (QWidget* size = control(dbo_dev::Size); size && size->parentWidget()->layout()) {
        // Only the MT page has the Size field, so other types skip this step.
        auto* cell = new QWidget;
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        // The swap comes before addWidget, while the control is still in its old layout and can be
        // found there. replaceWidget hands back the old layout item, which the caller owns and
        // deletes; the control itself lives on and moves into the cell.
        delete size->parentWidget()->layout()->replaceWidget(size, cell);
        row->addWidget(size);
        auto* inches = new QLabel(QStringLiteral("\""), cell);
        inches->setObjectName(QStringLiteral("inches"));
        row->addWidget(inches);
        // Takes up the spare width, so the mark stays next to the number.
        row->addStretch();
    }
    // A type without sub-types says so over its empty list (the list's own
    // text shows a stored value that is not among the choices).
    if (auto* types = qobject_cast<QComboBox*>(control(dbo_dev::Type)); types && !types->count())
        types->setToolTip(QStringLiteral("No sub-types of %1 in the control codes")
                              .arg(subTypeCategory(m_kind, m_type.codeType)));

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("IMAGEEX"));
    m_picture->setFixedSize(160, 120);
    m_picture->setFrameShape(QFrame::StyledPanel);
    // Must be set before Init calls Display, which draws into this label.
    m_image.setControl(m_picture);
    m_pictureButton = new QPushButton(QStringLiteral("Picture"));
    // A push button in a dialog is auto-default, and Enter in an entry could press it.
    m_pictureButton->setAutoDefault(false);
    auto* pictureRow = new QWidget;
    auto* pictureLayout = new QHBoxLayout(pictureRow);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(m_picture);
    pictureLayout->addWidget(m_pictureButton, 0, Qt::AlignBottom);
    pictureLayout->addStretch();
    // Row 0 puts the picture above the description. The label and the button, made without a
    // parent, are owned by the form's widgets from here on.
    form->insertRow(0, QString(), pictureRow);
    // A QCoro task starts at once, so the choice runs although nothing awaits the task returned
    // here.
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { choosePicture(); });

    if (m_kind == Kind::Device) {
        m_maintenance = new QPushButton(QStringLiteral("Maintenance"));
        m_maintenance->setIcon(IconMap::icon(QStringLiteral("Project.ico")));
        m_maintenance->setAutoDefault(false);
        form->addRow(QString(), m_maintenance);
        connect(m_maintenance, &QPushButton::clicked, this, [this] { showMaintenance(true); });
        m_information = new QPushButton(QStringLiteral("Device Information"));
        m_information->setIcon(IconMap::icon(QStringLiteral("MESSAGE.ICO")));
        m_information->setAutoDefault(false);
        // Tab 1 exists here because specOf adds it for this same kind.
        tabs()->widget(1)->findChild<QFormLayout*>()->addRow(QString(), m_information);
        connect(m_information, &QPushButton::clicked, this, [this] { showMaintenance(false); });
    }

    // Each entry's tip is its prompt without the colon; a password entry's
    // tip names the field, never its value.
    const std::pair<FieldRef, const char*> tips[] = {
        {dbo_dev::Teg_Number, "Teg number"},
        {dbo_dev::Purchase_Date, "Purchase Date"},
        {dbo_dev::Cost, "Cost of device"},
        {dbo_dev::Status, "Status"},
        {dbo_dev::Location, "Location"},
        {dbo_dev::Department, "Department"},
        {dbo_dev::ISP, "ISP"},
        {dbo_dev::PPP_User_Name, "PPP User Name"},
        {dbo_dev::PPP_Password, "PPP Password"},
        {dbo_dev::Public_IP_Address, "Public IP Address"},
        {dbo_dev::LAN_IP_Address, "LAN IP Address"},
        {dbo_dev::LAN_User_Name, "LAN User Name"},
        {dbo_dev::LAN_Password, "LAN Password"},
        {dbo_dev::Phone_No, "Phone No"},
        {dbo_dev::Phone_Ext, "Phone Ext"},
    };
    // One table serves all types: a field the current page lacks has no control and is passed
    // over.
    for (const auto& [field, tip] : tips)
        if (QWidget* c = control(field))
            c->setToolTip(QString::fromLatin1(tip));
}

int DeviceForm::Init()
{
    const int result = RegisterForm::Init();
    setTitle(spec().title);
    window()->setWindowTitle(spec().title);
    // The maintenance buttons are disabled too, so a viewed device stays on its first page. On an
    // attached form they were not created, hence the test for null.
    if (Request() == RecordRequest::View)
        for (QPushButton* b : {m_pictureButton.data(), m_dateButton.data(), m_maintenance.data(),
                               m_information.data()})
            if (b)
                b->setEnabled(false);
    // Starts on the device page whatever tab the base left current.
    showMaintenance(false);
    m_image.Display(record(), dbo_dev::Picture);
    return result;
}

// The base opens the files first, since ReadWholeRow fetches from Devices. An insert has no stored
// row to read again. A picture that could not be read does not stop the form: the result is true
// all the same.
QCoro::Task<bool> DeviceForm::openFilesAsync()
{
    const bool opened = co_await RegisterForm::openFilesAsync();
    if (!opened)
        co_return false;
    // A list hands its row on without its picture: the form reads it whole.
    if (Request() != RecordRequest::Insert) {
        QCoro::Task<> whole = ReadWholeRow(file(), thread().errors(), dbo_dev::Picture);
        co_await std::move(whole);
    }
    co_return true;
}

QCoro::Task<bool> DeviceForm::saveRecord()
{
    // Without a request there is nothing to complete and nothing is kept:
    // OK closes the form as Cancel does, and asks nothing, since what it
    // would ask to drop could never have been stored.
    if (Request() == RecordRequest::None) {
        // Set before cancel, so that cancel finds no question to ask. The false returned
        // afterwards says that no record was saved.
        setCancelAction(0);
        cancel();
        co_return false;
    }
    co_return co_await RegisterForm::saveRecord();
}

// False as well while the tabs do not exist yet.
bool DeviceForm::showingMaintenance() const
{
    return tabs() && tabs()->currentIndex() == 1;
}

// Turning the page on does nothing on an attached form, which has one tab; turning it off is
// allowed there and selects tab 0. Before build has made the tabs, both do nothing.
void DeviceForm::showMaintenance(bool on)
{
    if (!tabs() || (on && tabs()->count() < 2))
        return;
    tabs()->setCurrentIndex(on ? 1 : 0);
    if (m_maintenance)
        m_maintenance->setVisible(!on);
}

// A click is ignored while the form waits or is ending, so the record does not change under a step
// already running.
QCoro::Task<> DeviceForm::choosePicture()
{
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    // The picture is in the record now; the entries keep what they show.
    // Whether a picture was taken changes nothing more here.
    co_await ChoosePicture(window(), thread().errors(), record(), dbo_dev::Picture, m_image);
}

// The form is a local of this coroutine and lives until Run has ended.
QCoro::Task<> UpdateDevices(ProgramThread& thread, const Globals& globals, DeviceType type)
{
    DeviceForm form(thread, globals, DeviceForm::Kind::Device, std::move(type));
    co_await form.Run();
}

QCoro::Task<qint32> General_Devices(ProgramThread& thread, const Globals& globals, DeviceType type,
                                    qint32)
{
    {
        // The inner block destroys the form before the id is read from the buffer.
        DeviceForm form(thread, globals, DeviceForm::Kind::Attached, std::move(type));
        co_await form.Run();
    }
    // The id is whatever the thread's Devices buffer holds once the form is gone. How the form
    // ended is not looked at, so a caller cannot tell a cancel from a save by this number alone.
    co_return qint32(
        ThreadDictionary::of(thread).buffer(FileId::Devices).number(dbo_dev::DeviceID));
}
