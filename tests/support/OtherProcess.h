#pragma once

#include "platform/storage/OpenMode.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

struct FileLayout;

// Another process beside the test, forked from it: a second station or a
// tool working on the same files as the program. The child runs `body` and
// ends with its result as exit status, without running the test's own
// clean-up. The two talk in lines: the child tells the test how far it got,
// the test tells it to go on. A child still running when the object goes is
// killed, so that no test leaves one behind.
class OtherProcess
{
public:
    using Body = std::function<int(OtherProcess&)>;

    explicit OtherProcess(const Body& body);
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // A station that opens the data file of `layout` (in the current folder)
    // in `mode`, says whether it could, and holds it until told to go on.
    static Body holding(const FileLayout& layout, OpenMode mode);

    // In the child: a line for the test; "ready" (or "failed") for ready().
    void tell(const QByteArray& line) const;
    void ready(bool ok) const { tell(ok ? "ready" : "failed"); }
    // Blocks until the test says goOn(), or has ended.
    void waitToGoOn() const;
    // Becomes the program `argv` names (made before the fork), its input the
    // test's lines and its output the child's; never returns.
    [[noreturn]] void exec(char* const argv[]) const;

    // In the test: the child's next line, empty once it has ended.
    QString heard() const;
    // Whether the child's next line says it is ready.
    bool isReady() const { return heard() == QLatin1String("ready"); }
    void goOn() const;
    // Waits for the child's end: its exit status, or minus the signal that
    // ended it.
    int wait();
    // Whether the child has not ended yet (without waiting for it).
    bool running();
    void kill();

private:
    void ended(int status);

    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    int m_toTest = -1;
    int m_fromTest = -1;
    bool m_ended = false;
    int m_result = 0;
};
