/*
 * Builds the application's main window with its menus, toolbar, status bar and workspace, and
 * keeps the clock, asset total and company name on display up to date. The timer calls eachEvent
 * directly, while input, moves, resizes and activation reach it through scheduleEachEvent, which
 * merges bursts. eachEvent writes the clock and starts refresh, which sums the assets, redisplays
 * and fetches the company row, one pass at a time. Closing first asks the open forms, then stops
 * the timer and pending reads and emits closed, on which Main waits before it closes the files.
 */
#include "shell/MainFrame.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/values/Picture.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/FormProcedure.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/WindowProcedure.h"
#include "registers/equipment/AssetTotals.h"
#include "shell/PrinterSetupDialog.h"
#include "shell/ProcedureCatalog.h"
#include "shell/SidePanel.h"
#include "shell/StatusZones.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// One toolbar button. A null text, tip or handler is allowed: buildToolBar then shows the icon
// alone, sets no tip or connects nothing.
struct ButtonDef
{
    // Becomes the object name of both the action and its button.
    const char* control;
    const char* icon;
    const char* tip;
    // Text shown beside the icon, none for an icon alone.
    const char* text;
    MainFrame::Handler handler;
};

// The toolbar's buttons in their order on the bar.
const ButtonDef buttons[] = {
    {"BUTTON1", "PC.ico", nullptr, nullptr, &MainFrame::startPrinters},
    {"BUTTON1:2", "Server2.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:3", "App.ico", "Browse All Monitors", nullptr, &MainFrame::recountAssets},
    {"BUTTON1:4", "node.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:5", "pie-chart.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:10", "pens.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:9", "element.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:8", "element_replace.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:7", "money.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:6", "flash.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:20", "drink_yellow.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:19", "dude2.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:18", "pens.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:17", "presentation_chart.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:16", "pie-chart.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:15", "money.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:14", "node.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:13", "note.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:12", "flash.ico", nullptr, nullptr, nullptr},
    {"BUTTON1:11", "Close.ico", "Exit", "Exit", &MainFrame::closeFrame},
};

// One menu entry. Rows of the same menu must stand together, because buildMenus compares a row's
// title only with the menu it is filling.
struct MenuItemDef
{
    const char* menu;
    const char* item;
    MainFrame::Handler handler;
};

// The menus' items in their order.
const MenuItemDef menuItems[] = {
    {"File", "Printer Setup", &MainFrame::printerSetup},
    {"File", "Exit", &MainFrame::closeFrame},
    {"Edit", "Cut", &MainFrame::cut},
    {"Edit", "Copy", &MainFrame::copy},
    {"Edit", "Paste", &MainFrame::paste},
    {"Edit", "Undo", &MainFrame::undo},
    {"Windows", "Help", &MainFrame::help},
    {"Windows", "Cascade", &MainFrame::cascade},
    {"Windows", "About", &MainFrame::about},
};

// Zone widths in dialog units; 0 is the zone that takes what is left, which
// wants at least room for the longest weekday and date.
constexpr std::array<int, 6> zoneWidths = {270, 125, 100, 0, 100, 60};
constexpr int dateZoneWidth = 150;

// Releases and pointer moves are left out, so merely passing the mouse over the frame starts no
// refresh.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

// The steps depend on each other: the font comes first because the dialog units and the toolbar's
// bold prompt are measured from it, and the labels and zones must exist before the clock or
// redisplay writes to them. m_reading carries no data; its lifetime marks how long reads for this
// frame may go on, and closeEvent ends it.
MainFrame::MainFrame(Program& program, ProgramThread& thread)
    : m_program(program), m_thread(thread), m_reading(new QObject(this))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QString::fromLatin1(Caption));
    setFont(PinnedFonts::font(QStringLiteral("MS Sans Serif"), 8));
    // The frame's icon is the whole application's too.
    const QIcon icon = IconMap::icon(QStringLiteral("IT-Quorvin.ico"));
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);

    auto* central = new QWidget(this);
    auto* beside = new QHBoxLayout(central);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);
    // The side panel takes its own height; the area only gives it its place.
    m_sideArea = new QWidget(central);
    m_sideArea->setObjectName(QStringLiteral("SidePanelArea"));
    m_sideArea->setFixedWidth(0);
    m_mdi = new QMdiArea(central);
    // A window larger than the workspace can still be worked to its last
    // button: the workspace scrolls to it.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    beside->addWidget(m_sideArea);
    beside->addWidget(m_mdi, 1);
    setCentralWidget(central);
    // Every window opened while the frame is open lives in its workspace.
    WindowProcedure::setWindowHost([mdi = QPointer<QMdiArea>(m_mdi)](QWidget* window) {
        // The pointer turns null when the workspace is destroyed; a window opened after that
        // stands on its own.
        if (!mdi) {
            window->show();
            return;
        }
        // A window that asks to open maximised fills the workspace.
        const bool maximized = window->windowState() & Qt::WindowMaximized;
        // The workspace wraps the window in a subwindow, and it is this wrapper that has to be
        // maximised or shown, so the window's own wish is read beforehand.
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        if (maximized)
            sub->showMaximized();
        else
            sub->show();
    });
    buildMenus();
    buildToolBar();
    buildStatusBar();
    // With an average character 6 pixels wide and a font 13 high, the units are 1.5 and 1.625
    // pixels, which gives 1017 by 653.
    resize(int(678 * dialogUnitX()), int(402 * dialogUnitY()));

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MainFrame::eachEvent);
    m_clock->start(ClockMs);
    // Installed on the application, the filter also sees events meant for child controls, which
    // never reach the frame's own event().
    qApp->installEventFilter(this);
    redisplay();
}

