/*
 * Manages one data file for a program thread: it counts opens, opens the file on first use, holds
 * the current record in m_buffer and reports what goes wrong. Reads and writes pass through
 * useFile or useFileAsync, which open the file if need be, and then work on m_file. Successful
 * reads and writes through the buffer copy it to m_asRead, the row as last known. The plain
 * methods never wait for another station; the Async ones pause and try again through LockWait. An
 * insert may be preceded by primeRecord, which reserves a numbered row that insert then fills or
 * cancelPrimed removes.
 */
#include "platform/files/FileManager.h"

#include "platform/files/LockWait.h"
#include "platform/storage/Transaction.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Tries made before the user is asked; each Yes allows as many again.
constexpr int PrimeTries = 3;
} // namespace

FileManager::FileManager(const FileLayout& layout, ErrorReporter& reporter)
    : m_file(layout), m_buffer(layout), m_asRead(layout), m_reporter(reporter)
{
}

FileManager::~FileManager()
{
    kill();
}

// With m_lazy set, open only counts and the file itself is opened by the first operation that
// needs it.
void FileManager::init()
{
    m_openMode = OpenMode::Shared;
    m_lazy = true;
}

// Closes whatever the count says, so opens that were never matched by a close do not keep the
// file.
void FileManager::kill()
{
    m_openCount = 0;
    m_file.close();
}

MessageArgs FileManager::argsFor(const Status& status) const
{
    MessageArgs a;
    a.file = m_file.name();
    a.errorText = status.errorText();
    return a;
}

// The fatal handler may return when it has been replaced, so callers still set a result and leave
// after this call.
void FileManager::fatal(ErrorMessage id, const Status& status)
{
    m_reporter.report(id, argsFor(status));
}

// The hook runs before the count goes up. A lazy open reports success without touching the file,
// so a missing or locked file shows up only at the first use.
Status FileManager::open()
{
    if (m_beforeOpen)
        m_beforeOpen(*this);
    ++m_openCount;
    return m_lazy ? Status() : useFile();
}

Status FileManager::openNow()
{
    if (Status s = open(); !s)
        return s;
    return useFile();
}

// An open file costs nothing here. A closed one is opened only while someone holds a count on it;
// otherwise the caller gets FileNotOpen.
Status FileManager::useFile()
{
    if (m_file.isOpen())
        return {};
    if (m_openCount == 0)
        return Status(ErrorCode::FileNotOpen, {}, m_file.name());
    reopenReleased();
    return performOpen();
}

// The library's open: at most two attempts, with one wait for stale locks,
// creation of a missing file, a read-only fallback and a key rebuild.
bool FileManager::openSteps(OpenState& st, int waitMs, Status& result)
{
    // True means that result is final; false asks the caller to pause and call again with the same
    // st, which carries the attempts, the mode and the deadline from call to call.
    for (;;) {
        // For example, a refused write open is attempt 0 and its read-only retry attempt 1; if
        // that is refused too, the count is set to 2 and the last status is reported here.
        if (st.attempt >= 2) {
            fatal(ErrorMessage::FileAccessError, st.last);
            result = st.last;
            return true;
        }
        Status s = m_file.open(st.mode);
        if (s || s.code() == ErrorCode::AlreadyOpen) {
            result = {};
            return true;
        }
        // A denied open, or a file in another station's commit: one wait for
        // the whole open, never one per attempt. A file whose permissions
        // refuse the mode is no holder's: its next attempt follows at once.
        const bool permitted = s.code() != ErrorCode::AccessDenied || m_file.permits(st.mode);
        if ((s.code() == ErrorCode::AccessDenied || s.code() == ErrorCode::FileIsLocked) &&
            permitted) {
            // The deadline is set once per open and not renewed by later attempts. With waitMs 0
            // it has expired at once, so the plain open goes straight on to the fallbacks.
            if (!st.recovering) {
                st.recovering = true;
                m_file.setRecoverSeconds(LockWait::RecoverMs / 1000);
                st.deadline = QDeadlineTimer(std::min(m_file.recoverSeconds() * 1000, waitMs));
            }
            if (!st.deadline.hasExpired())
                return false;
            // Once the wait is over, a locked file is handled as a denied one, so that it too gets
            // the read-only fallback.
            if (s.code() == ErrorCode::FileIsLocked)
                s = Status(ErrorCode::AccessDenied, s.detail(), s.fileName());
        }
        st.last = s;
        switch (s.code()) {
        case ErrorCode::FileNotFound:
            // Another station may create it at the same moment; then its file is opened.
            if (Status c = m_file.create(); !c) {
                fatal(ErrorMessage::FileCreationError, c);
                result = c;
                return true;
            }
            ++st.attempt;
            continue;
        case ErrorCode::AccessDenied:
            if (writes(st.mode)) {
                m_reporter.report(ErrorMessage::AccessDeniedReadOnly, argsFor(s));
                // Only the access part of the mode changes; the sharing part is kept.
                st.mode = OpenMode::ReadOnly | sharingPart(st.mode);
                ++st.attempt;
                continue;
            }
            break;
        case ErrorCode::InvalidKey:
            m_reporter.report(ErrorMessage::InvalidKey, argsFor(s));
            // The rebuild works on the file that the failed open left open, so the next pass may
            // meet AlreadyOpen, which counts as success above. If the rebuild fails, the file must
            // be closed, or later calls would take it for usable.
            if (Status b = m_file.buildKeys(); !b) {
                m_file.close();
                fatal(ErrorMessage::KeyNotBuilt, b);
                result = b;
                return true;
            }
            ++st.attempt;
            continue;
        default:
            break;
        }
        // Ends the loop through the test at its top, which reports the failure.
        st.attempt = 2; // no further attempt can help
    }
}

