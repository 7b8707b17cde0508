#include "setup/FirstInstallation.h"

#include "data/ThreadDictionary.h"
#include "setup/ConsoleMessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

struct CodeRow
{
    const char* code;
    const char* type;
    const char* description;
};

// The class rows come first, so that they get the ids 1 and 2 the program
// looks them up by.
const CodeRow controlCodes[] = {
    {"CMP", "PC", "Computers"}, {"CMP", "SRV", "Servers"},       {"PRN", "PRN", "Printers"},
    {"DVC", "CRT", "Monitor"},  {"DVC", "LRT", "LCD Monitor"},   {"DVC", "MCE", "Mouse"},
    {"DVC", "KYB", "Keyboard"}, {"DVC", "DSL", "DSL Device"},    {"DVC", "RTR", "Router"},
    {"DVC", "PHN", "Phone"},    {"DVC", "MBL", "Mobile Device"},
};

bool folderIsWritable(const QString& path)
{
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("setup-XXXXXX")));
    return probe.open();
}

} // namespace

FirstInstallation::FirstInstallation(QString userName, QString password)
    : m_userName(std::move(userName)), m_password(std::move(password))
{
}

FirstInstallation::Outcome FirstInstallation::fail(Outcome outcome, const QString& message)
{
    m_message = message;
    return outcome;
}

FirstInstallation::Outcome FirstInstallation::run()
{
    if (m_userName.trimmed().isEmpty() || m_password.trimmed().isEmpty())
        return fail(Outcome::InvalidUser,
                    QStringLiteral("Both a user name and a password are needed."));
    if (m_userName.size() > FieldWidth || m_password.size() > FieldWidth)
        return fail(Outcome::InvalidUser,
                    QStringLiteral("A user name and a password have at most %1 characters.")
                        .arg(FieldWidth));

    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("Data"));
    if (!QDir().mkpath(folder) || !folderIsWritable(folder))
        return fail(
            Outcome::CannotWrite,
            QStringLiteral("The folder %1 cannot be written; nothing was set up.").arg(folder));

    // Opened here only to look: the file manager would create or repair it.
    {
        DataFile users(layoutOf(FileId::SystemUSer));
        if (QFileInfo::exists(users.path())) {
            if (!users.open(OpenMode::ReadOnly | OpenMode::DenyNone))
                return fail(Outcome::UnreadableUsers,
                            QStringLiteral("The user file %1 cannot be read; it was left as it is.")
                                .arg(users.path()));
            // A count that fails is no proof of an empty file.
            qint64 count = 0;
            if (!users.recordCount(count))
                return fail(Outcome::UnreadableUsers,
                            QStringLiteral("The user file %1 cannot be read; it was left as it is.")
                                .arg(users.path()));
            if (count > 0)
                return fail(Outcome::UsersExist,
                            QStringLiteral("The folder %1 already has login users; nothing was "
                                           "changed.")
                                .arg(folder));
        }
    }

    ConsoleMessageBoxes boxes;
    ProgramThread thread(boxes, ThreadDictionary::make);
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    // Every data file, so that the first start finds them all.
    for (int i = 0; i < FileCount; ++i)
        if (!dictionary.file(FileId(i)).openNow())
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The data file %1 could not be opened.")
                            .arg(dictionary.file(FileId(i)).fileName()));

    FileManager& users = dictionary.file(FileId::SystemUSer);
    if (!users.primeRecord())
        return fail(Outcome::CannotWrite, QStringLiteral("The first user could not be written."));
    users.buffer().setText(dbo_usr::UserName, m_userName);
    users.buffer().setText(dbo_usr::Password, m_password);
    if (!users.insert())
        return fail(Outcome::CannotWrite, QStringLiteral("The first user could not be written."));
    const qint64 userId = users.buffer().number(dbo_usr::UserID);

    FileManager& levels = dictionary.file(FileId::SystemLevels);
    Record& rights = levels.buffer();
    bool written = bool(levels.primeRecord()) && rights.setNumber(dbo_usr_lvl::UserID, userId);
    for (dbo_usr_lvl::Field flag :
         {dbo_usr_lvl::Printers, dbo_usr_lvl::Computers, dbo_usr_lvl::Servers, dbo_usr_lvl::Toners,
          dbo_usr_lvl::Devices, dbo_usr_lvl::ControlCodes, dbo_usr_lvl::Staff,
          dbo_usr_lvl::AddUsers})
        written = written && rights.setNumber(flag, 1);
    if (!written || !levels.insert())
        return fail(Outcome::CannotWrite,
                    QStringLiteral("The first user's rights could not be written."));

    // Codes kept in a folder that had no users are the installer's own.
    FileManager& code = dictionary.file(FileId::Code);
    qint64 codes = 0;
    if (!code.count(ViewQuery(), codes))
        return fail(Outcome::CannotWrite, QStringLiteral("The control codes could not be read."));
    if (codes == 0) {
        for (const CodeRow& row : controlCodes) {
            if (!code.primeRecord())
                return fail(Outcome::CannotWrite,
                            QStringLiteral("The control codes could not be written."));
            code.buffer().setText(dbo_cod::Code, QString::fromLatin1(row.code));
            code.buffer().setText(dbo_cod::CodeType, QString::fromLatin1(row.type));
            code.buffer().setText(dbo_cod::Description, QString::fromLatin1(row.description));
            if (!code.insert())
                return fail(Outcome::CannotWrite,
                            QStringLiteral("The control codes could not be written."));
        }
    }
    for (int i = 0; i < FileCount; ++i)
        dictionary.file(FileId(i)).close();
    m_message = QStringLiteral("The folder %1 is ready; log in as %2.").arg(folder, m_userName);
    return Outcome::Created;
}
