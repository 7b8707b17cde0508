#include "reports/ListingReport.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/reporting/LibraryPrintPreview.h"
#include "platform/reporting/MessageSink.h"
#include "platform/reporting/NumericStepProgress.h"
#include "platform/reporting/ProgressWindow.h"
#include "platform/reporting/RecordCountProgress.h"
#include "platform/reporting/TextStepProgress.h"
#include "reports/ReportPreviewer.h"

#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The report machinery's messages go to the thread's error reporter, which
// shows them through the program's message boxes.
class ReporterSink : public MessageSink
{
public:
    explicit ReporterSink(ErrorReporter& reporter) : m_reporter(reporter) {}
    void show(const QString& title, const QString& text) override
    {
        Message m;
        m.title = title;
        m.text = text;
        m.icon = MessageIcon::Exclamation;
        m_reporter.show(m);
    }

private:
    ErrorReporter& m_reporter;
};

const QColor OddDeviceRow(176, 176, 255);

} // namespace

ListingReport::ListingReport(ProgramThread& thread, ListingReportDescription spec,
                             ReportServices services)
    : WindowProcedure(thread, spec.procedure, services.wallpaper), m_spec(std::move(spec)),
      m_services(std::move(services)), m_dict(ThreadDictionary::of(thread))
{
}

ListingReport::~ListingReport() = default;

QCoro::Task<bool> ListingReport::InitFiles()
{
    const Status opened = co_await m_dict.relations(m_spec.file).openAsync();
    m_fileOpened = opened.isOk();
    if (!m_fileOpened)
        co_return false;
    // The joined file and the device types' codes are read in the slices and
    // the type list: they are opened now, with the waits of an open.
    std::vector<FileId> further;
    if (m_spec.join)
        further.push_back(m_spec.join->file);
    if (m_spec.deviceTypes)
        further.push_back(FileId::Code);
    for (FileId id : further) {
        const Status s = co_await m_dict.file(id).openNowAsync();
        m_readFiles.push_back(id); // counted also when it failed: Kill() closes it
        if (!s)
            co_return false;
    }
    co_return true;
}

int ListingReport::Init()
{
    m_source = std::make_unique<ViewRowSource>(m_dict.file(m_spec.file), m_spec.order);
    if (m_spec.join) {
        View::Join join;
        join.file = &m_dict.file(m_spec.join->file);
        join.key = m_spec.join->key;
        join.links = m_spec.join->links;
        join.kind = View::Join::Kind::Outer;
        join.firstOnly = m_spec.join->firstOnly;
        m_source->view().addJoin(std::move(join));
    }
    m_engine = std::make_unique<ReportEngine>(m_spec.layout(m_dict), *m_services.clock,
                                              m_services.pagesIn);
    m_sink = std::make_unique<ReporterSink>(thread().errors());
    m_process = std::make_unique<ProcessManager>(*m_source);
    m_process->setMessageSink(m_sink.get());
    // Each slice takes about half a tick; the next one follows as soon as the
    // window has handled its events, so the window stays live and the
    // report does not wait out the rest of the tick.
    m_process->timer().setInterval(0);
    // An empty report ends silently; only the library preview's report says so.
    m_process->setNoRecordsShown(m_spec.libraryPreview);
    makeProgressSource();
    m_process->setProgressSource(m_progress.get());

    m_manager = std::make_unique<ReportManager>(*m_engine, *m_process);
    m_manager->setMessageSink(m_sink.get());
    m_manager->setPreview([this](const QStringList& pages) { m_pages = pages; });
    connect(m_manager.get(), &ReportManager::ended, this, &ListingReport::onEnded);

    buildWindow();
    openWindow();
    if (m_deviceTypes)
        fillDeviceTypes();
    m_paused = m_spec.deviceTypes;
    m_process->start(m_paused);
    if (m_process->isRunning())
        setStepLimits();
    return 0;
}

// A step source runs between the lowest and the highest value of its field
// in the view's order: the first row's and the last one's. Read while the
// run goes on, waiting for another station's commit; until they are known
// (or when they cannot be read) the bar stays at 0.
QCoro::Task<> ListingReport::setStepLimits()
{
    if (!m_spec.stepField)
        co_return;
    const QPointer<ListingReport> alive(this);
    std::optional<Record> first;
    std::optional<Record> last;
    LockWait::Attempt read = [&]() -> Status {
        if (!alive || alive->isEnding())
            return Status();
        for (const bool descending : {false, true}) {
            View::Page page;
            page.limit = 1;
            page.descending = descending;
            std::vector<View::Row> rows;
            if (Status s = m_source->view().read(page, rows); !s)
                return s;
            std::optional<Record>& edge = descending ? last : first;
            edge.reset();
            if (!rows.empty())
                edge = rows.front().primary();
        }
        return Status();
    };
    const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    if (!alive || isEnding() || !s || !first || !last)
        co_return;
    const FieldRef field = *m_spec.stepField;
    if (auto* numeric = dynamic_cast<NumericStepProgress*>(m_progress.get()))
        numeric->setLimits(double(first->number(field)), double(last->number(field)));
    else if (auto* text = dynamic_cast<TextStepProgress*>(m_progress.get()))
        text->setLimits(first->text(field), last->text(field));
}

