#include "shell/CompanyInformation.h"

#include "data/ThreadDictionary.h"
#include "shell/WebBrowserWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CompanyInformationForm::CompanyInformationForm(Program& program, ProgramThread& thread)
    : FormProcedure(thread, QStringLiteral("CompanyInformation"), program.globals.Wallpaper,
                    ThreadDictionary::of(thread).relations(FileId::Config)),
      m_program(program)
{
}

QCoro::Task<std::optional<bool>> CompanyInformationForm::fetchRow()
{
    record().setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits the id
    QCoro::Task<Status> read = file().fetchAsync(Con::KeySystemConfigID);
    const Status fetched = co_await std::move(read);
    if (fetched)
        co_return true;
    // Not found leaves the buffer as it was, with the id 1: OK then inserts.
    if (fetched.code() == ErrorCode::RecordNotFound)
        co_return false;
    thread().errors().showReadError(file().fileName(), fetched.errorText());
    co_return std::nullopt;
}

QCoro::Task<bool> CompanyInformationForm::openFilesAsync()
{
    QCoro::Task<std::optional<bool>> read = fetchRow();
    const std::optional<bool> found = co_await std::move(read);
    // A row that could not be read is not taken for a missing one, which
    // OK would insert again over the stored one: the form does not open.
    if (!found)
        co_return false;
    m_rowFound = *found;
    co_return true;
}

void CompanyInformationForm::build()
{
    window()->setObjectName(name());
    setTitle(QStringLiteral("Company Information"));
    setResizeStrategy(ResizeStrategy::ListsAndEntries);
    addTab(QStringLiteral("&1) General"));
    auto* id = new QLabel;
    id->setObjectName(QStringLiteral("SystemConfigID"));
    addRow(QString(), id);
    addBinding(FieldBinding::display(id, Con::SystemConfigID, Picture::of(QStringLiteral("@n14"))),
               true);
    struct EntryDef
    {
        Con::Field field;
        const char* prompt;
        const char* picture;
    };
    static const EntryDef entries[] = {
        {Con::CompanyName, "Company Name:", "@s60"},
        {Con::Telephone, "Telephone:", "@s20"},
        {Con::Address, "Address:", "@s40"},
        {Con::City, "City", "@s40"},
        {Con::State, "State:", "@s2"},
        {Con::ZipCode, "ZipCode:", "@s6"},
        {Con::Email, "Email:", "@s50"},
        // The entry takes 60 characters of the 100 the field holds.
        {Con::WebSite, "Website:", "@s60"},
    };
    const FileLayout& layout = file().layout();
    for (const EntryDef& def : entries) {
        const QString picture = QString::fromLatin1(def.picture);
        QLineEdit* e = addEntry(QString::fromLatin1(def.prompt), def.field, picture);
        e->setObjectName(layout.field(def.field).name);
        // Wide enough to show all that the entry takes.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * Picture::of(picture).width() + 8);
    }
    auto* go = new QPushButton(QStringLiteral("Go >"));
    go->setObjectName(QStringLiteral("Go"));
    go->setAutoDefault(false);
    addRow(QString(), go);
    connect(go, &QPushButton::clicked, this, [this] { goToWebSite(); });
}

int CompanyInformationForm::Init()
{
    const int refused = FormProcedure::Init();
    if (refused)
        return refused;
    setCancelAction(0); // Cancel never asks: nothing is written before OK
    window()->activateWindow();
    return 0;
}

QCoro::Task<bool> CompanyInformationForm::saveRecord()
{
    record().setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits the id
    // Both writes show the file manager's message when they fail.
    Status written;
    if (m_rowFound)
        written = co_await relations().updateAsync();
    else
        written = co_await file().insertAsync();
    if (written)
        co_return true;
    // Nothing was saved, so the form stays open, on the row as it is stored
    // now: found (inserted elsewhere meanwhile), the next OK writes over it;
    // gone (deleted elsewhere), the next OK inserts what was typed.
    // A row that cannot be read even after the wait leaves what was typed
    // on the screen, and the next OK writes as this one tried to.
    QCoro::Task<std::optional<bool>> read = fetchRow();
    const std::optional<bool> found = co_await std::move(read);
    if (found)
        m_rowFound = *found;
    displayAll();
    co_return false;
}

QCoro::Task<> CompanyInformationForm::goToWebSite()
{
    if (isWaiting() || isEnding())
        co_return;
    takeAll(record());
    co_await openWebBrowser(record().text(Con::WebSite));
    displayAll();
}

QCoro::Task<> CompanyInformationForm::openWebBrowser(const QString& address)
{
    // The browser runs on this thread until its window is closed.
    ProgramThread::Procedure browser = [this, address](ProgramThread& t) {
        return WebBrowserWindowProcedure(m_program, t, address);
    };
    co_await call(RecordRequest::None, std::move(browser));
}

QCoro::Task<> CompanyInformation(Program& program, ProgramThread& thread)
{
    CompanyInformationForm form(program, thread);
    co_await form.Run();
}