// The host is shared by all window procedures, so it must be taken back before the workspace goes.
MainFrame::~MainFrame()
{
    WindowProcedure::setWindowHost(nullptr);
    qApp->removeEventFilter(this);
}

// DayNames holds the names in fields of 9 characters, padded with blanks that trimmed removes. Day
// 10 gives weekday 3 and so the field at offset 27. The remainder of a negative number is negative
// in C++: day -1 gives -1, which becomes 6.
QString MainFrame::dayName(qint32 dayNumber)
{
    int weekday = dayNumber % 7;
    if (weekday < 0)
        weekday += 7;
    return QString::fromLatin1(DayNames).mid(weekday * 9, 9).trimmed();
}

// A quarter of the average character width, as Windows defines a horizontal dialog unit. It stays
// a fraction so that rounding happens once, after the multiplication.
double MainFrame::dialogUnitX() const
{
    return fontMetrics().averageCharWidth() / 4.0;
}

// An eighth of the font's height, the vertical counterpart.
double MainFrame::dialogUnitY() const
{
    return fontMetrics().height() / 8.0;
}

void MainFrame::buildMenus()
{
    QMenu* menu = nullptr;
    for (const MenuItemDef& def : menuItems) {
        const QString title = QString::fromLatin1(def.menu);
        // A change of title starts the next menu; the first row always does, as there is no menu
        // yet.
        if (!menu || menu->title() != title)
            menu = menuBar()->addMenu(title);
        QAction* action = menu->addAction(QString::fromLatin1(def.item));
        if (def.handler)
            connect(action, &QAction::triggered, this, def.handler);
    }
}

