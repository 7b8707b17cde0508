#include "registers/organisation/UpdateStaffForm.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/windows/IconMap.h"
#include "registers/organisation/DepartmentSelects.h"
#include "registers/organisation/MailAddress.h"
#include "registers/organisation/NameRegisters.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

UpdateStaffForm& staffForm(RegisterForm& form)
{
    return static_cast<UpdateStaffForm&>(form);
}

FormSpec staffFormSpec(const StaffCalls& calls)
{
    using K = FieldSpec::Kind;
    const QString more = QStringLiteral(">>");
    return {
        .procedure = QStringLiteral("UpdateStaff"),
        .title = QStringLiteral("Staff Information"),
        .file = FileId::Staff,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("ID:"), dbo_sta::ID, QStringLiteral("@n-14")},
                   {QStringLiteral("Staff ID:"), dbo_sta::StaffID, QStringLiteral("@n03"), K::Entry,
                    true},
                   {QStringLiteral("First Name:"), dbo_sta::FirstName, QStringLiteral("@s20")},
                   {QStringLiteral("Last Name:"), dbo_sta::LastName, QStringLiteral("@s20")},
                   {.prompt = QStringLiteral("Department:"),
                    .field = dbo_sta::Department,
                    .kind = K::DropList,
                    .choices = ChoicesSpec{FileId::Department,
                                           std::nullopt,
                                           dbo_dep::Department,
                                           {},
                                           {{dbo_dep::DepartmentID, dbo_sta::DepartmentID}}},
                    .lookup = 1,
                    .buttonText = more},
                   {.prompt = QStringLiteral("Sub Department:"),
                    .field = dbo_sta::SubDepartment,
                    .kind = K::DropList,
                    .lookup = 4,
                    .buttonText = more},
                   {QStringLiteral("User Name:"), dbo_sta::UserName, QStringLiteral("@s20")},
                   {QStringLiteral("Password:"), dbo_sta::Password, QStringLiteral("@s20"),
                    K::Password},
                   {.prompt = QStringLiteral("e-mail:"),
                    .field = dbo_sta::Email,
                    .picture = QStringLiteral("@s50"),
                    .buttons = {{more, QStringLiteral("Send an e-mail"),
                                 [](RegisterForm& f) { staffForm(f).mail(); }}}},
                   {.prompt = QStringLiteral("Building:"),
                    .field = dbo_sta::Building,
                    .kind = K::DropList,
                    .choices = ChoicesSpec{FileId::Buildings, std::nullopt, dbo_bldn::Building},
                    .lookup = 2,
                    .buttonText = more},
                   {.prompt = QStringLiteral("Location:"),
                    .field = dbo_sta::Location,
                    .kind = K::DropList,
                    .choices = ChoicesSpec{FileId::Location, std::nullopt, dbo_loc::Location},
                    .lookup = 3,
                    .buttonText = more}}}},
        .lookups =
            {// 1: the department list opens on the member's department.
             {.file = FileId::Department,
              .procedure = SelectDepartments,
              .before = {{dbo_sta::DepartmentID, dbo_dep::DepartmentID}},
              .after = {{dbo_dep::DepartmentID, dbo_sta::DepartmentID},
                        {dbo_dep::Department, dbo_sta::Department}},
              .fetchBy = dbo_dep::KeyDepartmentID,
              .chosen = [](RegisterForm& f) { staffForm(f).refillSubDepartments(); }},
             // 2 and 3 open at their first row: a name does not place them.
             {.file = FileId::Buildings,
              .procedure = SelectBuilding,
              .after = {{dbo_bldn::Building, dbo_sta::Building}},
              .fetchBy = dbo_bldn::KeyBuildingID},
             {.file = FileId::Location,
              .procedure = selectLocation,
              .after = {{dbo_loc::Location, dbo_sta::Location}},
              .fetchBy = dbo_loc::KeyLocationID},
             // 4: the sub-departments of the member's department.
             {.file = FileId::Sub_Depts,
              .before = {{dbo_sta::SubDepartment, dbo_sub::Sub_Department}},
              .after = {{dbo_sub::Sub_Department, dbo_sta::SubDepartment}},
              // The name does not place the list: it opens at its first row.
              .fetchBy = dbo_sub::KeySubDeptID,
              .procedureFor =
                  [](RegisterForm& f) {
                      const qint32 department = qint32(f.record().number(dbo_sta::DepartmentID));
                      RegisterProcedure list = [department](ProgramThread& t, const Globals& g) {
                          return SelectSubDepartments(t, g, department);
                      };
                      return list;
                  },
              // Sub-departments added in the list are offered by the drop
              // list, which then shows the chosen one as its own.
              .closed = [](RegisterForm& f) { staffForm(f).refillSubDepartments(); }},
             // 5: the computer list opens on the assigned computer.
             {.file = FileId::Computers,
              .procedure = calls.selectComputers,
              .before = {{dbo_sta::ComputerID, dbo_comps::ComputerID}},
              .after = {{dbo_comps::ComputerID, dbo_sta::ComputerID},
                        {dbo_comps::Comp_ID, dbo_sta::Comp_ID}},
              .fetchBy = dbo_comps::KeyComputerID,
              .chosen = [](RegisterForm& f) { staffForm(f).showComputer(); }}},
        .right = {.flag = dbo_usr_lvl::Staff},
    };
}

