#include "OtherProcess.h"

#include "platform/storage/DataFile.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

OtherProcess::OtherProcess(const Body& body)
{
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) {
        m_ended = true;
        m_result = 127;
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        m_fromTest = down[0];
        m_toTest = up[1];
        ::_exit(body(*this));
    }
    // The test keeps only its own ends, so that a child that ends unasked is
    // seen as the end of its lines.
    ::close(down[0]);
    ::close(up[1]);
    m_toChild = down[1];
    m_fromChild = up[0];
    if (m_pid < 0) {
        m_ended = true;
        m_result = 127; // as a shell says of a program it could not start
    }
}

OtherProcess::~OtherProcess()
{
    kill();
    ::close(m_toChild);
    ::close(m_fromChild);
}

OtherProcess::Body OtherProcess::holding(const FileLayout& layout, OpenMode mode)
{
    return [&layout, mode](OtherProcess& station) {
        DataFile held(layout);
        station.ready(bool(held.open(mode)));
        station.waitToGoOn();
        return 0;
    };
}

void OtherProcess::tell(const QByteArray& line) const
{
    const QByteArray text = line + '\n';
    qsizetype sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(m_toTest, text.constData() + sent, size_t(text.size() - sent));
        if (n <= 0)
            return;
        sent += n;
    }
}

void OtherProcess::waitToGoOn() const
{
    char c;
    while (::read(m_fromTest, &c, 1) < 0 && errno == EINTR) {
    }
}

void OtherProcess::exec(char* const argv[]) const
{
    // Only calls that are safe after a fork of a process with threads.
    if (::dup2(m_fromTest, STDIN_FILENO) >= 0 && ::dup2(m_toTest, STDOUT_FILENO) >= 0)
        ::execv(argv[0], argv);
    ::_exit(127);
}

QString OtherProcess::heard() const
{
    QByteArray line;
    char c;
    while (::read(m_fromChild, &c, 1) == 1 && c != '\n')
        line += c;
    return QString::fromUtf8(line);
}

void OtherProcess::goOn() const
{
    while (::write(m_toChild, "g", 1) < 0 && errno == EINTR) {
    }
}

void OtherProcess::ended(int status)
{
    m_ended = true;
    m_result = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int OtherProcess::wait()
{
    int status = 0;
    if (!m_ended && ::waitpid(m_pid, &status, 0) == m_pid)
        ended(status);
    return m_result;
}

bool OtherProcess::running()
{
    int status = 0;
    if (!m_ended && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        ended(status);
    return !m_ended;
}

void OtherProcess::kill()
{
    if (m_ended)
        return;
    ::kill(m_pid, SIGKILL);
    wait();
}
