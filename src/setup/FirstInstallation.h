#pragma once

#include <QString>

// Prepares the Data folder of the current directory for a first start: the
// data files, one login user with every right, and the control codes the
// program relies on. A folder whose user file already holds users, or that
// cannot be read as ours, is left exactly as it is. The user, the rights row
// and the codes are written in one transaction: a setup that fails leaves the
// folder as it found it (files it made are removed again) and can run again.
class FirstInstallation
{
public:
    enum class Outcome { Created, InvalidUser, UsersExist, UnreadableUsers, CannotWrite };
    // Whether the folder needs the setup: it has no user file or one without
    // users; Unreadable is a user file that cannot be read as ours.
    enum class Need { Setup, Ready, Unreadable };

    FirstInstallation(QString userName, QString password);

    Outcome run();
    // What to tell the person installing; it never repeats the password.
    QString message() const { return m_message; }

    static Need need();

    static constexpr int FieldWidth = 20;

private:
    Outcome fail(Outcome outcome, const QString& message);
    Outcome writeRows();

    QString m_userName;
    QString m_password;
    QString m_message;
};