const Message NoComputer{QStringLiteral("No Assigned computer"),
                         QStringLiteral("Staff has no computer assigned"), MessageIcon::Exclamation,
                         MessageButton::Ok, MessageButton::Ok};

} // namespace

UpdateStaffForm::UpdateStaffForm(ProgramThread& thread, const Globals& globals, StaffCalls calls)
    : RegisterForm(thread, globals, staffFormSpec(calls)), m_calls(std::move(calls))
{
}

QCoro::Task<bool> UpdateStaffForm::openFilesAsync()
{
    const bool opened = co_await RegisterForm::openFilesAsync();
    if (!opened)
        co_return false;
    ThreadDictionary& dictionary = ThreadDictionary::of(thread());
    // Opened now, with the waits of an open: the sub-department list and
    // the computer shown read them while the form is open.
    for (FileId id : {FileId::Code, FileId::Computers, FileId::Sub_Depts}) {
        const Status s = co_await dictionary.file(id).openNowAsync();
        ++m_filesOpen; // counted also when it fails
        if (!s)
            co_return false;
    }
    co_return true;
}

void UpdateStaffForm::closeFiles()
{
    const FileId files[] = {FileId::Code, FileId::Computers, FileId::Sub_Depts};
    for (int i = 0; i < m_filesOpen; ++i)
        ThreadDictionary::of(thread()).file(files[i]).close();
    m_filesOpen = 0;
    RegisterForm::closeFiles();
}

QPushButton* UpdateStaffForm::mailButton() const
{
    return fieldButtons().empty() ? nullptr : fieldButtons().front();
}

void UpdateStaffForm::build()
{
    RegisterForm::build();
    // The computer: its description and model, "..." and "View Computer".
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_description = new QLineEdit(row);
    m_model = new QLineEdit(row);
    for (QLineEdit* e : {m_description, m_model}) {
        e->setReadOnly(true);
        e->setMaxLength(20);
        layout->addWidget(e);
    }
    auto* pick = new QPushButton(QStringLiteral("..."), row);
    pick->setIcon(IconMap::icon(QStringLiteral("Lookup.ico")));
    pick->setObjectName(QStringLiteral("PickComputer"));
    m_view = new QPushButton(QStringLiteral("View Computer"), row);
    m_view->setIcon(IconMap::icon(QStringLiteral("view.ico")));
    m_view->setToolTip(QStringLiteral("View Computer"));
    for (QPushButton* b : {pick, m_view}) {
        b->setAutoDefault(false);
        b->setEnabled(Request() != RecordRequest::View);
        layout->addWidget(b);
    }
    addRow(QStringLiteral("Computer:"), row);
    connect(pick, &QPushButton::clicked, this, [this] { Run(5); });
    connect(m_view, &QPushButton::clicked, this, [this] { viewComputer(); });

    // The sub-departments follow the department chosen in its drop list.
    if (auto* departments = qobject_cast<QComboBox*>(control(dbo_sta::Department)))
        connect(departments, &QComboBox::activated, this, &UpdateStaffForm::refillSubDepartments);
    refillSubDepartments();
    showComputer();
}

QCoro::Task<> UpdateStaffForm::refillSubDepartments()
{
    auto* box = qobject_cast<QComboBox*>(control(dbo_sta::SubDepartment));
    if (!box)
        co_return;
    const quint64 fill = ++m_subFills;
    const QPointer<UpdateStaffForm> alive(this);
    FileManager& subs = ThreadDictionary::of(thread()).file(FileId::Sub_Depts);
    QStringList names;
    if (subs.open()) {
        ViewQuery q;
        // The key leaves out sub-departments without a department, so id 0 offers none.
        q.key = dbo_sub::KeyDepartmentID;
        q.filter = Filter::equal(dbo_sub::DepartmentID, record().number(dbo_sta::DepartmentID));
        Record row(subs.layout());
        // Tried again, whole, while another station's commit holds the file
        // up; never once the form (and with it its open of the file) is gone.
        LockWait::Attempt read = [&] {
            if (!alive)
                return Status();
            names.clear();
            return subs.select(q, row, [&] {
                names << row.text(dbo_sub::Sub_Department);
                return true;
            });
        };
        const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
        s.ignore(); // a failed read offers what it read; the ">>" list reports the fault
    }
    if (!alive)
        co_return; // its files were closed with it
    subs.close();
    if (fill != m_subFills)
        co_return; // a later department's refill shows its own
    box->clear();
    box->addItems(names);
    for (const FieldBinding& b : bindings())
        if (b.field() == FieldRef(dbo_sta::SubDepartment))
            b.display(record());
}

