#include "shell/Login.h"

#include "data/ThreadDictionary.h"
#include "platform/values/FixedText.h"
#include "shell/NextTurn.h"
#include "shell/ShellIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoro/QCoroSignal>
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

LoginWindow::LoginWindow(ProgramThread& thread, Globals& globals)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_thread(thread), m_globals(globals)
{
    ensureShellResources();
    setObjectName(QStringLiteral("Login"));
    // Never shown as a caption; it names the window in the desktop's task list.
    setWindowTitle(QStringLiteral("IT Quorvin Login"));
    setWindowIcon(shellIcon(QStringLiteral("IT-Quorvin.ico")));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("LoginName"));
    m_name->setMaxLength(EntryWidth);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("LoginPassword"));
    m_password->setMaxLength(EntryWidth);
    m_password->setEchoMode(QLineEdit::Password);

    auto* key = new QLabel(this);
    key->setPixmap(shellIcon(QStringLiteral("XP - Key Manager.ico")).pixmap(32, 32));
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/Login02.bmp")));

    m_login = new QPushButton(this);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_login->setIcon(shellIcon(QStringLiteral("~OK.Ico")));
    m_login->setToolTip(QStringLiteral("Ok (Alt O)"));
    m_login->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    m_login->setFlat(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setIcon(shellIcon(QStringLiteral("~Cancel.Ico")));
    m_cancel->setToolTip(QStringLiteral("Cancel (Esc)"));
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancel->setFlat(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 4, 1);
    grid->addWidget(key, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_password, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 1);
    setMinimumSize(sizeHint());

    connect(m_login, &QPushButton::clicked, this, &LoginWindow::tryLogin);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    m_name->setFocus();
}

std::optional<qint32> LoginWindow::matchingUser(FileManager& users, const QString& name,
                                                const QString& password)
{
    const QString wantedName = asField(name).toUpper();
    const QString wantedPassword = asField(password);
    std::optional<qint32> found;
    Record user(users.layout());
    users.select(ViewQuery(), user, [&] {
        if (asField(user.text(dbo_usr::UserName)).toUpper() == wantedName &&
            asField(user.text(dbo_usr::Password)) == wantedPassword)
            found = qint32(user.number(dbo_usr::UserID));
        return !found;
    });
    return found;
}

void LoginWindow::invalidLogin(const QString& text)
{
    QApplication::beep();
    Message message;
    message.title = QStringLiteral("Invalid Login");
    message.text = text;
    m_thread.errors().show(message);
}

void LoginWindow::tryLogin()
{
    m_success = false;
    if (isBlank(m_name->text()) || isBlank(m_password->text())) {
        invalidLogin(QStringLiteral("You must enter both a user name and password!"));
        if (isBlank(m_name->text()))
            m_name->setFocus();
        if (isBlank(m_password->text()))
            m_password->setFocus();
        return;
    }
    FileManager& users = ThreadDictionary::of(m_thread).file(FileId::SystemUSer);
    if (const auto id = matchingUser(users, m_name->text(), m_password->text())) {
        m_globals.UserID = *id;
        m_success = true;
        close();
        return;
    }
    invalidLogin(QStringLiteral("The user name or password did not match!"));
    m_password->clear();
    m_name->setFocus();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_finished) {
        m_finished = true;
        emit finished(m_success);
    }
}

QCoro::Task<bool> Login(Program& program, ProgramThread& thread)
{
    thread.ThreadRequest = 0;
    thread.ThreadResponse = 0;
    thread.errors().pushProcedure(QStringLiteral("Login"));
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    RelationManager& levels = dictionary.relations(FileId::SystemLevels);
    levels.open();
    // A damaged user file ends the program here, before anyone can type.
    dictionary.file(FileId::SystemUSer).useFile();

    auto* window = new LoginWindow(thread, program.globals);
    window->show();
    window->activateWindow();
    const bool loggedIn = co_await qCoro(window, &LoginWindow::finished);
    window->deleteLater();
    if (!loggedIn) {
        program.endProgram(0);
        co_return false;
    }
    co_await nextTurn();
    levels.close();
    thread.ThreadResponse = 1;
    thread.errors().popProcedure();
    co_return true;
}