// The plain open does not wait: with no time to wait, the sequence never
// asks to.
Status FileManager::performOpen()
{
    OpenState st(m_openMode);
    Status result;
    const bool done = openSteps(st, 0, result);
    Q_ASSERT(done);
    return result;
}

// Just one hook runs: the waiting one if there is one, else the plain one.
QCoro::Task<> FileManager::beforeOpenAsync()
{
    if (m_beforeOpenAsync)
        co_await m_beforeOpenAsync(*this);
    else if (m_beforeOpen)
        m_beforeOpen(*this);
}

QCoro::Task<> FileManager::reopenReleasedAsync()
{
    if (!m_released)
        co_return;
    // Cleared before the wait, so that a use of the file during the hook does not start the hook a
    // second time.
    m_released = false;
    co_await beforeOpenAsync();
}

QCoro::Task<Status> FileManager::useFileAsync()
{
    if (m_file.isOpen())
        co_return Status();
    if (m_openCount == 0)
        co_return Status(ErrorCode::FileNotOpen, {}, m_file.name());
    co_await reopenReleasedAsync();
    OpenState st(m_openMode);
    Status result;
    // Between two calls the thread goes on with its events; st keeps the deadline, so the pauses
    // together stay within one wait.
    while (!openSteps(st, LockWait::RecoverMs, result))
        co_await LockWait::pause();
    co_return result;
}

// Only counts the open, whatever m_lazy says. The count rises after the hook has finished, so
// until then this open does not yet entitle anyone to use the file.
QCoro::Task<> FileManager::openLaterAsync()
{
    co_await beforeOpenAsync();
    ++m_openCount;
}

QCoro::Task<Status> FileManager::openNowAsync()
{
    co_await openLaterAsync();
    co_return co_await useFileAsync();
}

// Opens a counted file before its first use, without showing any message: a failure is left for
// useFile to meet again and report. It passes over a missing file, which useFile would create, and
// a released one, whose hook must run first.
QCoro::Task<> FileManager::openAheadAsync()
{
    if (m_file.isOpen() || m_openCount == 0 || m_released || !QFileInfo::exists(m_file.path()))
        co_return;
    const QDeadlineTimer until(LockWait::RecoverMs);
    for (;;) {
        const Status s = m_file.open(m_openMode);
        if (s)
            co_return;
        m_file.close(); // a file with damaged keys stays open for its repair
        const bool held =
            s.code() == ErrorCode::FileIsLocked || s.code() == ErrorCode::AccessDenied;
        // Only a file held by another station is worth another try; other errors would come back
        // the same.
        if (!held || until.hasExpired())
            co_return;
        co_await LockWait::pause();
    }
}

