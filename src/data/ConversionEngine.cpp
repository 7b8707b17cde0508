#include "data/ConversionEngine.h"

#include "data/ConversionGuard.h"
#include "data/DataFileNames.h"
#include "data/RecordCopy.h"
#include "platform/files/LockWait.h"
#include "platform/storage/DataFile.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <coroutine>
#include <functional>
#include <memory>

namespace {

// Between two slices of the copy: a turn of the event loop when the engine
// waits, nothing at all when it does not.
struct SliceBreak
{
    bool waits;
    bool await_ready() const noexcept { return !waits; }
    void await_suspend(std::coroutine_handle<> resume) const
    {
        QTimer::singleShot(0, [resume] { resume.resume(); });
    }
    void await_resume() const noexcept {}
};

// Another holder keeps the file: in its commit, or open exclusively.
bool isHold(const Status& s)
{
    return s.code() == ErrorCode::FileIsLocked || s.code() == ErrorCode::AccessDenied;
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

ConversionEngine::ConversionEngine(ErrorReporter& reporter, ConversionWindows* windows, bool waits)
    : m_reporter(reporter), m_windows(windows), m_waits(waits)
{
}

QCoro::Task<bool> ConversionEngine::convert(FileId file, const QString& diskName)
{
    m_file = file;
    m_versions.clear();
    DataFile named(layoutOf(file));
    named.setName(diskName.trimmed().isEmpty() ? layoutOf(file).diskName : diskName);
    m_displayName = diskName.trimmed().isEmpty() ? layoutOf(file).diskName : diskName.trimmed();
    if (m_displayName.isEmpty())
        m_displayName = labelOf(file);
    for (int v = 1; v <= layoutVersions(file); ++v)
        m_versions.push_back({&layoutVersion(file, v), named.name()});

    ConversionGuard guard(named.name());
    while (!guard.tryAcquire()) {
        // Another program thread converts this file: its outcome is this one's.
        if (!m_waits)
            co_return true;
        co_await LockWait::pause();
    }
    DataFileNames::putRightInterrupted(named.name());
    co_return co_await ConvertFile();
}

QString ConversionEngine::errorFile(const Status& error) const
{
    const QString name = error.fileName().trimmed();
    return name.isEmpty() ? m_displayName : name;
}

void ConversionEngine::impossible(const Status& error)
{
    Message m;
    m.title = QStringLiteral("Conversion Error");
    m.text = QStringLiteral("Conversion impossible!\nError: %1\nError File: %2")
                 .arg(error.errorText(), errorFile(error));
    m.icon = MessageIcon::Exclamation;
    m.buttons = MessageButton::Abort;
    m.defaultButton = MessageButton::Abort;
    m_reporter.show(m);
}

void ConversionEngine::rebuildKeys(int index)
{
    DataFile file(*m_versions[size_t(index)].layout);
    file.setName(m_versions[size_t(index)].name);
    if (!file.open(OpenMode::Exclusive) && !file.isOpen())
        return; // the open that follows meets the same fault and says so
    const bool full = file.sendDriverString(QStringLiteral("FULLBUILD"))
                          .trimmed()
                          .compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    file.sendDriverString(QStringLiteral("FULLBUILD=On"));
    // A rebuild that fails leaves the keys damaged: the open that follows reports it.
    file.buildKeys().ignore();
    file.sendDriverString(full ? QStringLiteral("FULLBUILD=On") : QStringLiteral("FULLBUILD=Off"));
    file.close();
}

QCoro::Task<bool> ConversionEngine::ConvertFile()
{
    bool missing = false;
    bool lookedAgain = false;
    const int current = int(m_versions.size()) - 1;
    // One wait for another station's hold over the whole run, as an open has.
    const QDeadlineTimer holdWait(m_waits ? LockWait::RecoverMs : 0);
    for (int i = current; i >= 0;) {
        const Version& version = m_versions[size_t(i)];
        DataFile file(*version.layout);
        file.setName(version.name);
        Status s = file.open(OpenMode::Shared);
        if (s && i == current) {
            file.close();
            co_return false;
        }
        if (isHold(s) && !holdWait.hasExpired()) {
            // Another station writes the file or holds it exclusively: its
            // layout is not known yet, so nothing is concluded from the lock.
            file.close();
            co_await LockWait::pause();
            continue;
        }
        if (s.code() == ErrorCode::RecordMismatch && i == current && !holdWait.hasExpired() &&
            QFileInfo(file.path()).size() == 0) {
            // An empty file is one another station has just created and not
            // yet given its layout: it is waited for, not taken for an older one.
            file.close();
            co_await LockWait::pause();
            continue;
        }
        if (missing && !lookedAgain && s.code() != ErrorCode::FileNotFound) {
            // The file was missing under the current layout and is there now:
            // another station has just created it. It is looked at again as it
            // is, under the current layout first, and never taken for an older one.
            file.close();
            missing = false;
            lookedAgain = true;
            i = current;
            continue;
        }
        if (s.code() == ErrorCode::InvalidKey) {
            file.close();
            rebuildKeys(i);
            if (i == current)
                co_return false;
        }
        file.close();
        s = file.open(OpenMode::Exclusive);
        if (s) {
            file.close();
            // A file that opens under its current layout has nothing to copy.
            if (i == current)
                co_return false;
            co_return co_await FileConversion(i);
        }
        file.close();
        if (isHold(s) && !holdWait.hasExpired()) {
            // Another station opened the file between the two opens (one that
            // has just created it, say): it is looked at again once it lets go.
            co_await LockWait::pause();
            continue;
        }
        switch (s.code()) {
        case ErrorCode::AccessDenied:
        case ErrorCode::FileIsLocked: {
            const QString name = quotedName(errorFile(s));
            Message m;
            m.title = QStringLiteral("Conversion Error");
            m.text = QStringLiteral("Converting can not be finished because data file\n%1\nis "
                                    "locked by other station.\nAsk users to quit all programs, "
                                    "which uses the file\n%1\nand try again.")
                         .arg(name);
            m.icon = MessageIcon::Question;
            m.buttons = MessageButton::Abort | MessageButton::Retry;
            m.defaultButton = MessageButton::Retry;
            if (m_reporter.show(m) == MessageButton::Retry)
                continue; // the same layout again
            co_return true;
        }
        case ErrorCode::FileNotFound:
        case ErrorCode::InvalidKey:
        case ErrorCode::RecordMismatch:
            if (s.code() == ErrorCode::FileNotFound)
                missing = true;
            else if (s.code() == ErrorCode::RecordMismatch)
                missing = false;
            if (i > 0) {
                --i;
                continue;
            }
            if (missing)
                co_return false; // the open that follows creates the file
            {
                Message m;
                m.title = QStringLiteral("Conversion Error");
                m.text = QStringLiteral("Conversion impossible!\nNo match file structure\nFile: %1")
                             .arg(errorFile(s));
                m.icon = MessageIcon::Exclamation;
                m.buttons = MessageButton::Abort;
                m.defaultButton = MessageButton::Abort;
                m_reporter.show(m);
            }
            co_return true;
        default:
            if (i > 0) {
                --i;
                continue;
            }
            impossible(s);
            co_return true;
        }
    }
    co_return true;
}

// A slice of the copy. Waiting, it runs on a system thread of its own while
// the event loop goes on, since its commit every so many records takes
// longer than a window may stall; it only reads and writes the copy's two
// files, which are already open and which nothing else uses meanwhile (the
// opens and closes, whose descriptors are shared by the process, stay on
// this thread). Not waiting, it runs here.
QCoro::Task<Status> ConversionEngine::step(std::function<Status()> work)
{
    if (!m_waits)
        co_return work();
    Status result;
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    promise.start();
    std::unique_ptr<QThread> worker(QThread::create([&work, &result, &promise] {
        result = work();
        promise.finish();
    }));
    worker->start();
    co_await done;
    worker->wait();
    co_return result;
}

QCoro::Task<bool> ConversionEngine::FileConversion(int index)
{
    RecordCopy copy(m_file, index + 1, m_versions[size_t(index)].name);
    std::unique_ptr<ConversionDisplay> window =
        m_windows ? m_windows->open(m_displayName) : nullptr;
    if (window) {
        // The window shows before the old file is opened and counted.
        window->progress(0, 0);
        if (!m_waits)
            window->paintNow();
        co_await SliceBreak{m_waits};
    }
    Status error = copy.start();
    if (window)
        window->progress(0, copy.total());
    bool done = false;
    while (error && !done) {
        if (window && window->closedByUser()) {
            error =
                Status(ErrorCode::FileSystemError,
                       QStringLiteral("The conversion was stopped before its end"), copy.oldName());
            break;
        }
        std::function<Status()> copying = [&copy, &done] {
            return copy.slice(std::chrono::milliseconds(SliceMs), done);
        };
        error = co_await step(std::move(copying));
        if (window) {
            window->progress(copy.processed(), copy.total());
            if (!m_waits)
                window->paintNow();
        }
        if (error && !done)
            co_await SliceBreak{m_waits};
    }
    qint64 converted = 0;
    const bool failed = !error || !done;
    if (!failed) {
        std::function<Status()> syncing = [&copy] { return copy.syncAhead(); };
        const Status synced = co_await step(std::move(syncing));
        synced.ignore(); // finish() syncs again and reports what fails
    }
    const Status finished = copy.finish(failed, converted);
    window.reset();
    if (failed) {
        impossible(error);
        co_return true;
    }
    if (!finished) {
        impossible(finished);
        co_return true;
    }
    Message m;
    m.title = QStringLiteral("Conversion Completed");
    m.text = QStringLiteral("File: %1\nRecords converted: %2")
                 .arg(m_displayName.trimmed())
                 .arg(converted);
    m.icon = MessageIcon::Exclamation;
    m.buttons = MessageButton::Ok;
    m.defaultButton = MessageButton::Ok;
    m_reporter.show(m);
    co_return false;
}
