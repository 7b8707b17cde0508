#include "support/OtherStation.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

OtherStation::OtherStation(const QString& path)
{
    int ready[2];
    int go[2];
    if (pipe(ready) != 0)
        return;
    if (pipe(go) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    const QByteArray native = path.toLocal8Bit();
    m_child = fork();
    if (m_child == 0) {
        // Only SQLite and plain calls in the child: it shares nothing else with the test.
        sqlite3* db = nullptr;
        const bool held =
            sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char answer = held ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        char c;
        (void)!read(go[0], &c, 1); // also returns when the test is gone
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    m_go = go[1];
    char answer = 0;
    m_holds = m_child > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
}

OtherStation::~OtherStation()
{
    letGo();
}

void OtherStation::letGo()
{
    if (m_go >= 0) {
        (void)!write(m_go, "g", 1);
        close(m_go);
        m_go = -1;
    }
    if (m_child > 0) {
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    m_holds = false;
}