// Closes the file but keeps the count, so its users need not open it again. m_released makes the
// next use run the before-open hook once more, as the file may have changed while it was closed.
void FileManager::release()
{
    if (m_openCount == 0 || !m_file.isOpen())
        return;
    m_file.close();
    m_primed = false;
    m_released = true;
}

void FileManager::reopenReleased()
{
    if (!m_released)
        return;
    m_released = false;
    if (m_beforeOpen)
        m_beforeOpen(*this);
}

void FileManager::close()
{
    if (m_openCount == 0)
        return;
    // Of two opens, the first close takes the count from 2 to 1 and leaves the file open; the
    // second closes it. A surplus close is stopped above, so the count never falls below zero.
    if (--m_openCount == 0) {
        m_file.close();
        m_primed = false;
        m_released = false;
    }
}

// Only a successful read moves the snapshot and ends the primed state; after a failed one a
// reserved row can still be filled or cancelled.
Status FileManager::tookRead(Status read)
{
    if (read) {
        m_asRead = m_buffer;
        m_primed = false;
    }
    return read;
}

Status FileManager::fetch(KeyRef key)
{
    if (Status s = useFile(); !s)
        return s;
    return tookRead(m_file.fetch(m_buffer, key));
}

Status FileManager::fetchPosition(qint64 position)
{
    if (Status s = useFile(); !s)
        return s;
    return tookRead(m_file.fetchPosition(m_buffer, position));
}

// Prepares m_buffer for a new record. With an automatic number a row is written at once to reserve
// it, so the caller must follow up with an insert or cancelPrimed.
Status FileManager::primeRecord()
{
    if (Status s = useFile(); !s)
        return s;
    m_buffer.clear();
    m_primed = false;
    // Nothing is reserved here: m_primed stays false and insert adds the row.
    if (!layout().autoNumberField()) {
        m_asRead = m_buffer;
        return {};
    }
    for (;;) {
        Status s;
        for (int attempt = 0; attempt < PrimeTries; ++attempt) {
            // Each try starts from a blank record, so nothing of a failed one is carried over.
            m_buffer.clear();
            s = m_file.addNumbered(m_buffer);
            if (s) {
                m_primed = true;
                m_asRead = m_buffer;
                return {};
            }
            if (s.code() == ErrorCode::ValueDoesNotFit)
                break; // the highest id is the largest LONG: no retry can help
        }
        MessageArgs a = argsFor(s);
        a.key = layout().keyDescription(layout().keyAt(0));
        // Yes starts another round of tries; any other answer gives the caller a blank buffer and
        // the last error.
        if (m_reporter.report(ErrorMessage::AutoIncrementError, a) != MessageButton::Yes) {
            m_buffer.clear();
            return s;
        }
    }
}

// Runs one write in a transaction of its own, waiting for its start and its commit. The file
// itself goes first in the list, ahead of any further files. The arguments are taken by value so
// that they outlive the pauses.
QCoro::Task<Status> FileManager::writeWaiting(std::function<Status()> write,
                                              std::vector<DataFile*> further)
{
    Transaction tx;
    further.insert(further.begin(), &m_file);
    if (Status s = co_await LockWait::begin(tx, std::move(further)); !s)
        co_return s;
    if (Status s = write(); !s)
        co_return s; // the transaction rolls back
    co_return co_await LockWait::commit(tx);
}

// Opens the file first, then repeats the read while locks stand in its way, within the time for
// transactions. A read whose repetition would do harm must say so through mayRetry.
QCoro::Task<Status> FileManager::readWaiting(std::function<Status()> read,
                                             std::function<bool()> mayRetry)
{
    if (Status s = co_await useFileAsync(); !s)
        co_return s;
    co_return co_await LockWait::retry(LockWait::TransactionMs, std::move(read),
                                       std::move(mayRetry));
}

QCoro::Task<Status> FileManager::fetchAsync(KeyRef key)
{
    std::function<Status()> read = [this, key] { return tookRead(m_file.fetch(m_buffer, key)); };
    co_return co_await readWaiting(std::move(read));
}

QCoro::Task<Status> FileManager::fetchPositionAsync(qint64 position)
{
    std::function<Status()> read = [this, position] {
        return tookRead(m_file.fetchPosition(m_buffer, position));
    };
    co_return co_await readWaiting(std::move(read));
}