void ListingReport::makeProgressSource()
{
    using Progress = ListingReportDescription::Progress;
    Record& buffer = m_dict.buffer(m_spec.file);
    if (m_spec.progress == Progress::NumericStep && m_spec.stepField) {
        const FieldRef field = *m_spec.stepField;
        m_progress = std::make_unique<NumericStepProgress>(
            [&buffer, field] { return double(buffer.number(field)); });
    } else if (m_spec.progress == Progress::TextStep && m_spec.stepField) {
        const FieldRef field = *m_spec.stepField;
        m_progress =
            std::make_unique<TextStepProgress>([&buffer, field] { return buffer.text(field); });
    } else {
        m_progress = std::make_unique<RecordCountProgress>(*m_source);
    }
}

void ListingReport::buildWindow()
{
    auto* window = new QWidget;
    window->setWindowTitle(m_spec.caption);
    m_progressWindow = new ProgressWindow(*m_process);
    m_progressWindow->userText()->clear();
    QPushButton* cancel = m_progressWindow->cancelButton();
    cancel->setObjectName(QStringLiteral("Cancel"));
    if (m_spec.cancelTip) {
        cancel->setToolTip(QStringLiteral("Cancel Report"));
        cancel->setStatusTip(QStringLiteral("Cancel Report"));
        cancel->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    }

    auto* layout = new QVBoxLayout(window);
    if (m_spec.deviceTypes) {
        m_sheet = new QTabWidget(window);
        auto* choose = new QWidget;
        auto* chooseLayout = new QVBoxLayout(choose);
        auto* prompt = new QLabel(QStringLiteral("Select Device"), choose);
        prompt->setAttribute(Qt::WA_TranslucentBackground);
        m_deviceTypes = new QListWidget(choose);
        m_deviceTypes->setObjectName(QStringLiteral("Devices"));
        chooseLayout->addWidget(prompt);
        chooseLayout->addWidget(m_deviceTypes);
        m_sheet->addTab(choose, QStringLiteral("Device Type"));
        m_sheet->addTab(m_progressWindow, QStringLiteral("Progress"));
        layout->addWidget(m_sheet);

        QPushButton* pause = m_progressWindow->pauseButton();
        pause->setObjectName(QStringLiteral("Pause"));
        pause->setText(StartCaption);
        pause->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        // Wide enough for its longest caption.
        pause->setMinimumWidth(pause->fontMetrics().horizontalAdvance(StartCaption) +
                               pause->iconSize().width() + 24);
        pause->show();
        connect(pause, &QPushButton::clicked, this, [this] { pausePressed(); });
        connect(m_deviceTypes, &QListWidget::currentRowChanged, this,
                &ListingReport::takeDeviceType);
        window->resize(380, 280);
    } else {
        layout->addWidget(m_progressWindow);
        window->resize(300, 130);
    }
    setWindow(window);
}

QCoro::Task<> ListingReport::fillDeviceTypes()
{
    // Code was opened with the report's files.
    FileManager& codes = m_dict.file(FileId::Code);
    Record row(codes.layout());
    ViewQuery query; // file order
    query.filter = Filter::equal(dbo_cod::Code, QStringLiteral("DVC"));
    const QPointer<ListingReport> alive(this);
    std::vector<std::pair<QString, qint64>> types;
    // Tried again, whole, while another station's commit holds the file up;
    // never once the report has ended and closed its files.
    LockWait::Attempt read = [&] {
        if (!alive || alive->isEnding())
            return Status();
        types.clear();
        return codes.select(query, row, [&] {
            types.emplace_back(row.text(dbo_cod::Description), row.number(dbo_cod::CodeID));
            return true;
        });
    };
    // Meanwhile the report cannot be started on a list still empty.
    QCoro::Task<Status> waiting = LockWait::retry(LockWait::TransactionMs, std::move(read));
    QCoro::Task<Status> held = holding(std::move(waiting));
    const Status s = co_await std::move(held);
    if (!alive || isEnding())
        co_return;
    // A list that cannot be read stays empty: every device is listed.
    if (!s)
        thread().errors().showReadError(codes.fileName(), s.errorText());
    for (const auto& [description, id] : types) {
        auto* item = new QListWidgetItem(description, m_deviceTypes);
        item->setData(Qt::UserRole, id);
        const bool odd = m_deviceTypes->count() % 2 == 1;
        item->setBackground(odd ? OddDeviceRow : QColor(Qt::white));
    }
}

