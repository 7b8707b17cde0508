/*
 * Builds the printer form from a description of its fields, then adds by hand a picture area with
 * its button and two buttons that switch pages. UpdatePrinters runs the form; the overrides of
 * openFilesAsync(), build() and Init() each wrap the base class's step of the same name. The
 * picture travels through the form's record: openFilesAsync() completes the row with it, Init()
 * displays it and choosePicture() replaces it there. The BlobImage that shows it is created in
 * build(), so build() must have run before Init() or choosePicture() uses it.
 */
#include "registers/equipment/UpdatePrintersForm.h"

#include "platform/values/WebAddress.h"
#include "platform/windows/DesktopLinks.h"
#include "platform/windows/IconMap.h"
#include "registers/common/WholeRow.h"
#include "registers/equipment/MaintenanceList.h"
#include "ui/BlobImage.h"
#include "ui/PictureButton.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The two words a tick box stores. The prime step writes the same No that tray() gives as the
// unticked text, so a new row and its boxes agree.
const QString Yes = QStringLiteral("Yes");
const QString No = QStringLiteral("No");

// An entry whose value may also be chosen from the rows of `file` that pass
// `filter`, shown by their `shown` field in record order.
FieldSpec chosen(const QString& prompt, FieldRef field, FileId file, FieldRef shown,
                 Filter filter = {})
{
    FieldSpec f{.prompt = prompt,
                .field = field,
                .picture = QStringLiteral("@s20"),
                .kind = FieldSpec::Kind::DropList,
                .choices = ChoicesSpec{.file = file, .shown = shown, .filter = std::move(filter)}};
    // Typing stays allowed beside the list, so an entry can hold a value that no row of the file
    // offers.
    f.typed = true;
    return f;
}

// Offers the descriptions of the Code rows of one category. The category is matched against the
// Code field, not CodeType: "MDL" lists the Description of the rows whose Code is MDL.
FieldSpec codeChoice(const QString& prompt, FieldRef field, const QString& category)
{
    // The category is a bound value of a structured filter.
    return chosen(prompt, field, FileId::Code, dbo_cod::Description,
                  Filter::equal(dbo_cod::Code, category));
}

// A tick box over a text field: it stores the words Yes and No, not a number. The label goes into
// the box itself and no prompt is set. Not only the trays use it, but also Bw and Color.
FieldSpec tray(const QString& text, FieldRef field)
{
    FieldSpec f{.field = field, .kind = FieldSpec::Kind::CheckBox};
    f.checkedText = Yes;
    f.uncheckedText = No;
    f.box = text;
    return f;
}

// Adds a button at the foot of a page, on the right. The page's layout must be a QVBoxLayout, as
// the cast is not checked at run time. The page is the button's parent and deletes it, so the
// returned pointer is only for use, not for ownership. The text doubles as the object name.
QPushButton* pageButton(const QString& text, const char* icon, QWidget* page)
{
    auto* button = new QPushButton(text, page);
    button->setObjectName(text);
    // In a QDialog, Enter can press an auto-default button; switched off, Enter in an entry does
    // not change the page.
    button->setAutoDefault(false);
    button->setIcon(IconMap::icon(QString::fromLatin1(icon)));
    static_cast<QVBoxLayout*>(page->layout())->addWidget(button, 0, Qt::AlignRight);
    return button;
}

} // namespace