// The lambdas refer to query and row, so the caller must keep both alive until the task is done;
// each is a copy held by the coroutine.
QCoro::Task<Status> FileManager::selectAsync(const ViewQuery& query, Record& row,
                                             std::function<bool()> each)
{
    bool given = false;
    std::function<Status()> read = [&] {
        return m_file.select(query, row, [&] {
            given = true;
            return each();
        });
    };
    // A pass that gave records is not tried again: they would come twice.
    std::function<bool()> mayRetry = [&given] { return !given; };
    co_return co_await readWaiting(std::move(read), std::move(mayRetry));
}

QCoro::Task<Status> FileManager::countAsync(const ViewQuery& query, qint64& count)
{
    std::function<Status()> read = [&] { return m_file.count(query, count); };
    co_return co_await readWaiting(std::move(read));
}

QCoro::Task<Status> FileManager::sumAsync(const ViewQuery& query, FieldRef field, Decimal& total)
{
    std::function<Status()> read = [&] { return m_file.sum(query, field, total); };
    co_return co_await readWaiting(std::move(read));
}

// Follows primeRecord, but each try is a transaction of its own that may wait, and the buffer must
// not be used for anything else meanwhile.
QCoro::Task<Status> FileManager::primeRecordAsync()
{
    if (Status s = co_await useFileAsync(); !s)
        co_return s;
    m_buffer.clear();
    m_primed = false;
    if (!layout().autoNumberField()) {
        m_asRead = m_buffer;
        co_return Status();
    }
    for (;;) {
        Status s;
        for (int attempt = 0; attempt < PrimeTries; ++attempt) {
            m_buffer.clear();
            std::function<Status()> add = [this] { return m_file.addNumbered(m_buffer); };
            s = co_await writeWaiting(std::move(add));
            if (s) {
                m_primed = true;
                m_asRead = m_buffer;
                co_return Status();
            }
            // No retry can help when the id is at its largest. A try that
            // waited in vain for the write lock is one of the three: on a
            // busy machine other stations' commits can take that long.
            if (s.code() == ErrorCode::ValueDoesNotFit)
                break;
        }
        MessageArgs a = argsFor(s);
        a.key = layout().keyDescription(layout().keyAt(0));
        if (m_reporter.report(ErrorMessage::AutoIncrementError, a) != MessageButton::Yes) {
            m_buffer.clear();
            co_return s;
        }
    }
}

// Finds the first unique key whose values another row already has. Keys that allow duplicates and
// keys that are blank in the record cannot clash and are skipped.
std::optional<KeyRef> FileManager::duplicateKey(const Record& record)
{
    for (int i = 0; i < layout().keyCount(); ++i) {
        const KeyRef k = layout().keyAt(i);
        if (layout().key(k).kind == KeyKind::Duplicates || record.keyIsBlank(k))
            continue;
        ViewQuery q;
        std::vector<Filter> parts;
        for (FieldRef c : layout().key(k).components)
            parts.push_back(Filter::equal(c, record.value(c)));
        q.key = k;
        q.filter = Filter::all(std::move(parts));
        Record other(layout());
        bool clash = false;
        // A probe that cannot read leaves the clash to the driver's own unique key.
        m_file
            .select(q, other,
                    [&] {
                        // The record's own row does not count. For a record at position 7, finding
                        // row 7 lets the search go on, while row 9 is a clash and ends it.
                        clash = other.position() != record.position();
                        return !clash;
                    })
            .ignore();
        if (clash)
            return k;
    }
    return std::nullopt;
}

// Reports the clash before anything is written and gives the caller a matching DuplicateKey
// status.
bool FileManager::duplicateRefused(Status& refused)
{
    const std::optional<KeyRef> key = duplicateKey(m_buffer);
    if (!key)
        return false;
    MessageArgs a = argsFor(Status(ErrorCode::DuplicateKey));
    a.message = layout().keyDescription(*key);
    m_reporter.report(ErrorMessage::DuplicateKey, a);
    refused = Status(ErrorCode::DuplicateKey, a.message, m_file.name());
    return true;
}

