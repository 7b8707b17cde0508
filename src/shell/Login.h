#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class FileManager;
class QLineEdit;
class QPushButton;

// The login window: a user name and a masked password checked against
// SystemUSer, as many times as the user tries. It finishes with true only
// after a successful login, which has set GLO:UserID; every other way of
// closing it finishes with false.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int EntryWidth = 20;

    LoginWindow(ProgramThread& thread, Globals& globals);

    QLineEdit* nameEntry() const { return m_name; }
    QLineEdit* passwordEntry() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The dbo_usr:UserID of the first user in file order whose name matches
    // without regard to case and whose password matches exactly, both as
    // 20-character fields (trailing blanks do not count, leading ones do).
    static std::optional<qint32> matchingUser(FileManager& users, const QString& name,
                                              const QString& password);

signals:
    void finished(bool loggedIn);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tryLogin();
    void invalidLogin(const QString& text);

    ProgramThread& m_thread;
    Globals& m_globals;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_cancel;
    bool m_success = false;
    bool m_finished = false;
};

// Runs the login window. Returns true after a successful login; any other
// end of the window ends the program with exit code 0 (Program::endProgram)
// and, where that returns, gives false.
QCoro::Task<bool> Login(Program& program, ProgramThread& thread);