void MainFrame::buildToolBar()
{
    m_tools = addToolBar(QStringLiteral("Toolbar"));
    m_tools->setObjectName(QStringLiteral("Toolbar"));
    m_tools->setMovable(false);
    m_tools->setStyleSheet(
        QStringLiteral("QToolBar { border-image: url(:/shell/toolbar.jpg) 0 0 0 0 stretch; }"));

    auto* buttonPanel = new QFrame(m_tools);
    buttonPanel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(buttonPanel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    for (const ButtonDef& def : buttons) {
        auto* action = new QAction(IconMap::icon(QString::fromLatin1(def.icon)),
                                   QString::fromLatin1(def.text), this);
        action->setObjectName(QString::fromLatin1(def.control));
        if (def.tip)
            action->setToolTip(QString::fromLatin1(def.tip));
        auto* button = new QToolButton(buttonPanel);
        button->setObjectName(QString::fromLatin1(def.control));
        // The button takes its icon, text, tip and click from the action, so the handler is
        // connected to the action alone.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        if (def.text)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->addWidget(button);
        if (def.handler)
            connect(action, &QAction::triggered, this, def.handler);
    }
    m_tools->addWidget(buttonPanel);

    auto* totalsPanel = new QFrame(m_tools);
    totalsPanel->setFrameShape(QFrame::StyledPanel);
    auto* totals = new QHBoxLayout(totalsPanel);
    auto* prompt = new QLabel(QStringLiteral("Total Assets:"), totalsPanel);
    prompt->setFont(PinnedFonts::font(QStringLiteral("Arial"), font().pointSize(), QFont::Bold));
    m_assets = new QLabel(totalsPanel);
    m_assets->setObjectName(QStringLiteral("GLO:Assets"));
    m_company = new QLabel(totalsPanel);
    m_company->setObjectName(QStringLiteral("Con:CompanyName"));
    totals->addWidget(prompt);
    totals->addWidget(m_assets);
    totals->addSpacing(12);
    totals->addWidget(m_company, 1);
    m_tools->addWidget(totalsPanel);
}

void MainFrame::buildStatusBar()
{
    m_zones = new StatusZones(statusBar());
    statusBar()->addWidget(m_zones, 1);
}

QLabel* MainFrame::zone(int number) const
{
    return m_zones->zone(number);
}

// At 1.5 pixels a unit, 270 becomes 405 and 125 becomes 187, the fraction being cut off. The 0
// stays 0 and so keeps its meaning as the zone that takes the rest, with 225 pixels as its least
// width.
void MainFrame::setZoneWidths()
{
    std::array<int, 6> pixels{};
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = int(zoneWidths[i] * dialogUnitX());
    m_zones->setWidths(pixels, int(dateZoneWidth * dialogUnitX()));
}

QString MainFrame::assetsText() const
{
    return m_assets->text();
}

QString MainFrame::companyText() const
{
    return m_company->text();
}

void MainFrame::writeClock()
{
    const qint32 today = m_program.clock->today();
    zone(4)->setText(dayName(today) + QStringLiteral(", ") +
                     Picture::of(QStringLiteral("D4")).formatDate(today).trimmed());
    zone(5)->setText(
        Picture::of(QStringLiteral("T3")).formatTime(m_program.clock->now()).trimmed());
}

// Reads no file: it shows what the globals and the thread's Config buffer hold at the moment, so
// it is only as fresh as the last sum and fetch.
void MainFrame::redisplay()
{
    m_assets->setText(
        Picture::of(QStringLiteral("N$-13.2")).formatNumber(m_program.globals.Assets).trimmed());
    m_company->setText(
        Picture::of(QStringLiteral("s60"))
            .formatText(
                ThreadDictionary::of(m_thread).buffer(FileId::Config).text(Con::CompanyName))
            .trimmed());
}

QCoro::Task<> MainFrame::fetchCompany()
{
    ThreadDictionary& dictionary = ThreadDictionary::of(m_thread);
    FileManager& config = dictionary.file(FileId::Config);
    // Watches m_reading rather than the frame, because closeEvent deletes m_reading at once while
    // the frame itself lives on until deleteLater takes effect.
    const QPointer<QObject> reading(m_reading);
    // Tried again while another station's commit holds the file up; never
    // once the frame has closed (and with it its open of the file).
    LockWait::Attempt read = [&] {
        if (!reading)
            return Status();
        // The key is written again for each attempt, since the fetch finds its row by what the
        // buffer holds and other code may have used the buffer during the wait.
        dictionary.buffer(FileId::Config).setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits
        return config.fetch(Con::KeySystemConfigID);
    };
    const Status fetched = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    // A row that cannot be read now, even after the wait, is read again at
    // the next event.
    fetched.ignore();
}

// Only one pass runs at a time. A call that arrives during a pass just leaves a mark and returns,
// so three events in the middle of one pass cause a single further pass, not three.
QCoro::Task<> MainFrame::refresh()
{
    if (m_refreshing) {
        m_refreshAgain = true;
        co_return;
    }
    m_refreshing = true;
    const QPointer<MainFrame> alive(this);
    while (!m_closed) {
        // Cleared before the sum starts, so that a request arriving at any wait of this pass is
        // still seen at its end.
        m_refreshAgain = false;
        QCoro::Task<> summed = SumAssets(m_thread, m_program.globals, m_reading);
        co_await std::move(summed);
        // The frame may have been destroyed during the wait; from then on not even m_refreshing
        // may be touched.
        if (!alive)
            co_return;
        redisplay();
        // Once the frame has closed, Main goes on to close the Config file, so no new fetch may
        // begin.
        if (m_closed)
            break;
        // What this fetch brings shows at the next redisplay.
        QCoro::Task<> fetched = fetchCompany();
        co_await std::move(fetched);
        if (!alive)
            co_return;
        if (!m_refreshAgain)
            break;
    }
    m_refreshing = false;
}

// The task of refresh is not awaited: it runs here up to its first real wait and then continues on
// its own, so the caller is not held up.
void MainFrame::eachEvent()
{
    writeClock();
    refresh();
}

// Input arrives as bursts of events; one step per turn of the event loop
// shows the same values as one per event.
void MainFrame::scheduleEachEvent()
{
    if (m_eventPending || m_closed)
        return;
    m_eventPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the step runs, so that input arriving meanwhile can queue the next one.
            m_eventPending = false;
            // The frame may have closed between the queueing and this turn.
            if (!m_closed)
                eachEvent();
        },
        Qt::QueuedConnection);
}

