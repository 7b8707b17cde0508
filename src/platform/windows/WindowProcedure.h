#pragma once

#include "platform/threads/ProgramThread.h"
#include "platform/threads/RecordRequest.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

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
    // may put them into its workspace instead.
    static void setWindowHost(std::function<void(QWidget*)> host);

    RecordRequest Request = RecordRequest::None;
    RecordRequest OriginalRequest = RecordRequest::None;
    RequestResult Response = RequestResult::Cancelled;
    QPointer<QWidget> FirstField;
    bool FilesOpened = false;

signals:
    // The window has opened (after Init) and has ended (before Kill).
    void opened();
    void ended();

protected:
    // The opening sequence; non-zero when the window must not run. The base
    // registers the name and takes the request.
    virtual int Init();
    virtual void Kill();
    // Every event of the window and its controls; true when handled.
    virtual bool TakeEvent(QObject* target, QEvent* event);
    // Closing the window (close box): as Close or Cancel. The base posts 2.
    virtual void closeRequested();

    // The window itself, built by Init of the derived procedure.
    void setWindow(QWidget* window);
    // Shows the window, then the wallpaper and icon.
    void openWindow();
    // Puts the focus back where a refused action leaves it.
    void focusFirstField();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);

    ProgramThread& m_thread;
    QString m_name;
    QString m_wallpaper;
    QPointer<QWidget> m_window;
    bool m_registered = false;
    bool m_running = false;
    bool m_ending = false;
    int m_waiting = 0;
};
