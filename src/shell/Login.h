#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/Program.h"

#include <optional>

class FileManager;
class QLineEdit;
class QPushButton;

// The login window: a user name and a masked password checked against
// SystemUSer, as many times as the user tries. It ends completed only after
// a successful login, which has set GLO:UserID; every other way of closing
// it ends cancelled.
class LoginWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static constexpr int EntryWidth = 20;

    LoginWindow(Program& program, ProgramThread& thread);

    QLineEdit* nameEntry() const { return m_name; }
    QLineEdit* passwordEntry() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool loggedIn() const { return m_success; }

    // The dbo_usr:UserID of the first user in file order whose name matches
    // without regard to case and whose password matches exactly, both as
    // 20-character fields (trailing blanks do not count, leading ones do).
    static std::optional<qint32> matchingUser(FileManager& users, const QString& name,
                                              const QString& password);

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;

private:
    void buildWindow();
    void tryLogin();
    void invalidLogin(const QString& text);

    Globals& m_globals;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_success = false;
};

// Runs the login window. Returns true after a successful login; any other
// end of the window ends the program with exit code 0 (Program::endProgram)
// and, where that returns, gives false.
QCoro::Task<bool> Login(Program& program, ProgramThread& thread);
