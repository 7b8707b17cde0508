#pragma once

#include "platform/storage/Status.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <vector>

class DataFile;
class Transaction;

// How long the program waits for another holder of a data file, and the one
// way it waits: a try repeated on a timer that the waiting procedure
// co_awaits. The event loop runs between the tries, so every other window
// stays live and a holder that is a program thread of this process can
// finish and let go. Nothing here sleeps.
class LockWait
{
public:
    // An open that another holder denies: the wait for stale locks to be
    // recovered, once per open.
    static constexpr int RecoverMs = 10000;
    // A write's transaction: its start, its commit held up by readers, and a
    // read held up by another station's commit.
    static constexpr int TransactionMs = 2000;
    // Between two tries.
    static constexpr int StepMs = 50;

    using Attempt = std::function<Status()>;

    // One step of a wait.
    static QCoro::Task<> pause();
    // Runs `attempt` until it gives anything but FileIsLocked, or until
    // `waitMs` have passed, or until `mayRetry` (when given) says no; the
    // last result.
    static QCoro::Task<Status> retry(int waitMs, Attempt attempt,
                                     std::function<bool()> mayRetry = {});
    // Starts `transaction` over `files`, waiting for another holder of their write locks.
    static QCoro::Task<Status> begin(Transaction& transaction, std::vector<DataFile*> files,
                                     int waitMs = TransactionMs);
    // Commits, trying again while readers hold the commit up and the
    // transaction is still open.
    static QCoro::Task<Status> commit(Transaction& transaction, int waitMs = TransactionMs);
};
