#pragma once

#include "support/OtherProcess.h"

#include <QByteArray>
#include <QString>

// Another station's write transaction on a data file, in a program of its
// own (velmora-other-station) so that its locks are another process's. From
// the constructor until letGo() the file takes no new reader, as while that
// station's commit waits behind a long reader or is being written.
class OtherStation
{
public:
    explicit OtherStation(const QString& path);
    // Lets go, if not yet done.
    ~OtherStation() { letGo(); }

    // The transaction stands: the file is held.
    bool holds() const { return m_holds; }
    // Commits and waits until the process is gone.
    void letGo();
    // The station's program, for a test that holds several files at once.
    static const char* program() { return VELMORA_OTHER_STATION; }

private:
    // Made before the fork: the child only starts the program.
    QByteArray m_program;
    QByteArray m_path;
    OtherProcess m_process;
    bool m_holds = false;
    bool m_gone = false;
};
