/*
 * Ties a run to its report: each record the process manager delivers is passed to the engine, and
 * the end of the run decides whether the pages are previewed or discarded.
 */
#include "platform/reporting/ReportManager.h"

ReportManager::ReportManager(ReportEngine& engine, ProcessManager& process, QObject* parent)
    : QObject(parent), m_engine(engine), m_process(process)
{
    m_process.setTakeRecord([this] {
        if (m_engine.failed()) {
            m_process.cancel();
            return;
        }
        if (!m_engine.isOpen()) {
            m_engine.open();
            if (m_opened)
                m_opened();
        }
        if (m_take)
            m_take();
        else
            m_engine.takeRecord();
        // Checked again after the row, so that a page that could not be written stops the run here
        // and not one row later.
        if (m_engine.failed())
            m_process.cancel();
    });
    connect(&m_process, &ProcessManager::finished, this, &ReportManager::onFinished);
}

void ReportManager::onFinished(ProcessManager::Outcome outcome)
{
    // close() comes before the page check because it finishes the last page and may itself fail.
    if (outcome == ProcessManager::Outcome::Completed && m_engine.close().isOk() &&
        !m_engine.pages().isEmpty()) {
        if (m_preview)
            m_preview(m_engine.pages());
        m_engine.clearPageList();
        emit ended(outcome);
        return;
    }
    m_engine.discard();
    // A failing row ends the run through cancel(), so the engine's status overrides the outcome
    // passed in.
    if (m_engine.failed()) {
        if (m_sink)
            m_sink->show(FailedTitle, m_engine.status().errorText());
        outcome = ProcessManager::Outcome::Failed;
    } else if (outcome == ProcessManager::Outcome::Completed) {
        outcome = ProcessManager::Outcome::NoRecords;
    }
    emit ended(outcome);
}
