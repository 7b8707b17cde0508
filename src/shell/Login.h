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

    // Into `found`: the dbo_usr:UserID of the first user in file order whose
    // name matches without regard to case and whose password matches
    // exactly, both as 20-character fields (trailing blanks do not count,
    // leading ones do), or nullopt when nobody matches. A pass that another
    // station's commit holds up waits for it as every read does; the result
    // is the read's, so a file that could not be read is told from a user
    // who did not match.
    static QCoro::Task<Status> matchingUser(FileManager& users, QString name, QString password,
                                            std::optional<qint32>& found);

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;

private:
    void buildWindow();
    QCoro::Task<> tryLogin();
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
