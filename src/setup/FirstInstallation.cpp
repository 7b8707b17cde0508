/*
 * Prepares a data folder for its first use: the data files, one login user with full rights and a
 * set of control codes. run checks the input, the folder and the existing user file before it lets
 * writeRows open and fill the files. The rows are written in one transaction over three files, and
 * when that fails run removes the files that were missing beforehand. Each failure passes through
 * fail, which keeps the text for the user beside the outcome.
 */
#include "setup/FirstInstallation.h"

#include "data/ThreadDictionary.h"
#include "platform/storage/Transaction.h"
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

// Tries to create a real file instead of asking for permissions, which may not tell the whole
// truth. The probe file is deleted when the object goes out of scope.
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

// Stores the message and hands the outcome back, so that a caller can do both in one return
// statement.
FirstInstallation::Outcome FirstInstallation::fail(Outcome outcome, const QString& message)
{
    m_message = message;
    return outcome;
}

FirstInstallation::Need FirstInstallation::need()
{
    // Opened here only to look: the file manager would create or repair it.
    DataFile users(layoutOf(FileId::SystemUSer));
    // Tested before opening, because a missing file means that setup is needed, while one that
    // exists but does not open must be left alone.
    if (!QFileInfo::exists(users.path()))
        return Need::Setup;
    if (!users.open(OpenMode::ReadOnly | OpenMode::DenyNone))
        return Need::Unreadable;
    qint64 count = 0;
    // A count that fails is no proof of an empty file.
    if (!users.recordCount(count))
        return Need::Unreadable;
    // A user file without rows is treated like a missing one, so a setup that left it empty can be
    // repeated.
    return count > 0 ? Need::Ready : Need::Setup;
}

FirstInstallation::Outcome FirstInstallation::run()
{
    // Trimmed only for this test; the name and the password are stored as they were given, outer
    // blanks included.
    if (m_userName.trimmed().isEmpty() || m_password.trimmed().isEmpty())
        return fail(Outcome::InvalidUser,
                    QStringLiteral("Both a user name and a password are needed."));
    // Checked before the disk is touched, so that a value too long for its field is refused and
    // not cut.
    if (m_userName.size() > FieldWidth || m_password.size() > FieldWidth)
        return fail(Outcome::InvalidUser,
                    QStringLiteral("A user name and a password have at most %1 characters.")
                        .arg(FieldWidth));

    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("Data"));
    // Must be read before mkpath, which would make the answer true in either case.
    const bool folderExisted = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder) || !folderIsWritable(folder))
        return fail(
            Outcome::CannotWrite,
            QStringLiteral("The folder %1 cannot be written; nothing was set up.").arg(folder));

    // Only Need::Setup goes on from here; the other two return before any data file is opened for
    // writing.
    switch (need()) {
    case Need::Ready:
        return fail(Outcome::UsersExist,
                    QStringLiteral("The folder %1 already has login users; nothing was changed.")
                        .arg(folder));
    case Need::Unreadable:
        return fail(Outcome::UnreadableUsers,
                    QStringLiteral("The user file %1 cannot be read; it was left as it is.")
                        .arg(DataFile(layoutOf(FileId::SystemUSer)).path()));
    case Need::Setup:
        break;
    }

    // The files that do not exist yet, noted before writeRows creates them. If 3 files were there
    // already, a failure leaves those 3 in place and removes the others.
    QStringList made;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = DataFile(layoutOf(FileId(i))).path();
        if (!QFileInfo::exists(path))
            made << path;
    }
    const Outcome outcome = writeRows();
    if (outcome != Outcome::Created) {
        for (const QString& path : std::as_const(made))
            QFile::remove(path);
        // rmdir removes only an empty folder, so anything else that was put there keeps it.
        if (!folderExisted)
            QDir().rmdir(folder);
        return outcome;
    }
    m_message = QStringLiteral("The folder %1 is ready; log in as %2.").arg(folder, m_userName);
    return Outcome::Created;
}

