#pragma once

#include <QString>
#include <sys/types.h>

// Another station's write transaction on a data file, in a process of its
// own so that its locks are another process's. From the constructor until
// letGo() the file takes no new reader, as while that station's commit
// waits behind a long reader or is being written.
class OtherStation
{
public:
    explicit OtherStation(const QString& path);
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;
    // Lets go, if not yet done, and waits for the process.
    ~OtherStation();

    // The transaction stands: the file is held.
    bool holds() const { return m_holds; }
    // Commits and waits until the process is gone.
    void letGo();

private:
    pid_t m_child = -1;
    int m_go = -1; // written to: the station commits
    bool m_holds = false;
};