void ListingReport::takeDeviceType()
{
    QListWidgetItem* item = m_deviceTypes ? m_deviceTypes->currentItem() : nullptr;
    m_deviceTypeId = item ? qint32(item->data(Qt::UserRole).toLongLong()) : 0;
    m_deviceTypeDescription = item ? item->text() : QString();
}

QCoro::Task<> ListingReport::pausePressed()
{
    if (!m_process || !m_process->isRunning() || isWaiting())
        co_return;
    takeDeviceType();
    if (m_deviceTypeId != 0) {
        const Filter byType = Filter::equal(dbo_dev::CodeID, m_deviceTypeId);
        const QPointer<ListingReport> alive(this);
        // The count for the type waits for another station's commit; the
        // window takes no input meanwhile.
        LockWait::Attempt count = [&] {
            if (!alive || alive->isEnding())
                return Status();
            return m_source->setFilter(byType);
        };
        QCoro::Task<Status> waiting = LockWait::retry(LockWait::TransactionMs, std::move(count));
        QCoro::Task<Status> held = holding(std::move(waiting));
        const Status counted = co_await std::move(held);
        if (!alive || isEnding() || !m_process->isRunning())
            co_return;
        counted.ignore(); // a failed count only leaves the bar at 0
        m_progress->reset();
    }
    QPushButton* pause = m_progressWindow->pauseButton();
    if (m_paused) {
        pause->setText(PauseCaption);
        m_process->resume();
    } else {
        pause->setText(RestartCaption);
        m_process->pause();
    }
    m_paused = !m_paused;
    if (m_sheet)
        m_sheet->setCurrentIndex(1);
}

bool ListingReport::TakeEvent(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_process) {
        m_process->cancel();
        return true;
    }
    return false;
}

void ListingReport::closeRequested()
{
    if (m_finishing)
        return; // the preview is open; it ends the report
    if (m_process && m_process->isRunning())
        m_process->cancel();
    else
        post(RequestResult::None);
}

void ListingReport::onEnded(ProcessManager::Outcome outcome)
{
    if (outcome == ProcessManager::Outcome::Completed && !m_pages.isEmpty()) {
        m_finishing.emplace(finish());
        return;
    }
    if (outcome == ProcessManager::Outcome::Failed && !m_engine->failed() && m_source->failed()) {
        Message m;
        m.title = ReportManager::FailedTitle;
        m.text = m_source->lastStatus().errorText();
        m.icon = MessageIcon::Exclamation;
        thread().errors().show(m);
    }
    post(RequestResult::None);
}

QCoro::Task<> ListingReport::finish()
{
    if (QWidget* frame = hostFrame())
        frame->hide();
    const ReportPages pages{m_pages, m_engine->layout().title, m_engine->landscape()};
    RequestResult result = RequestResult::None;
    if (m_services.preview) {
        const quint8 printed = co_await m_services.preview(thread(), pages);
        // The library preview's report leaves ThreadResponse alone.
        if (!m_spec.libraryPreview)
            result = RequestResult(printed);
    } else if (m_spec.libraryPreview) {
        LibraryPrintPreview preview(pages.pages, pages.title, pages.landscape,
                                    m_services.settingsPath);
        preview.setMessageSink(m_sink.get());
        preview.open();
        co_await qCoro(&preview, &LibraryPrintPreview::closed);
    } else {
        ReportPreviewer previewer;
        const quint8 printed = co_await previewer.Preview(thread(), pages, true, pages.title,
                                                          ReportPreviewer::PageWidth);
        result = RequestResult(printed);
    }
    // The pages lived for the preview; they go with it.
    m_engine->discard();
    m_pages.clear();
    post(result);
}

void ListingReport::Kill()
{
    if (m_process)
        m_process->cancel();
    WindowProcedure::Kill();
    if (m_fileOpened) {
        m_dict.relations(m_spec.file).close();
        m_fileOpened = false;
    }
    for (FileId id : m_readFiles)
        m_dict.file(id).close();
    m_readFiles.clear();
}

QCoro::Task<> runListingReport(ProgramThread& thread, ListingReportDescription spec,
                               ReportServices services)
{
    ListingReport report(thread, std::move(spec), std::move(services));
    co_await report.Run();
}
