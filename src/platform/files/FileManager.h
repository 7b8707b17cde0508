#pragma once

#include "platform/files/ErrorReporter.h"
#include "platform/storage/DataFile.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <functional>

// A program thread's manager of one data file: its record buffer, its open
// count, the open sequence with its recoveries and messages, numbering of new
// records, and the writes with their messages. Every file of the dictionary
// is created on a missing file, waits 10 seconds for stale locks, and opens
// lazily: an open is counted at once and performed at the first record
// operation.
class FileManager
{
public:
    FileManager(const FileLayout& layout, ErrorReporter& reporter);
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
    ~FileManager();

    void init();
    void kill();

    const FileLayout& layout() const { return m_file.layout(); }
    DataFile& file() { return m_file; }
    Record& buffer() { return m_buffer; }
    // The record as it was last read or written, for Cancel and for change rules.
    const Record& asRead() const { return m_asRead; }
    void keepAsRead() { m_asRead = m_buffer; }
    ErrorReporter& reporter() { return m_reporter; }
    QString fileName() const { return m_file.name(); }

    // The program's step before the library's open, run by every open call:
    // the plain one by the plain forms, the awaitable one (which may wait
    // for a conversion and show its window) by the awaitable forms.
    void setBeforeOpen(std::function<void(FileManager&)> step) { m_beforeOpen = std::move(step); }
    using AwaitedStep = std::function<QCoro::Task<>(FileManager&)>;
    void setBeforeOpenAsync(AwaitedStep step) { m_beforeOpenAsync = std::move(step); }
    void setLazyOpen(bool lazy) { m_lazy = lazy; }
    void setOpenMode(OpenMode mode) { m_openMode = mode; }
    OpenMode openMode() const { return m_openMode; }

    // The plain forms, for tools and tests: they never wait, so a file that
    // another holder keeps locked is refused at once, with the messages of
    // the open. The running program uses the awaitable forms below.
    //
    // Counts an open (and performs it at once when the open is not lazy).
    Status open();
    // Counts an open and performs it now.
    Status openNow();
    // Performs a counted open that is still pending. Fatal failures end the program.
    Status useFile();
    // The awaitable forms: an open that another holder denies is tried
    // again on a timer for the whole lock-recover wait, so that the holder,
    // when it is a program thread of this process, can finish and let go
    // while this one waits.
    //
    // Counts an open after the awaited step before it; the file itself opens
    // at its first use (useFileAsync).
    QCoro::Task<> openLaterAsync();
    QCoro::Task<Status> openNowAsync();
    QCoro::Task<Status> useFileAsync();
    // Opens a counted file that is on disk now rather than at its first
    // use, waiting on the timer for a holder (up to the lock-recover wait).
    // Quiet: a file that does not open so is left to its first use, which
    // runs the whole open with its messages; a missing one is created only
    // then.
    QCoro::Task<> openAheadAsync();
    void close();
    // Closes the file itself while its opens stay counted, so that it can be
    // replaced on disk (a restore); the next record operation opens it again,
    // with the program's step before the open, so that a replacement of an
    // older layout is converted then.
    void release();
    int openCount() const { return m_openCount; }
    bool isOpen() const { return m_file.isOpen(); }

    // Reads into the buffer: by a key's components taken from the buffer, or by position.
    Status fetch(KeyRef key);
    Status fetchPosition(qint64 position);

    // Clears the buffer, numbers it (highest id plus one) and adds it at once
    // so that the number is reserved; asks "Auto Increment Error" after three
    // failed tries. The buffer is then primed.
    Status primeRecord();
    bool isPrimed() const { return m_primed; }
    // Writes the buffer: over the reserved row when primed, else as a new row.
    // "Duplicate Key Error" names the offending key.
    Status insert();
    // The awaitable forms of the writes a window makes, with the same
    // messages: a file that another holder keeps locked for writing is
    // tried again on a timer for as long as a transaction waits, so that the
    // holder can finish meanwhile.
    QCoro::Task<Status> primeRecordAsync();
    QCoro::Task<Status> insertAsync();
    // One write in its own transaction over this file and `further` files,
    // whose start and commit wait on a timer for a holder of the files'
    // write locks; a failed write rolls it back. Reads that `write` makes of
    // those files see them as the commit leaves them.
    QCoro::Task<Status> writeWaiting(std::function<Status()> write,
                                     std::vector<DataFile*> further = {});
    // Deletes the reserved row of a primed buffer (the form's Cancel).
    Status cancelPrimed();
    // Its awaitable form, waiting on a timer for a holder of the write lock
    // for as long as a transaction waits.
    QCoro::Task<Status> cancelPrimedAsync();
    // Plain writes without relation rules; the relation manager uses them.
    Status update();
    // Writes the buffer only while the stored row still holds `asRead`
    // (RecordChanged otherwise); only the fields that differ from it are
    // written, so the keys over the others are left alone.
    Status update(const Record& asRead);
    Status deleteRecord();

    // The unique key (other than this record's own row) that `record` would
    // duplicate, if any.
    std::optional<KeyRef> duplicateKey(const Record& record);

    Status select(const ViewQuery& query, Record& row, const std::function<bool()>& each);
    Status count(const ViewQuery& query, qint64& count);
    Status sum(const ViewQuery& query, FieldRef field, Decimal& total);

    // The awaitable reads: the file is opened as useFileAsync does, and a
    // read that another station's commit holds up is tried again on a timer
    // for as long as a transaction waits before it reports the lock. A pass
    // is tried again only while it has given no record.
    QCoro::Task<Status> fetchAsync(KeyRef key);
    QCoro::Task<Status> fetchPositionAsync(qint64 position);
    QCoro::Task<Status> selectAsync(const ViewQuery& query, Record& row,
                                    std::function<bool()> each);
    QCoro::Task<Status> countAsync(const ViewQuery& query, qint64& count);
    QCoro::Task<Status> sumAsync(const ViewQuery& query, FieldRef field, Decimal& total);

    MessageArgs argsFor(const Status& status) const;

private:
    // Where the library's open stands between its attempts.
    struct OpenState
    {
        explicit OpenState(OpenMode openMode) : mode(openMode) {}
        OpenMode mode;
        int attempt = 0;
        bool recovering = false;
        QDeadlineTimer deadline;
        Status last;
    };
    // Runs the open sequence until it is done (true, `result` set) or must
    // wait for a holder to let go (false); `waitMs` bounds the recover wait.
    bool openSteps(OpenState& state, int waitMs, Status& result);
    Status performOpen();
    // A released file runs the step before the open again as it reopens.
    void reopenReleased();
    QCoro::Task<> reopenReleasedAsync();
    QCoro::Task<> beforeOpenAsync();
    // After a read into the buffer: a row read is the row as read, and no
    // longer a reserved one.
    Status tookRead(Status read);
    // A read, tried again while another station's commit holds it up.
    QCoro::Task<Status> readWaiting(std::function<Status()> read,
                                    std::function<bool()> mayRetry = {});
    // The parts of insert() around its write.
    bool duplicateRefused(Status& refused);
    Status insertWrite();
    Status insertDone(Status written);
    void fatal(ErrorMessage id, const Status& status);

    DataFile m_file;
    Record m_buffer;
    Record m_asRead;
    ErrorReporter& m_reporter;
    std::function<void(FileManager&)> m_beforeOpen;
    AwaitedStep m_beforeOpenAsync;
    int m_openCount = 0;
    bool m_lazy = true;
    bool m_primed = false;
    bool m_released = false;
    OpenMode m_openMode = OpenMode::Shared;
};
