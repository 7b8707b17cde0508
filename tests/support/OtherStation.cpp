#include "support/OtherStation.h"

#include <sqlite3.h>

OtherStation::OtherStation(const QString& path)
    : m_process([native = path.toLocal8Bit()](OtherProcess& station) {
          // Only SQLite in the child: it shares nothing else with the test.
          sqlite3* db = nullptr;
          const bool held =
              sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
          station.ready(held);
          station.waitToGoOn(); // also returns when the test is gone
          sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
          sqlite3_close(db);
          return 0;
      })
{
    m_holds = m_process.isReady();
}

void OtherStation::letGo()
{
    if (!m_gone) {
        m_process.goOn();
        m_process.wait();
        m_gone = true;
    }
    m_holds = false;
}
