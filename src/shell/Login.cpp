#include "shell/Login.h"

#include "data/ThreadDictionary.h"
#include "platform/values/FixedText.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/Resizer.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString asField(const QString& text)
{
    return FixedText::padded(text, LoginWindow::EntryWidth);
}

} // namespace

LoginWindow::LoginWindow(Program& program, ProgramThread& thread)
    : WindowProcedure(thread, QStringLiteral("Login"), program.globals.Wallpaper),
      m_globals(program.globals)
{
}

QCoro::Task<Status> LoginWindow::matchingUser(FileManager& users, QString name, QString password,
                                              std::optional<qint32>& found)
{
    const QString wantedName = asField(name).toUpper();
    const QString wantedPassword = asField(password);
    found.reset();
    Record user(users.layout());
    std::function<bool()> each = [&] {
        if (asField(user.text(dbo_usr::UserName)).toUpper() == wantedName &&
            asField(user.text(dbo_usr::Password)) == wantedPassword)
            found = qint32(user.number(dbo_usr::UserID));
        return !found;
    };
    const ViewQuery fileOrder;
    co_return co_await users.selectAsync(fileOrder, user, std::move(each));
}

QCoro::Task<bool> LoginWindow::InitFiles()
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread());
    // A file that cannot be opened has shown its message and ended the
    // program; the window then opens on what there is, as before.
    const Status levels = co_await dictionary.relations(FileId::SystemLevels).openAsync();
    levels.ignore(); // reported by its file manager, as above
    setFilesOpened(true);
    // A damaged user file ends the program here, before anyone can type.
    const Status users = co_await dictionary.file(FileId::SystemUSer).useFileAsync();
    users.ignore(); // reported by its file manager; a user file that cannot be read finds nobody
    co_return true;
}

int LoginWindow::Init()
{
    WindowProcedure::Init();
    buildWindow();
    openWindow();
    Resizer::apply(window(), ResizeStrategy::ListsAndEntries);
    // Never shown as a caption; it names the window in the desktop's task list.
    DecorateWindow(window(), QStringLiteral("IT Quorvin Login"),
                   {{StandardButton::Ok, m_login}, {StandardButton::Cancel, m_cancel}}, m_login);
    setFirstField(m_name);
    window()->activateWindow();
    focusFirstField();
    return 0;
}

void LoginWindow::buildWindow()
{
    auto* body = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    body->setObjectName(name());

    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("LoginName"));
    m_name->setMaxLength(EntryWidth);
    // The window has no prompts of its own; each entry says what it takes.
    m_name->setPlaceholderText(QStringLiteral("User name"));
    m_password = new QLineEdit(body);
    m_password->setObjectName(QStringLiteral("LoginPassword"));
    m_password->setMaxLength(EntryWidth);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Password"));

    auto* key = new QLabel(body);
    key->setPixmap(IconMap::icon(QStringLiteral("XP - Key Manager.ico")).pixmap(32, 32));
    auto* picture = new QLabel(body);
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/Login02.bmp")));

    // The Login button shows only its icon, on a raised button face so that
    // it reads as a button; it is the window's default.
    m_login = new QPushButton(body);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_login->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), body);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setAutoDefault(false);
    m_login->setMinimumSize(m_cancel->sizeHint());

    auto* grid = new QGridLayout(body);
    grid->addWidget(picture, 0, 0, 4, 1);
    grid->addWidget(key, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_password, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 1);

    connect(m_login, &QPushButton::clicked, this, [this] { tryLogin(); });
    // Enter in either entry logs in, as the default button would.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { tryLogin(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { tryLogin(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { post(RequestResult::Cancelled); });
    setWindow(body);
}

void LoginWindow::Kill()
{
    if (FilesOpened()) {
        ThreadDictionary::of(thread()).relations(FileId::SystemLevels).close();
        setFilesOpened(false);
    }
    WindowProcedure::Kill();
}

void LoginWindow::invalidLogin(const QString& text)
{
    QApplication::beep();
    Message message;
    message.title = QStringLiteral("Invalid Login");
    message.text = text;
    thread().errors().show(message);
}

QCoro::Task<> LoginWindow::tryLogin()
{
    if (isEnding() || isWaiting())
        co_return;
    m_success = false;
    if (isBlank(m_name->text()) || isBlank(m_password->text())) {
        invalidLogin(QStringLiteral("You must enter both a user name and password!"));
        if (isBlank(m_name->text()))
            m_name->setFocus();
        if (isBlank(m_password->text()))
            m_password->setFocus();
        co_return;
    }
    FileManager& users = ThreadDictionary::of(thread()).file(FileId::SystemUSer);
    const QString name = m_name->text();
    const QString password = m_password->text();
    std::optional<qint32> found;
    // The window takes no input while the read waits for another station.
    QCoro::Task<Status> matching = matchingUser(users, name, password, found);
    QCoro::Task<Status> held = holding(std::move(matching));
    const Status read = co_await std::move(held);
    if (found) {
        m_globals.UserID = *found;
        m_success = true;
        post(RequestResult::Completed);
        co_return;
    }
    if (!read) {
        // Nobody was refused: the users could not be read (another station's
        // commit held the file past the wait). The entries stay as typed for
        // the next attempt.
        thread().errors().showReadError(users.fileName(), read.errorText());
        m_name->setFocus();
        co_return;
    }
    invalidLogin(QStringLiteral("The user name or password did not match!"));
    m_password->clear();
    m_name->setFocus();
}

QCoro::Task<bool> Login(Program& program, ProgramThread& thread)
{
    LoginWindow login(program, thread);
    co_await login.Run();
    if (login.loggedIn())
        co_return true;
    program.endProgram(0);
    co_return false;
}