// Opens every data file, writes the rows inside one transaction and closes the files again on
// success and failure alike.
FirstInstallation::Outcome FirstInstallation::writeRows()
{
    // Declared before the thread that is given it, and therefore destroyed after it.
    ConsoleMessageBoxes boxes;
    ProgramThread thread(boxes, ThreadDictionary::make);
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    // Needed on failure too: run deletes the new files right afterwards, and some systems refuse
    // to delete a file that is still open.
    const auto closeAll = [&] {
        for (int i = 0; i < FileCount; ++i)
            dictionary.file(FileId(i)).close();
    };
    // Every data file, so that the first start finds them all.
    for (int i = 0; i < FileCount; ++i) {
        if (!dictionary.file(FileId(i)).openNow()) {
            closeAll();
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The data file %1 could not be opened; nothing was set up.")
                            .arg(dictionary.file(FileId(i)).fileName()));
        }
    }
    FileManager& users = dictionary.file(FileId::SystemUSer);
    FileManager& levels = dictionary.file(FileId::SystemLevels);
    FileManager& code = dictionary.file(FileId::Code);

    // A lambda, so that each early return ends the life of the transaction first and still reaches
    // closeAll below.
    const Outcome outcome = [&] {
        Transaction setup;
        // Names the three files that receive rows; the other data files are only opened.
        if (!setup.begin({&users.file(), &levels.file(), &code.file()}, 10000))
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The data files are in use; nothing was set up."));

        // Another setup may have come first; its user stays the only one.
        qint64 count = 0;
        // need counted before the transaction began, so the count is repeated inside it. A count
        // that fails stops the setup as well.
        if (!users.count(ViewQuery(), count) || count > 0)
            return fail(Outcome::UsersExist,
                        QStringLiteral("The folder already has login users; nothing was changed."));
        if (!users.primeRecord())
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The first user could not be written; nothing was set up."));
        users.buffer().setText(dbo_usr::UserName, m_userName);
        users.buffer().setText(dbo_usr::Password, m_password);
        if (!users.insert())
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The first user could not be written; nothing was set up."));
        // Read after the insert and used as the key that ties the rights row to this user.
        const qint64 userId = users.buffer().number(dbo_usr::UserID);

        // Collects the success of every step up to the insert. After the first failure && skips
        // the remaining calls, and the single test below stops the setup before an incomplete row
        // is written.
        bool rightsSet = bool(levels.primeRecord());
        Record& rights = levels.buffer();
        rightsSet = rightsSet && bool(rights.setNumber(dbo_usr_lvl::UserID, userId));
        for (dbo_usr_lvl::Field flag :
             {dbo_usr_lvl::Printers, dbo_usr_lvl::Computers, dbo_usr_lvl::Servers,
              dbo_usr_lvl::Toners, dbo_usr_lvl::Devices, dbo_usr_lvl::ControlCodes,
              dbo_usr_lvl::Staff, dbo_usr_lvl::AddUsers})
            rightsSet = rightsSet && bool(rights.setNumber(flag, 1));
        if (!rightsSet || !levels.insert())
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The first user's rights could not be written; nothing "
                                       "was set up."));

        // Codes kept in a folder that had no users are the installer's own.
        qint64 codes = 0;
        if (!code.count(ViewQuery(), codes))
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The control codes could not be read; nothing was set up."));
        // All or nothing: an empty code file gets the 11 rows above, while one that already holds
        // 5 codes keeps just those 5.
        if (codes == 0) {
            for (const CodeRow& row : controlCodes) {
                const bool primed = bool(code.primeRecord());
                if (primed) {
                    code.buffer().setText(dbo_cod::Code, QString::fromLatin1(row.code));
                    code.buffer().setText(dbo_cod::CodeType, QString::fromLatin1(row.type));
                    code.buffer().setText(dbo_cod::Description,
                                          QString::fromLatin1(row.description));
                }
                // If priming failed, the buffer was not filled and the insert is not tried.
                if (!primed || !code.insert())
                    return fail(Outcome::CannotWrite,
                                QStringLiteral("The control codes could not be written; nothing "
                                               "was set up."));
            }
        }
        // Success is reported only after the commit has worked; a failure here is handled like any
        // earlier one.
        if (!setup.commit())
            return fail(Outcome::CannotWrite,
                        QStringLiteral("The setup could not be saved; nothing was set up."));
        return Outcome::Created;
    }();
    closeAll();
    return outcome;
}
