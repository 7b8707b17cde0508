#include "shell/CompanyInformation.h"

#include "data/ThreadDictionary.h"
#include "platform/values/Picture.h"
#include "shell/NextTurn.h"
#include "shell/ShellIcon.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

Record& config(ProgramThread& thread)
{
    return ThreadDictionary::of(thread).buffer(FileId::Config);
}

struct EntryDef
{
    int field;
    const char* prompt;
    int shownWidth; // characters the entry shows; the field's width when 0
};

const EntryDef entries[] = {
    {Con::CompanyName, "Company Name:", 0},
    {Con::Telephone, "Telephone:", 0},
    {Con::Address, "Address:", 0},
    {Con::City, "City", 0},
    {Con::State, "State:", 0},
    {Con::ZipCode, "ZipCode:", 0},
    {Con::Email, "Email:", 0},
    {Con::WebSite, "Website:", 60},
};

} // namespace

CompanyInformationWindow::CompanyInformationWindow(Program& program, ProgramThread& thread,
                                                   bool rowFound)
    : m_program(program), m_thread(thread), m_rowFound(rowFound)
{
    ensureShellResources();
    setObjectName(QStringLiteral("CompanyInformation"));
    setWindowTitle(QStringLiteral("Company Information"));
    setWindowIcon(shellIcon(QStringLiteral("IT-Quorvin.ico")));

    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget;
    auto* form = new QFormLayout(general);
    m_id = new QLabel(general);
    m_id->setObjectName(QStringLiteral("SystemConfigID"));
    form->addRow(QString(), m_id);
    const FileLayout& layout = layoutOf(FileId::Config);
    for (const EntryDef& def : entries) {
        auto* edit = new QLineEdit(general);
        edit->setObjectName(layout.fields[def.field].name);
        edit->setMaxLength(layout.fields[def.field].width);
        const int shown = def.shownWidth ? def.shownWidth : layout.fields[def.field].width;
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(shown, 60) + 8);
        form->addRow(QString::fromLatin1(def.prompt), edit);
        m_entries.emplace_back(def.field, edit);
    }
    m_go = new QPushButton(QStringLiteral("Go >"), general);
    form->addRow(QString(), m_go);
    tabs->addTab(general, QStringLiteral("&1) General"));

    m_ok = new QPushButton(shellIcon(QStringLiteral("~OK.Ico")), QStringLiteral("&OK"), this);
    m_ok->setToolTip(QStringLiteral("Ok (Alt O)"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel =
        new QPushButton(shellIcon(QStringLiteral("~Cancel.Ico")), QStringLiteral("&Cancel"), this);
    m_cancel->setToolTip(QStringLiteral("Cancel (Esc)"));
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(help);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CompanyInformationWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_go, &QPushButton::clicked, this, [this] { goToWebSite(); });
    display();
    entry(Con::CompanyName)->setFocus();
}

QLineEdit* CompanyInformationWindow::entry(int field) const
{
    for (const auto& [f, edit] : m_entries)
        if (f == field)
            return edit;
    return nullptr;
}

void CompanyInformationWindow::display()
{
    const Record& record = config(m_thread);
    m_id->setText(Picture::of(QStringLiteral("n14"))
                      .formatNumber(Decimal(record.number(Con::SystemConfigID), 0))
                      .trimmed());
    for (const auto& [field, edit] : m_entries)
        edit->setText(record.text(field));
}

void CompanyInformationWindow::takeScreenValues()
{
    Record& record = config(m_thread);
    for (const auto& [field, edit] : m_entries)
        record.setText(field, edit->text());
}

void CompanyInformationWindow::save()
{
    takeScreenValues();
    Record& record = config(m_thread);
    record.setNumber(Con::SystemConfigID, 1);
    ThreadDictionary& dictionary = ThreadDictionary::of(m_thread);
    // The outcome is the file manager's to report; the form closes either way.
    if (m_rowFound)
        dictionary.relations(FileId::Config).update();
    else
        dictionary.file(FileId::Config).insert();
    m_saved = true;
    close();
}

QCoro::Task<> CompanyInformationWindow::goToWebSite()
{
    takeScreenValues();
    if (m_program.links.feBrowser_MainExample) {
        QPointer<CompanyInformationWindow> self(this);
        setEnabled(false);
        const QString address = config(m_thread).text(Con::WebSite);
        co_await m_program.links.feBrowser_MainExample(m_program, m_thread, address);
        if (!self)
            co_return;
        setEnabled(true);
    }
    display();
}

void CompanyInformationWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_finished) {
        m_finished = true;
        emit finished(m_saved);
    }
}

// OK is the default button: Enter in any entry presses it.
void CompanyInformationWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_ok->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> CompanyInformation(Program& program, ProgramThread& thread)
{
    thread.ThreadRequest = 0;
    thread.ThreadResponse = 0;
    thread.errors().pushProcedure(QStringLiteral("CompanyInformation"));
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    RelationManager& file = dictionary.relations(FileId::Config);
    file.open();
    Record& record = dictionary.buffer(FileId::Config);
    record.setNumber(Con::SystemConfigID, 1);
    const bool rowFound = dictionary.file(FileId::Config).fetch(Con::KeySystemConfigID).isOk();

    auto* window = new CompanyInformationWindow(program, thread, rowFound);
    window->show();
    window->activateWindow();
    const bool saved = co_await qCoro(window, &CompanyInformationWindow::finished);
    window->deleteLater();
    co_await nextTurn();
    file.close();
    thread.ThreadResponse = saved ? 1 : 2;
    thread.errors().popProcedure();
}