// The description fits UpdatePrintersForm alone: the action of ">>" casts the form to that class
// unchecked, so it must not be run through the plain runForm. The order of the tabs counts too,
// since build() and the page buttons address General as page 0 and the second tab as page 1; a tab
// put in front would shift both.
FormSpec UpdatePrintersSpec()
{
    FieldSpec address{.prompt = QStringLiteral("IP Address:"),
                      .field = dbo_prn::IP_Address,
                      .picture = QStringLiteral("@s255")};
    // Opening the address changes nothing in the record: a view keeps it.
    address.buttons = {
        {.text = QStringLiteral(">>"),
         .action = [](RegisterForm& form) { static_cast<UpdatePrintersForm&>(form).openAddress(); },
         .inView = true}};
    FieldSpec cost{.prompt = QStringLiteral("Cost:"),
                   .field = dbo_prn::Cost,
                   .picture = QStringLiteral("@N$-10.2")};
    cost.tip = QStringLiteral("Cost");
    return {
        .procedure = QStringLiteral("UpdatePrinters"),
        .title = QStringLiteral("Printers"),
        .file = FileId::Printers,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("Printer Id:"), dbo_prn::Printer_ID, QStringLiteral("@n03"),
                    FieldSpec::Kind::Entry, true},
                   codeChoice(QStringLiteral("Model:"), dbo_prn::Model, QStringLiteral("MDL")),
                   codeChoice(QStringLiteral("Status:"), dbo_prn::Status, QStringLiteral("STS")),
                   codeChoice(QStringLiteral("Port Type:"), dbo_prn::Port_Type,
                              QStringLiteral("PTR")),
                   address,
                   chosen(QStringLiteral("Building:"), dbo_prn::Building, FileId::Buildings,
                          dbo_bldn::Building),
                   chosen(QStringLiteral("Location:"), dbo_prn::Location, FileId::Location,
                          dbo_loc::Location),
                   {QStringLiteral("Share:"), dbo_prn::Share, QStringLiteral("@s20")},
                   {QStringLiteral("Host Name Server:"), dbo_prn::Host_Name_Server,
                    QStringLiteral("@s25")},
                   tray(QStringLiteral("Tray 1"), dbo_prn::Tray1),
                   tray(QStringLiteral("Tray 2"), dbo_prn::Tray2),
                   tray(QStringLiteral("Tray 3"), dbo_prn::Tray3),
                   tray(QStringLiteral("Bw"), dbo_prn::BW),
                   tray(QStringLiteral("Color"), dbo_prn::Color),
                   {QStringLiteral("IP Adrress Link:"), dbo_prn::IP_Adrress_Link,
                    QStringLiteral("@s20")},
                   chosen(QStringLiteral("Department:"), dbo_prn::Department, FileId::Department,
                          dbo_dep::Department),
                   // Every sub-department, whatever the department.
                   chosen(QStringLiteral("Sub Department:"), dbo_prn::Sub_Department,
                          FileId::Sub_Depts, dbo_sub::Sub_Department),
                   cost}},
                 {QStringLiteral("Tab 2"),
                  {{QStringLiteral("Total Maintenance:"), dbo_prn::TotalMaintenance,
                    QStringLiteral("@N$-10.2"), FieldSpec::Kind::Entry, true},
                   {QStringLiteral("Next Schedule Maintenance:"), dbo_prn::NextScheduleMaintenance,
                    QStringLiteral("@d06")}}}},
        .lists = {MaintenanceList(MaintenanceOwner::Printer, 1)},
        .right = {.flag = dbo_usr_lvl::Printers},
        .tabsHidden = true,
        .prime =
            [](RegisterForm& form) {
                // A new printer's boxes start unticked.
                for (FieldRef f :
                     {FieldRef(dbo_prn::Tray1), FieldRef(dbo_prn::Tray2), FieldRef(dbo_prn::Tray3),
                      FieldRef(dbo_prn::BW), FieldRef(dbo_prn::Color)})
                    form.record().setText(f, No);
            },
    };
}

// The widget pointers stay null until build() has run. picture() dereferences m_image, so it may
// be called only on a form that has been built.
UpdatePrintersForm::UpdatePrintersForm(ProgramThread& thread, const Globals& globals)
    : RegisterForm(thread, globals, UpdatePrintersSpec())
{
}

