#include "support/OtherStation.h"

OtherStation::OtherStation(const QString& path)
    : m_program(program()), m_path(path.toLocal8Bit()),
      m_process([this](OtherProcess& station) -> int {
          char* argv[] = {m_program.data(), m_path.data(), nullptr};
          station.exec(argv);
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
