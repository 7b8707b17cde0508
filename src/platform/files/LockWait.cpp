/*
 * Repeats a try with a timer pause between, so the event loop runs meanwhile. The deadline is
 * checked after each try, so even a wait of 0 makes one try.
 */
#include "platform/files/LockWait.h"

#include "platform/storage/Transaction.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>

QCoro::Task<> LockWait::pause()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(StepMs));
}

QCoro::Task<Status> LockWait::retry(int waitMs, Attempt attempt, std::function<bool()> mayRetry)
{
    const QDeadlineTimer until(waitMs);
    for (;;) {
        Status s = attempt();
        if (s || s.code() != ErrorCode::FileIsLocked || until.hasExpired() ||
            (mayRetry && !mayRetry()))
            co_return s;
        co_await pause();
    }
}

QCoro::Task<Status> LockWait::begin(Transaction& transaction, std::vector<DataFile*> files,
                                    int waitMs)
{
    // The captured references stay valid because this coroutine's frame lives until the awaited
    // retry ends.
    Attempt start = [&transaction, &files] { return transaction.begin(files, 0); };
    co_return co_await retry(waitMs, std::move(start));
}

QCoro::Task<Status> LockWait::commit(Transaction& transaction, int waitMs)
{
    const QDeadlineTimer until(waitMs);
    // Decides by isActive() and not by the error code; after a timeout the transaction may still
    // be open, for the caller to roll back.
    for (;;) {
        Status s = transaction.commit();
        // A commit that failed otherwise has ended the transaction.
        if (s || !transaction.isActive() || until.hasExpired())
            co_return s;
        co_await pause();
    }
}
