#include "platform/reporting/ReportManager.h"

ReportManager::ReportManager(ReportEngine& engine, ProcessManager& process, QObject* parent)
    : QObject(parent), m_engine(engine), m_process(process)
{
    m_process.setTakeRecord([this] {
        if (!m_engine.isOpen()) {
            m_engine.open();
            if (m_opened)
                m_opened();
        }
        if (m_take)
            m_take();
        else
            m_engine.takeRecord();
    });
    connect(&m_process, &ProcessManager::finished, this, &ReportManager::onFinished);
}

void ReportManager::onFinished(ProcessManager::Outcome outcome)
{
    if (outcome == ProcessManager::Outcome::Completed) {
        m_engine.close();
        if (m_preview)
            m_preview(m_engine.pages());
        m_engine.clearPageList();
    } else {
        m_engine.discard();
    }
    emit ended(outcome);
}