QCoro::Task<bool> UpdateStaffForm::showComputer()
{
    const quint64 show = ++m_computerShows;
    FileManager& computers = ThreadDictionary::of(thread()).file(FileId::Computers);
    Record& computer = computers.buffer();
    const qint64 id = record().number(dbo_sta::ComputerID);
    computer.clear();
    bool known = true;
    if (id != 0 && computer.setNumber(dbo_comps::ComputerID, id)) {
        const QPointer<UpdateStaffForm> alive(this);
        QCoro::Task<Status> read = computers.fetchAsync(dbo_comps::KeyComputerID);
        const Status fetched = co_await holding(std::move(read));
        if (!alive || isEnding() || show != m_computerShows)
            co_return false;
        if (!fetched)
            computer.clear();
        // A computer that is gone shows as none; one still locked after the
        // wait is said once, so that the blank is not taken for no computer.
        if (fetched.code() == ErrorCode::FileIsLocked) {
            thread().errors().showReadError(computers.fileName(), fetched.errorText());
            known = false;
        }
    }
    m_description->setText(computer.text(dbo_comps::Description));
    m_model->setText(computer.text(dbo_comps::Model));
    co_return known;
}

QCoro::Task<> UpdateStaffForm::viewComputer()
{
    if (Request() == RecordRequest::View || isWaiting() || isEnding())
        co_return;
    takeAll(record(), false);
    QCoro::Task<bool> shown = showComputer();
    if (!co_await std::move(shown))
        co_return;
    // A computer that is gone is shown as none: the view form would
    // otherwise offer a blank computer for change.
    const Record& computer = ThreadDictionary::of(thread()).buffer(FileId::Computers);
    if (record().number(dbo_sta::ComputerID) == 0 || computer.position() == 0) {
        thread().errors().show(NoComputer);
        focusFirstField();
        co_return;
    }
    if (!m_calls.viewingComputer)
        co_return;
    // The computer's class row: its description heads the view form as it
    // heads the computer form (a bare id there told the user nothing). A
    // class that is gone heads it with nothing; one still locked after the
    // wait is said once and the view waits for the user's next try.
    FileManager& codes = ThreadDictionary::of(thread()).file(FileId::Code);
    codes.buffer().clear();
    const qint64 classId = computer.number(dbo_comps::CodeID);
    if (codes.buffer().setNumber(dbo_cod::CodeID, classId != 0 ? classId : 1)) {
        const QPointer<UpdateStaffForm> alive(this);
        QCoro::Task<Status> read = codes.fetchAsync(dbo_cod::KeyCodeID);
        const Status fetched = co_await holding(std::move(read));
        if (!alive || isEnding())
            co_return;
        if (fetched.code() == ErrorCode::FileIsLocked) {
            thread().errors().showReadError(codes.fileName(), fetched.errorText());
            focusFirstField();
            co_return;
        }
        if (!fetched)
            codes.buffer().clear();
    }
    const QString description = codes.buffer().text(dbo_cod::Description);
    const QString header = description;
    const qint32 codeId = qint32(codes.buffer().number(dbo_cod::CodeID));
    // The member's record, with what was typed and not yet saved, is put
    // back whatever the view form does with the Staff buffer.
    const Record kept = record();
    const auto viewer = m_calls.viewingComputer;
    const Globals& g = globals();
    ProgramThread::Procedure view = [viewer, &g, header, description, codeId](ProgramThread& t) {
        return viewer(t, g, header, description, codeId);
    };
    co_await call(quint8(0), std::move(view));
    record() = kept;
    displayAll();
    refillSubDepartments();
    showComputer();
    focusFirstField();
}

void UpdateStaffForm::mail()
{
    if (Request() == RecordRequest::View)
        return;
    takeAll(record(), false);
    QString why;
    const std::optional<QUrl> url = MailAddress::mailto(record().text(dbo_sta::Email), why);
    if (!url) {
        thread().errors().show(Message{QStringLiteral("E-mail Address"), why,
                                       MessageIcon::Exclamation, MessageButton::Ok,
                                       MessageButton::Ok});
        return;
    }
    // The result is not examined: the desktop tells the user itself.
    if (m_calls.openUrl)
        m_calls.openUrl(*url);
    else
        QDesktopServices::openUrl(*url);
}

QCoro::Task<> UpdateStaff(ProgramThread& thread, const Globals& globals, StaffCalls calls)
{
    UpdateStaffForm form(thread, globals, std::move(calls));
    co_await form.Run();
}

RegisterProcedure UpdateStaffProcedure(StaffCalls calls)
{
    return [calls](ProgramThread& thread, const Globals& globals) {
        return UpdateStaff(thread, globals, calls);
    };
}
