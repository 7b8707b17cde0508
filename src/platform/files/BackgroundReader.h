#pragma once

#include "platform/storage/DataFile.h"

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

// Reads of one open file that may take long (the order of a whole file by
// a column, a count, a sum), run one after another on a thread of their
// own, each over a connection of its own, so that the thread of the
// windows goes on with its events meanwhile. The answer is handed back on
// the owner's thread in the order asked; a read cancelled before it is
// handed back hands back nothing. Destroying the reader cancels what is
// still queued or running and waits for it, which takes a moment at most.
class BackgroundReader : public QObject
{
    Q_OBJECT
public:
    // Runs on the reading thread; it may touch only what it owns and the file it is given.
    using Read = std::function<Status(DataFile& file)>;
    // Runs on the owner's thread with what `read` returned.
    using Done = std::function<void(const Status& status)>;

    explicit BackgroundReader(DataFile& file, QObject* parent = nullptr);
    ~BackgroundReader() override;

    void run(Read read, Done done);
    void cancel();
    // Reads asked for and not yet handed back or cancelled.
    int pending() const { return int(m_jobs.size()); }

signals:
    // The last pending read was handed back or cancelled.
    void idle();

private:
    struct Job;
    void finish(const std::shared_ptr<Job>& job, const Status& status);

    DataFile& m_file;
    QThreadPool m_pool;
    std::vector<std::shared_ptr<Job>> m_jobs;
};