bool MainFrame::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Show comes again whenever the frame is hidden and shown; the zones, the decoration and
        // the side panel's thread are set up only the first time.
        if (!m_opened) {
            m_opened = true;
            setZoneWidths();
            // The visual styles attach to the frame here once they exist.
            DecorateWindow(this, QString::fromLatin1(Caption), {}, nullptr);
            eachEvent();
            m_program.SidePanelThread = ProgramThread::start(
                m_program.messages, m_program.dictionary,
                [this](ProgramThread& thread) { return SidePanel(thread, m_program, this); });
        }
        break;
    case QEvent::WindowActivate:
    case QEvent::Move:
        scheduleEachEvent();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

// The frame's own controls and menus count; windows inside the frame run on
// program threads of their own and are not the frame's events.
bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (isUserInput(event->type()) && watched->isWidgetType()) {
        // Climbs from the control towards the frame. The workspace is itself a child of the frame,
        // so it has to be tested first: a control in an inner window meets it on the way and is
        // left out, while a toolbar button reaches the frame and counts.
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (w == m_mdi)
                break;
            if (w == this) {
                scheduleEachEvent();
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    scheduleEachEvent();
    // The panel gets the frame's height in dialog units less 30: 653 pixels at 1.625 a unit are
    // 401 whole units, which leaves 371.
    emit sidePanelHeight(int(height() / dialogUnitY()) - 30);
}

bool MainFrame::formsLetGo()
{
    // The newest first: a form called by another is asked before its caller.
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        // The cast gives null for a window that is not a form, and such windows are not asked.
        auto* form = qobject_cast<FormProcedure*>(WindowProcedure::of((*it)->widget()));
        if (!form)
            continue;
        // Brought to the front so that the user sees which form is asking.
        m_mdi->setActiveSubWindow(*it);
        // The first form that is kept ends the round; the older ones are not asked.
        if (!form->letGo())
            return false;
    }
    return true;
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // Every form with unsaved changes asks before the program ends; one
    // that is kept keeps the program running.
    if (!m_closed && !formsLetGo()) {
        event->ignore();
        return;
    }
    event->accept();
    // A further close event is accepted without asking the forms again or emitting closed twice.
    // The signal comes last because Main may resume on it and schedule the frame's deletion, so
    // the timer and the reads must have ended by then.
    if (!m_closed) {
        m_closed = true;
        m_clock->stop();
        // Turns the guard in a waiting fetchCompany null, so its next attempt leaves the file
        // alone.
        delete m_reading;
        m_reading = nullptr;
        emit closed();
    }
}

// Shares refresh with the timer, so a click during a running pass asks for another one instead of
// starting a second sum beside it.
void MainFrame::recountAssets()
{
    refresh();
}

void MainFrame::startPrinters()
{
    // A thread of its own: the frame goes on at once.
    ProcedureCatalog::start(QStringLiteral("Printers"), m_program);
    eachEvent();
}

// Goes through closeEvent, so the menu and the toolbar button ask the open forms just as the
// window's own close button does.
void MainFrame::closeFrame()
{
    close();
}

void MainFrame::help()
{
    ProcedureCatalog::start(QStringLiteral("WebBrowserWindow"), m_program,
                            Program::HelpPageAddress());
    eachEvent();
}

void MainFrame::about()
{
    ProcedureCatalog::start(QStringLiteral("About"), m_program);
    eachEvent();
}

void MainFrame::cascade()
{
    m_mdi->cascadeSubWindows();
}

void MainFrame::cut()
{
    onFocusedControl("cut");
}

void MainFrame::copy()
{
    onFocusedControl("copy");
}

void MainFrame::paste()
{
    onFocusedControl("paste");
}

void MainFrame::undo()
{
    onFocusedControl("undo");
}

// The slot is looked up by name at run time. A QLineEdit has all four of these; a control without
// the named slot does nothing but leave a warning in Qt's log, and without a focused control
// nothing is called.
void MainFrame::onFocusedControl(const char* action)
{
    if (QWidget* focused = QApplication::focusWidget())
        QMetaObject::invokeMethod(focused, action);
}

void MainFrame::printerSetup()
{
    PrinterSetupDialog::openFor(this);
}
