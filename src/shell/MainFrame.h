#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;
class StatusZones;

// The application frame: a multiple-document window with its menus, the
// toolbar of twenty buttons, the asset total and company name, and a status
// bar of six zones. Each event it handles writes the weekday, date and time,
// recounts GLO:Assets from Code and fetches the company row again, so what
// other program threads and workstations save shows up. A sum or fetch that
// another station's commit holds up waits for it while the frame goes on.
class MainFrame : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* Caption = "IT Quorvin Tracking System";
    static constexpr const char* DayNames =
        "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
    // The clock timer, which the window itself does not declare.
    static constexpr int ClockMs = 1000;

    MainFrame(Program& program, ProgramThread& thread);
    ~MainFrame() override;

    // The day name of a day number, without trailing blanks.
    static QString dayName(qint32 dayNumber);

    QMdiArea* mdiArea() const { return m_mdi; }
    // Where the side panel stands: beside the workspace, on its left.
    QWidget* sidePanelArea() const { return m_sideArea; }
    QToolBar* toolBar() const { return m_tools; }
    // Zone 1 to 6 of the status bar.
    QLabel* zone(int number) const;
    QString assetsText() const;
    QString companyText() const;
    // One dialog unit across and down in pixels, from the window's font.
    double dialogUnitX() const;
    double dialogUnitY() const;

    // The step that runs for every event the frame handles.
    void eachEvent();

    // A toolbar button or menu item: its handler, none for a window that is
    // not built yet (it then does nothing).
    using Handler = void (MainFrame::*)();

    // The handlers that the toolbar's and menus' table rows name.
    void recountAssets();
    // BUTTON1: the printers register on a thread of its own.
    void startPrinters();
    void closeFrame();
    void cascade();
    void cut();
    void copy();
    void paste();
    void undo();
    // "Help": the browser window on the help pages, on a thread of its own.
    void help();
    // "About": the about window, on a thread of its own.
    void about();
    // "Printer Setup": the printer choice, without blocking the frame.
    void printerSetup();

signals:
    void closed();
    // The side panel's height in dialog units: the frame's height less 30,
    // sent whenever the frame is resized (the side panel listens).
    void sidePanelHeight(int code);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void setZoneWidths();
    void writeClock();
    void redisplay();
    // The sum of the assets, the redisplay and the fetch of the company row,
    // one pass at a time: asked for while a pass waits, it runs once more
    // after that pass.
    QCoro::Task<> refresh();
    QCoro::Task<> fetchCompany();
    void scheduleEachEvent();
    void onFocusedControl(const char* action);
    // Asks each open form whether its unsaved changes may go; false as soon
    // as one is kept.
    bool formsLetGo();

    Program& m_program;
    ProgramThread& m_thread;
    QMdiArea* m_mdi;
    QWidget* m_sideArea;
    QToolBar* m_tools;
    QLabel* m_assets;
    QLabel* m_company;
    StatusZones* m_zones;
    QTimer* m_clock;
    bool m_eventPending = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    // There while the frame may read its files: it goes when the frame
    // closes, before the files are closed, and a read still waiting stops.
    QObject* m_reading;
};