// The base builds first, because the rest looks up what it made: the pages, their layouts and the
// control of Status. The widgets added here get a page or the form as parent, and Qt deletes them
// with it.
void UpdatePrintersForm::build()
{
    RegisterForm::build();
    // The picture stands below Status, its button at the foot of the page.
    QWidget* general = tabs()->widget(0);
    // Searches the whole page and takes the first QFormLayout found. The result is used unchecked,
    // so the base must have laid out the fields of this page in one.
    auto* fields = general->findChild<QFormLayout*>();
    m_pictureArea = new QLabel(general);
    m_pictureArea->setObjectName(QStringLiteral("IMAGEEX"));
    m_pictureArea->setFixedSize(160, 120);
    m_pictureArea->setFrameShape(QFrame::Box);
    m_pictureArea->setAlignment(Qt::AlignCenter);
    // The row is looked up and not written as a number, so the picture follows Status when entries
    // are added above it. With one row for each entry, Printer Id is row 0, Model 1 and Status 2;
    // the picture goes in at row 3 and pushes Port Type down. If the layout did not hold the
    // control, row would be -1 and the picture would land at row 0, on top.
    int row = -1;
    QFormLayout::ItemRole role{};
    fields->getWidgetPosition(control(dbo_prn::Status), &row, &role);
    fields->insertRow(row + 1, QString(), m_pictureArea);
    m_image = new BlobImage(this);
    m_image->setControl(m_pictureArea);
    m_pictureButton = new QPushButton(QStringLiteral("   Picture"), general);
    m_pictureButton->setObjectName(QStringLiteral("Picture"));
    m_pictureButton->setAutoDefault(false);
    static_cast<QVBoxLayout*>(general->layout())->addWidget(m_pictureButton, 0, Qt::AlignLeft);
    // A QCoro task starts running when its function is called, so choosePicture() goes on although
    // the lambda drops the task. No one awaits its end.
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { choosePicture(); });
    m_toMaintenance =
        pageButton(QStringLiteral("Printer Maintenance"), "Project.ico", tabs()->widget(0));
    m_toInformation =
        pageButton(QStringLiteral("Printer Information"), "MESSAGE.ICO", tabs()->widget(1));
    // The tab headings are hidden, so these two connections give the user the way between the
    // pages.
    connect(m_toMaintenance, &QPushButton::clicked, this, [this] { tabs()->setCurrentIndex(1); });
    connect(m_toInformation, &QPushButton::clicked, this, [this] { tabs()->setCurrentIndex(0); });
    // A view stays on the first page.
    const bool view = Request() == RecordRequest::View;
    // Set once, from the request as it stands during build(). Whatever turns a change into a view
    // has to do so before this point, or the buttons would keep the state of a change.
    m_toMaintenance->setEnabled(!view);
    m_toInformation->setEnabled(!view);
    m_pictureButton->setEnabled(!view);
}

// Completes the row before the base opens the files, so the picture has been read by the time
// Init() displays it. ReadWholeRow hands back no value and gets the thread's error object instead;
// only the base's answer is returned.
QCoro::Task<bool> UpdatePrintersForm::openFilesAsync()
{
    // A list hands the printer over without its picture; the form shows it.
    QCoro::Task<> whole = ReadWholeRow(file(), thread().errors(), dbo_prn::Picture);
    co_await std::move(whole);
    co_return co_await RegisterForm::openFilesAsync();
}

// Works on the form's record in two steps: the entries are copied into it first, then
// ChoosePicture is given that same record and the image that shows it.
QCoro::Task<> UpdatePrintersForm::choosePicture()
{
    // A click may arrive while another step is awaited or the form is closing, and two steps must
    // not work on one record at a time. The view is refused here as well as by the disabled
    // button.
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    // What was typed is kept; the picture reaches the file with the record.
    takeAll(record(), false);
    QCoro::Task<bool> choosing =
        ChoosePicture(window(), thread().errors(), record(), dbo_prn::Picture, *m_image);
    co_await std::move(choosing);
}

// Passes a nonzero result of the base straight on, without touching the icon or the picture.
// Display() comes last because it needs both the record and the m_image that build() creates.
int UpdatePrintersForm::Init()
{
    const int result = RegisterForm::Init();
    if (result != 0)
        return result;
    window()->setWindowIcon(IconMap::icon(QStringLiteral("Print.ico")));
    // The stored picture, decoded off the event loop and shown when ready.
    m_image->Display(record(), dbo_prn::Picture);
    return 0;
}

// Sorts the text through WebAddress before anything is opened: the desktop gets the url made from
// it, not the raw text, and a text that is no web address ends in a message with the reason for
// the refusal.
void UpdatePrintersForm::openAddress()
{
    // What is in the entry now, saved or not.
    const auto* entry = qobject_cast<const QLineEdit*>(control(dbo_prn::IP_Address));
    // The cast gives null when the control is not a QLineEdit; the text held in the record is used
    // then.
    const QString typed = entry ? entry->text() : record().text(dbo_prn::IP_Address);
    const WebAddress address = WebAddress::fromTyped(typed);
    if (address.isWeb()) {
        // Like the desktop's own open, its outcome is not reported.
        DesktopLinks::open(address.url());
        return;
    }
    thread().errors().show(Message{QStringLiteral("Printer Address"), address.refusal(),
                                   MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
}

// The form needs its own class, so it does not go through runForm. It lives in the coroutine's
// frame: it survives each suspension of Run() and is destroyed once Run() has finished. The thread
// and the globals are held by reference and must outlive the call.
QCoro::Task<> UpdatePrinters(ProgramThread& thread, const Globals& globals)
{
    UpdatePrintersForm form(thread, globals);
    co_await form.Run();
}
