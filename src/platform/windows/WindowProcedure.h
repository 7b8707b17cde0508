#pragma once

#include "platform/threads/ProgramThread.h"
#include "platform/threads/RecordRequest.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class FileManager;
class QKeyEvent;

// The procedure that owns one window: Init opens files and the window, the
// window's events run until something ends it, Kill closes what Init opened,
// and the result goes back to the caller through ThreadResponse. Run is a
// coroutine: while the window is open the event loop goes on, so windows of
// other program threads stay usable and may end in any order.
class WindowProcedure : public QObject
{
    Q_OBJECT
public:
    WindowProcedure(ProgramThread& thread, QString name, QString wallpaper);
    ~WindowProcedure() override;

    ProgramThread& thread() { return m_thread; }
    const QString& name() const { return m_name; }
    QWidget* window() const { return m_window; }
    const QString& wallpaper() const { return m_wallpaper; }

    // Init, the window's events, Kill; sets and returns ThreadResponse.
    QCoro::Task<quint8> Run();
    // Ends the event loop from inside an event: the window closes after the
    // handler that asked for it has returned.
    void post(RequestResult response);
    bool isEnding() const { return m_ending; }
    bool isRunning() const { return m_running; }

    // Calls `procedure` on this thread with `request` and waits for it;
    // meanwhile this window takes no input.
    QCoro::Task<quint8> call(quint8 request, ProgramThread::Procedure procedure);
    QCoro::Task<quint8> call(RecordRequest request, ProgramThread::Procedure procedure)
    {
        return call(quint8(request), std::move(procedure));
    }
    bool isWaiting() const { return m_waiting > 0; }

    // Where windows are shown: by default as top-level windows; the frame
    // puts them into its workspace while it is open (null: top-level again).
    static void setWindowHost(std::function<void(QWidget*)> host);
    // What the desktop shows of the window: its workspace frame when it is
    // hosted in one, else the window itself; null while none is open.
    QWidget* hostFrame() const;
    // The procedure that owns `window`; null for any other widget.
    static WindowProcedure* of(const QWidget* window);
    // The procedure whose window holds `widget`, wherever that window is
    // shown (on its own or in a workspace); null outside every such window.
    static WindowProcedure* ownerOf(const QWidget* widget);

    // The window's state, set by its opening sequence and read by callers.
    RecordRequest Request() const { return m_request; }
    RecordRequest OriginalRequest() const { return m_originalRequest; }
    RequestResult Response() const { return m_response; }
    QWidget* FirstField() const { return m_firstField; }
    bool FilesOpened() const { return m_filesOpened; }

signals:
    // The window has opened (after Init) and has ended (before Kill).
    void opened();
    void ended();

protected:
    // The part of the opening sequence that may wait (opening the files, a
    // record reserved or deleted before the window shows): Run awaits it
    // before Init, so that a holder of the files on another program thread
    // can finish meanwhile. False when the window must not open; Kill runs
    // either way. The name is registered and the request taken before it.
    virtual QCoro::Task<bool> InitFiles();
    // The rest of the opening sequence; non-zero when the window must not run.
    virtual int Init();
    // The part of the closing sequence that may wait (a write the window
    // makes as it closes): Run awaits it after the window's events have
    // ended and before Kill, whether or not the window opened, while the
    // window takes no input and the other windows stay live.
    virtual QCoro::Task<> closing();
    virtual void Kill();
    // Every event of the window and its controls; true when handled.
    virtual bool TakeEvent(QObject* target, QEvent* event);
    // Closing the window (close box): as Close or Cancel. The base posts 2.
    virtual void closeRequested();

    // The window itself, built by Init of the derived procedure.
    void setWindow(QWidget* window);
    // Shows the window, then the wallpaper, icon and visual styles.
    void openWindow();
    // The same for a window that `place` shows where it belongs instead of
    // where windows are shown.
    void openWindow(const std::function<void(QWidget*)>& place);
    // Moves the opened window to the middle of where it is shown (its
    // workspace or the screen), so that it covers no corner where the
    // windows before it stand.
    void centre();
    // Puts the focus back where a refused action leaves it.
    void focusFirstField();
    void setFirstField(QWidget* control) { m_firstField = control; }
    void setFilesOpened(bool opened) { m_filesOpened = opened; }
    // The outcome reported when the window ends without post().
    void setResponse(RequestResult response) { m_response = response; }
    // A rights check may narrow a change to a view, never widen a request.
    void changeToView();
    // Deletes the row reserved for a new record of `file` when it is still
    // primed, waiting on a timer for a holder of its write lock; says so
    // when it cannot be removed.
    QCoro::Task<> giveUpReservedRow(FileManager& file);
    // Says that the row reserved in `file` could not be removed, and why.
    void reservedRowKept(FileManager& file, const Status& why);
    // How the reading again of a row before an action on it turned out.
    enum class RowReadAgain { Read, Gone, NotRead };
    // Reads the row at `position` of `file` into its buffer again, as stored
    // now, before the window acts on it; waits for another station's commit
    // while the window takes no input. Gone: another station deleted it.
    // NotRead: a lock outlasted the wait (said once; a refill would only wait
    // for it again), or the window ended meanwhile.
    QCoro::Task<RowReadAgain> readRowAgain(FileManager& file, qint64 position);
    // A window called without a request sets its own (a view form that
    // changes what it shows); it has no effect once a request was given.
    void takeRequest(RecordRequest request);
    // Awaits `step`, which may wait for a lock; while it waits, this window
    // takes no input (as during a call) and the other windows stay live.
    template <typename T> QCoro::Task<T> holding(QCoro::Task<T> step)
    {
        if (step.isReady())
            co_return co_await step;
        holdInput();
        T result = co_await step;
        releaseInput();
        co_return result;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void holdInput();
    void releaseInput();
    void watch(QWidget* widget);
    void releaseWindow();
    static bool pressButton(QObject* target, QKeyEvent* key);

    ProgramThread& m_thread;
    RecordRequest m_request = RecordRequest::None;
    RecordRequest m_originalRequest = RecordRequest::None;
    RequestResult m_response = RequestResult::Cancelled;
    QPointer<QWidget> m_firstField;
    bool m_filesOpened = false;
    QString m_name;
    QString m_wallpaper;
    QPointer<QWidget> m_window;
    bool m_registered = false;
    bool m_running = false;
    bool m_ending = false;
    int m_waiting = 0;
    // What had the focus when input was held: disabling the window takes it away.
    QPointer<QWidget> m_focusHeld;
};
