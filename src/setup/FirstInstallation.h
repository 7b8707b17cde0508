#pragma once

#include <QString>

// Prepares the Data folder of the current directory for a first start: the
// data files, one login user with every right, and the control codes the
// program relies on. A folder whose user file already holds users, or that
// cannot be read as ours, is left exactly as it is.
class FirstInstallation
{
public:
    enum class Outcome { Created, InvalidUser, UsersExist, UnreadableUsers, CannotWrite };

    FirstInstallation(QString userName, QString password);

    Outcome run();
    // What to tell the person installing; it never repeats the password.
    QString message() const { return m_message; }

    static constexpr int FieldWidth = 20;

private:
    Outcome fail(Outcome outcome, const QString& message);

    QString m_userName;
    QString m_password;
    QString m_message;
};
