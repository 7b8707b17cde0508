// Another station's write transactions on data files, as a program of its
// own: velmora-other-station [--for MS] PATH... holds each file in BEGIN
// EXCLUSIVE, says "ready" (or "failed") on its output, and commits once its
// input says go on or ends, or once MS milliseconds have passed. The tests
// start it rather than a fork that goes on in the test's code, which could
// meet a lock that one of the test's other threads held at the fork.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    int first = 1;
    int holdMs = -1; // until told
    if (argc > 2 && std::strcmp(argv[1], "--for") == 0) {
        holdMs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc)
        return 2;
    std::vector<sqlite3*> held;
    bool ok = true;
    for (int i = first; i < argc; ++i) {
        sqlite3* db = nullptr;
        ok = ok && sqlite3_open_v2(argv[i], &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        held.push_back(db);
    }
    const char* line = ok ? "ready\n" : "failed\n";
    if (write(STDOUT_FILENO, line, std::strlen(line)) < 0)
        return 1;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, holdMs) < 0 && errno == EINTR) {
    }
    for (sqlite3* db : held) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return 0;
}
