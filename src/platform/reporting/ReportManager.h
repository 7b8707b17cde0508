#pragma once

#include "platform/reporting/ProcessManager.h"
#include "platform/reporting/ReportEngine.h"

#include <QObject>
#include <QStringList>
#include <functional>

// Runs a report: the process manager's rows go to the report's TakeRecord
// (by default the engine's first detail band); a completed run closes the
// last page and hands the page list to the preview step, after which the
// list is emptied; a cancelled run leaves no pages. A report whose pages
// cannot be written stops at once, shows why and leaves no pages; one that
// made no page at all is not previewed.
class ReportManager : public QObject
{
    Q_OBJECT
public:
    static inline const QString FailedTitle = QStringLiteral("Report Not Completed");

    ReportManager(ReportEngine& engine, ProcessManager& process, QObject* parent = nullptr);

    void setTakeRecord(std::function<void()> take) { m_take = std::move(take); }
    // Called before the first row is printed, once the report has opened.
    void setOpenReport(std::function<void()> opened) { m_opened = std::move(opened); }
    void setPreview(std::function<void(const QStringList& pages)> preview)
    {
        m_preview = std::move(preview);
    }

    // Where a failed report says why.
    void setMessageSink(MessageSink* sink) { m_sink = sink; }

    ReportEngine& engine() { return m_engine; }
    ProcessManager& process() { return m_process; }

signals:
    // After the preview step (completed runs) or the discard (cancelled and
    // failed ones, and completed ones without a page, which end as NoRecords).
    void ended(ProcessManager::Outcome outcome);

private:
    void onFinished(ProcessManager::Outcome outcome);

    ReportEngine& m_engine;
    ProcessManager& m_process;
    std::function<void()> m_take;
    std::function<void()> m_opened;
    std::function<void(const QStringList&)> m_preview;
    MessageSink* m_sink = nullptr;
};
