#include "platform/files/BackgroundReader.h"

#include <algorithm>
#include <atomic>

struct BackgroundReader::Job
{
    Read read;
    Done done;
    std::atomic<bool> cancelled{false};
    std::unique_ptr<DataFile> reader;
    Status opened;
};

BackgroundReader::BackgroundReader(DataFile& file, QObject* parent) : QObject(parent), m_file(file)
{
    m_pool.setMaxThreadCount(1); // in the order asked
}

BackgroundReader::~BackgroundReader()
{
    cancel();
    m_pool.waitForDone();
}

void BackgroundReader::run(Read read, Done done)
{
    auto job = std::make_shared<Job>();
    job->read = std::move(read);
    job->done = std::move(done);
    // Opened here, on the owner's thread, while the file is known to be open.
    job->reader = std::make_unique<DataFile>(m_file.layout());
    job->opened = job->reader->openReader(m_file, &job->cancelled);
    m_jobs.push_back(job);
    m_pool.start([this, job] {
        Status status = job->opened;
        if (status && !job->cancelled)
            status = job->read(*job->reader);
        job->reader.reset();
        // Queued to this object: dropped with it should it be gone by then.
        QMetaObject::invokeMethod(
            this, [this, job, status] { finish(job, status); }, Qt::QueuedConnection);
    });
}

void BackgroundReader::cancel()
{
    const bool had = !m_jobs.empty();
    for (const auto& job : m_jobs)
        job->cancelled = true;
    m_jobs.clear();
    if (had)
        emit idle();
}

void BackgroundReader::finish(const std::shared_ptr<Job>& job, const Status& status)
{
    const auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
    if (it == m_jobs.end())
        return; // cancelled
    m_jobs.erase(it);
    if (job->done)
        job->done(status);
    if (m_jobs.empty())
        emit idle();
}
