#pragma once

#include "platform/reporting/ProcessManager.h"
#include "platform/reporting/ReportEngine.h"
#include "platform/reporting/ReportManager.h"
#include "platform/reporting/ViewRowSource.h"
#include "platform/windows/WindowProcedure.h"
#include "reports/ListingReportDescription.h"
#include "reports/ReportServices.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class MessageSink;
class ProgressSource;
class ProgressWindow;
class QListWidget;
class QTabWidget;
class ThreadDictionary;

// The run of one listing report: its progress window reads the report's view
// in time slices, the engine keeps each finished page as a metafile, and a
// run that completed hands its pages to the preview step and waits for it.
// ThreadResponse is then the preview's result (1 printed, 2 not); a
// cancelled run, or one that read no rows, previews nothing and leaves 0.
// The page files live until the preview has closed and are then removed.
class ListingReport : public WindowProcedure
{
    Q_OBJECT
public:
    // The filter id of the device type chosen in the device-type list.
    static inline const QString DeviceTypeFilter = QStringLiteral("DeviceType");
    static inline const QString StartCaption = QStringLiteral("Click to View Report");
    static inline const QString PauseCaption = QStringLiteral("Pause");
    static inline const QString RestartCaption = QStringLiteral("Restart");

    ListingReport(ProgramThread& thread, ListingReportDescription spec, ReportServices services);
    ~ListingReport() override;

    ProcessManager* process() const { return m_process.get(); }
    ProgressWindow* progressWindow() const { return m_progressWindow; }
    QListWidget* deviceTypes() const { return m_deviceTypes; }
    QTabWidget* sheet() const { return m_sheet; }
    // The device type the list's current row gives (0: every device).
    qint32 deviceTypeId() const { return m_deviceTypeId; }

    // The Pause button's press: starts, pauses or restarts the reading and
    // takes the device type chosen in the list as the report's filter.
    QCoro::Task<> pausePressed();

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    void closeRequested() override;

private:
    void buildWindow();
    // The device types of the list, read once the window is open.
    QCoro::Task<> fillDeviceTypes();
    void takeDeviceType();
    void makeProgressSource();
    QCoro::Task<> setStepLimits();
    void onEnded(ProcessManager::Outcome outcome);
    QCoro::Task<> finish();

    ListingReportDescription m_spec;
    ReportServices m_services;
    ThreadDictionary& m_dict;
    bool m_fileOpened = false;
    std::vector<FileId> m_readFiles; // further files counted open (each once, even when it failed)

    std::unique_ptr<ViewRowSource> m_source;
    std::unique_ptr<ProgressSource> m_progress;
    std::unique_ptr<MessageSink> m_sink;
    std::unique_ptr<ReportEngine> m_engine;
    std::unique_ptr<ProcessManager> m_process;
    std::unique_ptr<ReportManager> m_manager;
    QStringList m_pages;
    std::optional<QCoro::Task<>> m_finishing;

    ProgressWindow* m_progressWindow = nullptr;
    QTabWidget* m_sheet = nullptr;
    QListWidget* m_deviceTypes = nullptr;
    qint32 m_deviceTypeId = 0;
    QString m_deviceTypeDescription;
    bool m_paused = false;
    bool m_everStarted = false;
};

// Runs a report procedure described by `spec` on `thread`.
QCoro::Task<> runListingReport(ProgramThread& thread, ListingReportDescription spec,
                               ReportServices services);
