#include "registers/equipment/UpdatePrintersForm.h"

#include "platform/values/WebAddress.h"
#include "platform/windows/DesktopLinks.h"
#include "platform/windows/IconMap.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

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
    f.typed = true;
    return f;
}

FieldSpec codeChoice(const QString& prompt, FieldRef field, const QString& category)
{
    // The category is a bound value of a structured filter.
    return chosen(prompt, field, FileId::Code, dbo_cod::Description,
                  Filter::equal(dbo_cod::Code, category));
}

FieldSpec tray(const QString& text, FieldRef field)
{
    FieldSpec f{.prompt = text, .field = field, .kind = FieldSpec::Kind::CheckBox};
    f.checkedText = Yes;
    f.uncheckedText = No;
    return f;
}

QPushButton* pageButton(const QString& text, const char* icon, QWidget* page)
{
    auto* button = new QPushButton(text, page);
    button->setObjectName(text);
    button->setAutoDefault(false);
    button->setIcon(IconMap::icon(QString::fromLatin1(icon)));
    static_cast<QVBoxLayout*>(page->layout())->addWidget(button, 0, Qt::AlignRight);
    return button;
}

} // namespace

FormSpec UpdatePrintersSpec()
{
    FieldSpec address{.prompt = QStringLiteral("IP Address:"),
                      .field = dbo_prn::IP_Address,
                      .picture = QStringLiteral("@s255")};
    address.buttonText = QStringLiteral(">>");
    address.action = [](RegisterForm& form) {
        static_cast<UpdatePrintersForm&>(form).openAddress();
    };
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
        .lists = {{.tab = 1,
                   .file = FileId::MaintenanceFile,
                   .key = Mfile::KeyPrinterID,
                   .link = Mfile::PrinterID,
                   .ownerId = dbo_prn::Printer_ID,
                   .columns = {{QStringLiteral("Date"), Mfile::Date, QStringLiteral("@D02"), 50,
                                Qt::AlignRight},
                               {QStringLiteral("Description"), Mfile::Description,
                                QStringLiteral("@s255"), 136},
                               {QStringLiteral("Performed By"), Mfile::PerformedBy,
                                QStringLiteral("@s20"), 80},
                               {QStringLiteral("Cost"), Mfile::Cost, QStringLiteral("@N$-10.2"), 40,
                                Qt::AlignRight}},
                   .summed = Mfile::Cost,
                   .sumInto = dbo_prn::TotalMaintenance}},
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

UpdatePrintersForm::UpdatePrintersForm(ProgramThread& thread, const Globals& globals)
    : RegisterForm(thread, globals, UpdatePrintersSpec())
{
}

void UpdatePrintersForm::build()
{
    RegisterForm::build();
    m_toMaintenance =
        pageButton(QStringLiteral("Printer Maintenance"), "Project.ico", tabs()->widget(0));
    m_toInformation =
        pageButton(QStringLiteral("Printer Information"), "MESSAGE.ICO", tabs()->widget(1));
    connect(m_toMaintenance, &QPushButton::clicked, this, [this] { tabs()->setCurrentIndex(1); });
    connect(m_toInformation, &QPushButton::clicked, this, [this] { tabs()->setCurrentIndex(0); });
    // A view stays on the first page.
    const bool view = Request() == RecordRequest::View;
    m_toMaintenance->setEnabled(!view);
    m_toInformation->setEnabled(!view);
}

int UpdatePrintersForm::Init()
{
    const int result = RegisterForm::Init();
    if (window())
        window()->setWindowIcon(IconMap::icon(QStringLiteral("Print.ico")));
    return result;
}

void UpdatePrintersForm::openAddress()
{
    // What is in the entry now, saved or not.
    const auto* entry = qobject_cast<const QLineEdit*>(control(dbo_prn::IP_Address));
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

QCoro::Task<> UpdatePrinters(ProgramThread& thread, const Globals& globals)
{
    UpdatePrintersForm form(thread, globals);
    co_await form.Run();
}
