// velmora-setup: the installation's first step, run once in the folder in
// which Velmora will be started. It asks for the first user's name and
// password on the terminal (the password unseen), or reads them line by line
// from a pipe; a password is never taken from the command line, where every
// user of the machine could read it.
#include "setup/FirstInstallation.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QString readLine(bool masked)
{
    termios before{};
    const bool terminal = isatty(STDIN_FILENO);
    if (masked && terminal) {
        tcgetattr(STDIN_FILENO, &before);
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    static QTextStream in(stdin);
    const QString line = in.readLine();
    if (masked && terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fputs("\n", stderr);
    }
    return line;
}

QString ask(const char* prompt, bool masked)
{
    if (isatty(STDIN_FILENO)) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    return readLine(masked);
}

int usage()
{
    std::fputs("Usage: velmora-setup [--if-needed] [--user NAME]\n"
               "Creates the Data folder of the current directory with its first login user,\n"
               "who gets every right. The name and password are asked for on the terminal,\n"
               "or read one per line from the standard input. With --if-needed a folder\n"
               "whose user file already holds users is left alone without asking.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString userName;
    bool ifNeeded = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--user") && i + 1 < args.size())
            userName = args[++i];
        else if (args[i] == QLatin1String("--if-needed"))
            ifNeeded = true;
        else
            return usage();
    }
    if (ifNeeded) {
        // An unreadable user file is the program's to report when it opens it.
        if (FirstInstallation::need() != FirstInstallation::Need::Setup)
            return 0;
        std::fputs("The Data folder has no login users yet; set up the first one.\n", stderr);
    }
    if (userName.isEmpty())
        userName = ask("User name: ", false);
    QString password = ask("Password: ", true);
    if (isatty(STDIN_FILENO) && ask("Repeat the password: ", true) != password) {
        std::fputs("The two passwords differ; nothing was set up.\n", stderr);
        return 1;
    }
    FirstInstallation setup(userName, password);
    password.fill(QLatin1Char(' '));
    const auto outcome = setup.run();
    std::fprintf(stderr, "%s\n", qUtf8Printable(setup.message()));
    return outcome == FirstInstallation::Outcome::Created ? 0 : 1;
}