// A record that was never primed is numbered as it is added. A primed one
// is written over its reserved row only while that row is still blank.
Status FileManager::insertWrite()
{
    const std::optional<FieldRef> idField = layout().autoNumberField();
    // m_asRead is the row as reserved, and put compares the stored row with it before writing.
    if (m_primed)
        return m_file.put(m_buffer, &m_asRead);
    // A number of 0 means none was given yet; a record that already carries 12, say, is added with
    // 12.
    if (idField && m_buffer.number(*idField) == 0)
        return m_file.addNumbered(m_buffer);
    return m_file.add(m_buffer);
}

// Shared end of both inserts. On failure the buffer and the primed state stay as they are, so the
// caller can correct the record and insert again, or cancel it.
Status FileManager::insertDone(Status written)
{
    if (!written) {
        if (written.code() == ErrorCode::DuplicateKey) {
            MessageArgs a = argsFor(written);
            // violatedKey may give a negative number, which is no valid index; the message then
            // names key 0.
            a.message =
                layout().keyDescription(layout().keyAt(std::max(m_file.violatedKey(written), 0)));
            m_reporter.report(ErrorMessage::DuplicateKey, a);
        } else {
            m_reporter.report(ErrorMessage::RecordInsertError, argsFor(written));
        }
        return written;
    }
    m_primed = false;
    m_asRead = m_buffer;
    return {};
}

Status FileManager::insert()
{
    if (Status s = useFile(); !s)
        return s;
    // The check lets the message name the key early. Another station can still add the same key
    // before the write, and insertDone then reports that.
    if (Status refused; duplicateRefused(refused))
        return refused;
    return insertDone(insertWrite());
}

QCoro::Task<Status> FileManager::insertAsync()
{
    if (Status s = co_await useFileAsync(); !s)
        co_return s;
    if (Status refused; duplicateRefused(refused))
        co_return refused;
    std::function<Status()> write = [this] { return insertWrite(); };
    const Status written = co_await writeWaiting(std::move(write));
    co_return insertDone(written);
}

Status FileManager::cancelPrimed()
{
    if (!m_primed)
        return {};
    m_primed = false;
    // The buffer may hold the user's entries by now, so the row is erased through a blank record
    // that carries only its position. The buffer must therefore still be at the reserved row.
    Record reserved(layout());
    reserved.setPosition(m_buffer.position());
    Status s = m_file.erase(reserved);
    m_buffer.clear();
    return s;
}

QCoro::Task<Status> FileManager::cancelPrimedAsync()
{
    if (!m_primed)
        co_return Status();
    m_primed = false;
    Record reserved(layout());
    reserved.setPosition(m_buffer.position());
    // The position has been copied, so the buffer can be cleared before the wait and is free for
    // use during it.
    m_buffer.clear();
    std::function<Status()> erase = [this, reserved]() mutable { return m_file.erase(reserved); };
    co_return co_await writeWaiting(std::move(erase));
}

Status FileManager::update()
{
    if (Status s = useFile(); !s)
        return s;
    // Writes without comparing the stored row with an earlier reading, so another station's change
    // is overwritten; the overload below does compare. Neither reports a failure, which is left to
    // the caller.
    Status s = m_file.put(m_buffer);
    if (s)
        m_asRead = m_buffer;
    return s;
}

Status FileManager::update(const Record& asRead)
{
    if (Status s = useFile(); !s)
        return s;
    Status s = m_file.put(m_buffer, &asRead);
    if (s)
        m_asRead = m_buffer;
    return s;
}

// Leaves the buffer and the snapshot as they were and returns a failure without a message.
Status FileManager::deleteRecord()
{
    if (Status s = useFile(); !s)
        return s;
    return m_file.erase(m_buffer);
}

// The rows arrive in the caller's own record, so a pass disturbs neither m_buffer nor the
// snapshot.
Status FileManager::select(const ViewQuery& query, Record& row, const std::function<bool()>& each)
{
    if (Status s = useFile(); !s)
        return s;
    return m_file.select(query, row, each);
}

Status FileManager::count(const ViewQuery& query, qint64& count)
{
    if (Status s = useFile(); !s)
        return s;
    return m_file.count(query, count);
}

Status FileManager::sum(const ViewQuery& query, FieldRef field, Decimal& total)
{
    if (Status s = useFile(); !s)
        return s;
    return m_file.sum(query, field, total);
}
