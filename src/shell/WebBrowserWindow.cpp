/*
 * Shows web pages and local files in a window with menu, address line, tool buttons and status bar
 * around an embedded engine view. InitFiles reads the company's web site, Init builds controls and
 * engine, and the start address loads once the window has opened. Typed, chosen, sample and home
 * addresses go through Load, which consults m_rules; page and request filter are built on the same
 * rules. Questions to the page are scripts, whose replies reach the waiting coroutine as
 * scriptDone signals. Kill stops loading and closes the file, and releaseEngine takes the engine
 * objects down in order.
 */
#include "shell/WebBrowserWindow.h"

#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "shell/BrowserAddress.h"
#include "shell/BrowserPage.h"
#include "shell/BrowserRequestFilter.h"
#include "shell/CompanyRow.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <chrono>
#include <memory>

namespace {

// One button of the tool strip. The trimmed tip also becomes the button's object name, so changing
// a tip renames the button.
struct ButtonDef
{
    const char* tip;
    const char* theme; // the freedesktop icon standing in for the program's
    int command;       // the edit command, or one of the actions below
};

// Negative, so that they cannot collide with the positive command numbers that edit takes; the
// click handler tells the two sorts apart by value alone.
enum Action : int {
    Back = -1,
    Forward = -2,
    Refresh = -3,
    Stop = -4,
    Print = -5,
    CloseWindow = -6
};

// The strip shows the buttons in this order. The positive numbers have to agree with the cases in
// edit.
const ButtonDef buttonDefs[] = {
    {"Back", "go-previous", Back},
    {"Forward", "go-next", Forward},
    {"Refresh", "view-refresh", Refresh},
    {"Stop", "process-stop", Stop},
    {"Save As", "document-save-as", 2},
    {"Print", "document-print", Print},
    {"Print Preview", "document-print-preview", 4},
    {"Page Setup", "document-page-setup", 5},
    {"Cut", "edit-cut", 7},
    {"Copy", "edit-copy", 8},
    {"Undo", "edit-undo", 9},
    {"Redo", "edit-redo", 10},
    {"Select All", "edit-select-all", 11},
    {"Clear Selection", "edit-select-none", 12},
    {"Find", "edit-find", 13},
    {"Delete", "edit-delete", 14},
    {"Close ", "window-close", CloseWindow},
};

// One script, run in the program's own world of the page so that the page's
// scripts cannot change what it reads. `frame` 0 is the page itself.
QString infoScript(int kind, int frame)
{
    // The two arg calls fill %1 with the kind and %2 with the frame, so the script text may hold
    // no other percent-number marks. Frames count from 1, hence frame - 1 in the script. A frame
    // of another origin throws on access, and the catch turns that into an empty text, as does an
    // unknown kind. Kind 21 gives the markup of just the selected part; kind 22 gives the whole
    // element around it, stepping up to the parent when the selection lies within a text node.
    return QStringLiteral(R"JS((function (kind, frame) {
  try {
    var w = frame > 0 ? window.frames[frame - 1] : window;
    if (!w) return '';
    var d = w.document;
    var b = d.body;
    var selected = function (outer) {
      var s = w.getSelection();
      if (!s || s.rangeCount === 0 || s.isCollapsed) return '';
      var r = s.getRangeAt(0);
      if (outer) {
        var n = r.commonAncestorContainer;
        if (n.nodeType !== 1) n = n.parentNode;
        return n ? n.outerHTML : '';
      }
      var div = d.createElement('div');
      div.appendChild(r.cloneContents());
      return div.innerHTML;
    };
    switch (kind) {
    case 1: return String(w.location.href);
    case 2: return d.title || '';
    case 3: return d.contentType || '';
    case 4: return d.readyState === 'complete' ? '0' : '1';
    case 5: return b ? b.innerText : '';
    case 6: return b ? b.outerText : '';
    case 7: return b ? b.innerHTML : '';
    case 8: return b ? b.outerHTML : '';
    case 21: return selected(false);
    case 22: return selected(true);
    }
  } catch (e) {}
  return '';
})(%1, %2))JS")
        .arg(kind)
        .arg(frame);
}

} // namespace

// The Data folder is made absolute here, so a later change of the working directory does not move
// what the rules protect.
WebBrowserWindow::WebBrowserWindow(Program& program, ProgramThread& thread, QString address)
    : WindowProcedure(thread, QStringLiteral("WebBrowserWindow"), program.globals.Wallpaper),
      m_program(program), m_start(std::move(address)),
      m_rules(QDir::current().absoluteFilePath(QStringLiteral("Data")))
{
}

WebBrowserWindow::~WebBrowserWindow()
{
    // Does nothing more for page and profile if aboutToQuit has already released them.
    releaseEngine();
}

void WebBrowserWindow::releaseEngine()
{
    // The view lets go of the page, and the page goes before the profile it
    // was made on: the engine warns of a profile released under a live page.
    delete m_view;
    // The pointers are cleared after each delete because this can run twice, at aboutToQuit and
    // again in the destructor; a null page also makes Load, edit and runScript return early.
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
    // The filter is only forgotten here, not deleted; it was created with the profile that has
    // just gone.
    m_filter = nullptr;
}

QString WebBrowserWindow::SampleAddress()
{
    // Opens the settings file itself instead of using the program's settings object, so it does
    // not depend on that object existing.
    const QSettings settings(Program::settingsPath(), QSettings::IniFormat);
    return settings
        .value(QStringLiteral("Browser/SampleAddress"), QStringLiteral("https://www.example.com/"))
        .toString();
}

QCoro::Task<bool> WebBrowserWindow::InitFiles()
{
    // Remembered so that Kill closes the file only if it was opened. A failure returns false
    // before the buffer is read.
    m_configOpen = co_await openCompanyRow(thread());
    if (!m_configOpen)
        co_return false;
    FileManager& file = ThreadDictionary::of(thread()).file(FileId::Config);
    // Copied now because the Home button needs the address later, when the shared buffer may hold
    // something else.
    m_webSite = file.buffer().text(Con::WebSite).trimmed();
    co_return true;
}

// Builds the window from top to bottom: menu and tool strip, then profile, filter, page and view,
// then the status bar and the signal handlers. The order counts: the strip has to exist before its
// Back and Forward buttons are tied to the page's actions, and the profile before the page made on
// it.
int WebBrowserWindow::Init()
{
    WindowProcedure::Init();
    auto* body = new QWidget;
    body->setObjectName(name());
    body->setFont(PinnedFonts::font(QStringLiteral("Arial"), 8));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenu(body, layout);
    layout->addWidget(buildToolStrip(body));

    // A profile of the window's own that keeps nothing on disk. When the
    // program ends with the window still open, the engine stops after the
    // event loop; the page and its profile go before that.
    m_profile = new QWebEngineProfile;
    // The engine objects may be gone while this window still exists, which is why handlers
    // elsewhere test m_page and m_view before using them.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &WebBrowserWindow::releaseEngine);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_filter = new BrowserRequestFilter(m_rules, m_profile);
    // Installed before any page exists on the profile, so that the first request already passes
    // through the filter.
    m_profile->setUrlRequestInterceptor(m_filter);
    connect(m_filter, &BrowserRequestFilter::refused, this, &WebBrowserWindow::requestRefused);
    // Nothing a page offers for download reaches the disk.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                if (download->isSavePageDownload())
                    return; // "Save As", which the user asked for
                download->cancel();
                statusText(QStringLiteral("Downloads are not taken."));
            });
    m_page = new BrowserPage(m_profile, m_rules, m_program.messages, nullptr);
    // The page reports a refused navigation through this callback. The address is cut to 200
    // characters to keep the status line short; the signal carries it whole.
    m_page->onRefused = [this](const QUrl& url) {
        statusText(QStringLiteral("Not opened: %1").arg(url.toDisplayString().left(200)));
        emit navigationRefused(url);
    };
    QWebEngineSettings* s = m_page->settings();
    // A page from the disk may not fetch from the network.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // A local page sees the files of its folder (its frames and pictures);
    // the request filter keeps it from every other file.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // From here on, abilities a page could use without the user asking are switched off: opening
    // windows, reaching the clipboard, plugins, mixed content and full screen.
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    m_view = new QWebEngineView(body);
    m_view->setObjectName(QStringLiteral("Browser"));
    // The view shows the page but is not relied on to delete it; releaseEngine does that.
    m_view->setPage(m_page);
    // The engine's own context menu would offer commands that bypass the handlers of this window.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_view, 1);
    // The user's clicks reach the page through the engine's own widget,
    // which the view makes when it first shows a page.
    watchPageInput(m_view);
    // Catches the children that exist already; those added later are caught by TakeEvent through
    // the view's ChildAdded event.
    for (QObject* child : m_view->children())
        watchPageInput(child);

    auto* status = new QStatusBar(body);
    m_zone1 = new QLabel(status);
    m_zone1->setObjectName(QStringLiteral("Zone1"));
    m_zone2 = new QLabel(status);
    m_zone2->setObjectName(QStringLiteral("Zone2"));
    status->addWidget(m_zone1, 1);
    // A permanent widget stays at the right-hand end, while the first zone stretches over the
    // rest.
    status->addPermanentWidget(m_zone2);
    layout->addWidget(status);

    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        // The engine sends an empty text when the pointer leaves a link, so this is empty whenever
        // no link is under the pointer. TakeEvent relies on that.
        m_hoveredLink = url;
        statusText(url);
        lastEvent(102);
    });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        // GetInfo answers Busy for the page itself from this flag.
        m_loading = true;
        lastEvent(250);
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        lastEvent(259);
        if (!ok && m_page && m_page->url().isValid())
            statusText(QStringLiteral("The page could not be shown: %1")
                           .arg(m_page->requestedUrl().toDisplayString().left(200)));
        // Sent for failed loads as well, with ok telling which it was.
        emit pageLoaded(ok);
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { lastEvent(113); });
    // The entry keeps in step with the page it shows.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        m_rules.shows(url);
        // The link belonged to the page before; left in place, a click on the new page could be
        // credited to it.
        m_hoveredLink.clear();
        statusText(QString()); // what was said of the last page is not said of this one
        lastEvent(105);
        // The blank page is passed over so that it does not wipe an address the user can still
        // see. Local files are shown as plain paths, which Load takes again.
        if (m_entry && url.isValid() && url != QUrl(QStringLiteral("about:blank")))
            m_entry->setText(url.isLocalFile() ? url.toLocalFile() : url.toString());
    });
    // Copies the action's enabled state to the button at once and again at each change. The button
    // is the connection's context, so the link ends when the button is destroyed.
    auto follow = [](QAction* action, QToolButton* button) {
        if (!action || !button)
            return;
        button->setEnabled(action->isEnabled());
        QObject::connect(action, &QAction::changed, button,
                         [action, button] { button->setEnabled(action->isEnabled()); });
    };
    follow(m_page->action(QWebEnginePage::Back), m_back);
    follow(m_page->action(QWebEnginePage::Forward), m_forward);

    // The window is handed over and sized before it opens; the caption and icon are set after
    // that.
    setWindow(body);
    body->setMinimumSize(DialogUnits::size(body, 381, 220));
    body->resize(DialogUnits::size(body, 480, 320));
    openWindow();
    DecorateWindow(body, QString::fromLatin1(Caption), {}, nullptr);
    body->setWindowIcon(QIcon::fromTheme(QStringLiteral("text-html")));
    // Loading waits for the opened signal, so a refusal message does not appear before its window.
    connect(this, &WindowProcedure::opened, this, [this] {
        if (m_entry)
            m_entry->setText(m_start);
        Load(m_start);
    });
    return 0;
}

// Fills the menu and connects its items to the same methods that the tool strip uses. Submenus and
// actions are owned by the bar, which belongs to the body.
void WebBrowserWindow::buildMenu(QWidget* body, QVBoxLayout* layout)
{
    auto* bar = new QMenuBar(body);
    bar->setObjectName(QStringLiteral("Menu"));
    QMenu* examples = bar->addMenu(QStringLiteral("E&xamples"));
    QMenu* update = examples->addMenu(QStringLiteral("'Update' method"));
    QAction* offline = update->addAction(QStringLiteral("Work Offline"));
    offline->setCheckable(true);
    // The check mark and the setting stay in step because the toggled signal passes the new state.
    connect(offline, &QAction::toggled, this,
            [this](bool on) { Update(QStringLiteral("Offline"), on); });
    QAction* silent = update->addAction(QStringLiteral("Silent Mode"));
    silent->setCheckable(true);
    connect(silent, &QAction::toggled, this,
            [this](bool on) { Update(QStringLiteral("SilentMode"), on); });

    QMenu* info = examples->addMenu(QStringLiteral("'GetInfo' method"));
    connect(info->addAction(QStringLiteral("LocationURL, LocationName, etc")), &QAction::triggered,
            this, [this] { showPageInformation(); });
    // Pairs a menu text with the caption of the message boxes and the kind that GetInfo takes; the
    // two texts may differ, as for OuterHTML.
    struct ContentItem
    {
        const char* item;
        const char* caption;
        int kind;
    };
    static const ContentItem items[] = {
        {"OuterHTML", "OuterHtml", OuterHTML},
        {"OuterText", "OuterText", OuterText},
        {"InnerHTML", "InnerHTML", InnerHTML},
        {"InnerText", "InnerText", InnerText},
        {"SelectedHTML", "SelectedHTML", SelectedHTML},
        {"SelectedOuterHTML", "SelectedOuterHTML", SelectedOuterHTML},
    };
    for (const ContentItem& item : items) {
        // Kind and caption are copied out of the loop so that each handler keeps its own values.
        const int kind = item.kind;
        const QString caption = QString::fromLatin1(item.caption);
        connect(info->addAction(QString::fromLatin1(item.item)), &QAction::triggered, this,
                [this, kind, caption] { showContent(kind, caption); });
    }

    QMenu* templates = examples->addMenu(QStringLiteral("&Code Templates"));
    // Read once, so the menu text and the address it loads cannot drift apart while the window is
    // open.
    const QString sample = SampleAddress();
    connect(templates->addAction(QStringLiteral("Load ") + sample), &QAction::triggered, this,
            [this, sample] {
                if (m_entry)
                    m_entry->setText(sample);
                Load(sample);
            });
    connect(templates->addAction(QStringLiteral("Select All")), &QAction::triggered, this,
            [this] { edit(11); });
    connect(templates->addAction(QStringLiteral("Unselect All")), &QAction::triggered, this,
            [this] { edit(12); });
    // The layout keeps a menu bar above its other items, whatever the order in which they are
    // added.
    layout->setMenuBar(bar);
}

// Builds the address row and the row of buttons below it, and sets m_entry, m_back and m_forward,
// which Init uses afterwards. The caller puts the returned strip into its layout.
QWidget* WebBrowserWindow::buildToolStrip(QWidget* body)
{
    auto* strip = new QFrame(body);
    strip->setObjectName(QStringLiteral("ToolStrip"));
    auto* rows = new QVBoxLayout(strip);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("Address"), strip));
    m_entry = new QLineEdit(strip);
    m_entry->setObjectName(QStringLiteral("Address"));
    // The limit also cuts texts set by the program, so a long address can show shortened here
    // while the whole one is loaded.
    m_entry->setMaxLength(255);
    m_entry->setFont(PinnedFonts::font(QStringLiteral("Arial"), 8));
    addressRow->addWidget(m_entry, 1);
    auto* lookup = new QPushButton(QStringLiteral("..."), strip);
    lookup->setObjectName(QStringLiteral("Lookup"));
    lookup->setToolTip(QStringLiteral("Lookup a fe file to view"));
    // Keeps Enter in a dialog-like window from pressing this button in place of loading the
    // address.
    lookup->setAutoDefault(false);
    connect(lookup, &QPushButton::clicked, this, [this] { chooseLocalFile(); });
    addressRow->addWidget(lookup);
    auto* home = new QToolButton(strip);
    home->setObjectName(QStringLiteral("Home"));
    home->setToolTip(QStringLiteral("Home"));
    home->setIcon(QIcon::fromTheme(QStringLiteral("go-home")));
    home->setAutoRaise(true);
    connect(home, &QToolButton::clicked, this, [this] {
        if (m_entry)
            m_entry->setText(m_webSite);
        Load(m_webSite);
    });
    addressRow->addWidget(home);
    rows->addLayout(addressRow);

    auto* line = new QFrame(strip);
    line->setFrameShape(QFrame::HLine);
    rows->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    for (const ButtonDef& def : buttonDefs) {
        auto* button = new QToolButton(strip);
        const QString tip = QString::fromLatin1(def.tip);
        // Trimming matters for "Close ", whose tip ends in a blank while its object name is
        // "Close".
        button->setObjectName(tip.trimmed());
        button->setToolTip(tip);
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(def.theme)));
        button->setAutoRaise(true);
        button->setFont(PinnedFonts::font(QStringLiteral("MS Sans Serif"), 8));
        const int command = def.command;
        connect(button, &QToolButton::clicked, this, [this, command] {
            // The negative numbers are handled here; a positive one falls to the default branch
            // and goes on to edit.
            switch (command) {
            case Back:
                // The rules hear of the move before the view makes it, so they already know it is
                // the user's when the page asks. Forward and Refresh do the same.
                m_rules.userMovesInHistory();
                if (m_view)
                    m_view->back();
                break;
            case Forward:
                m_rules.userMovesInHistory();
                if (m_view)
                    m_view->forward();
                break;
            case Refresh:
                m_rules.userMovesInHistory();
                if (m_view)
                    m_view->reload();
                break;
            case Stop:
                if (m_view)
                    m_view->stop();
                break;
            case Print:
                print();
                break;
            case CloseWindow:
                // Only posts the request to end; the window is taken down by its procedure, not
                // from within the button's own click.
                post(RequestResult::Completed);
                break;
            default:
                edit(command);
                break;
            }
        });
        // Kept so that Init can tie the two buttons to the history actions.
        if (command == Back)
            m_back = button;
        if (command == Forward)
            m_forward = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    rows->addLayout(buttons);
    auto* line2 = new QFrame(strip);
    line2->setFrameShape(QFrame::HLine);
    rows->addWidget(line2);
    return strip;
}

// Checks come before the load and in this order: the address has to resolve, and a local file has
// to lie outside the Data folder. A refused address leaves the shown page as it is.
void WebBrowserWindow::Load(const QString& address)
{
    if (!m_page)
        return;
    const BrowserAddress a = BrowserAddress::resolve(address);
    if (!a.refusal.isEmpty()) {
        refused(a.refusal);
        return;
    }
    if (a.local && !m_rules.mayOpenFile(a.url.toLocalFile())) {
        refused(QStringLiteral("The file \"%1\" is in the program's Data folder, which this "
                               "window does not show.")
                    .arg(a.url.toLocalFile()));
        return;
    }
    // Told before load starts, because the page, built on the same rules, may ask about this
    // address as soon as loading begins.
    m_rules.userOpens(a.url);
    m_page->load(a.url);
}

void WebBrowserWindow::refused(const QString& why)
{
    // The reason stays in the status line after the message box has been closed.
    statusText(why);
    Message m;
    m.title = QString::fromLatin1(Caption);
    m.text = why;
    m_program.messages.show(m);
}

// Takes the setting by name; a name other than these two changes nothing. The value is kept in the
// member even when filter or page is already gone.
void WebBrowserWindow::Update(const QString& setting, bool value)
{
    if (setting == QLatin1String("Offline")) {
        m_workOffline = value;
        if (m_filter)
            m_filter->setOffline(value);
    } else if (setting == QLatin1String("SilentMode")) {
        m_silentMode = value;
        if (m_page)
            m_page->setSilent(value);
    }
}

// Carries out a numbered command from the tool strip or the templates menu. A number without a
// case is ignored, so a new button needs its case here.
void WebBrowserWindow::edit(int command)
{
    if (!m_page)
        return;
    switch (command) {
    case 2:
        saveAs();
        break;
    case 4:
        printPreview();
        break;
    case 5:
        pageSetup();
        break;
    case 7:
        m_page->triggerAction(QWebEnginePage::Cut);
        break;
    case 8:
        m_page->triggerAction(QWebEnginePage::Copy);
        break;
    case 9:
        m_page->triggerAction(QWebEnginePage::Undo);
        break;
    case 10:
        m_page->triggerAction(QWebEnginePage::Redo);
        break;
    case 11:
        m_page->triggerAction(QWebEnginePage::SelectAll);
        break;
    case 12:
        m_page->triggerAction(QWebEnginePage::Unselect);
        break;
    case 13:
        find();
        break;
    case 14:
        // The engine offers no delete action to trigger, so the command is given by script, in the
        // same separate world as the information scripts.
        m_page->runJavaScript(QStringLiteral("document.execCommand('delete')"),
                              QWebEngineScript::ApplicationWorld);
        break;
    default:
        break;
    }
}

// The dialog opens without blocking, so printing starts from its accepted signal. The handler
// shares ownership of the printer, because the dialog holds only a plain pointer to it.
void WebBrowserWindow::print()
{
    if (!m_view)
        return;
    auto printer = std::make_shared<QPrinter>();
    auto* dialog = new QPrintDialog(printer.get(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        // Tested again, since the view may have been released while the dialog was open.
        if (!m_view)
            return;
        // The printer lives until the engine has finished with it.
        auto done = std::make_shared<QMetaObject::Connection>();
        *done = connect(m_view, &QWebEngineView::printFinished, this,
                        [printer, done](bool) { QObject::disconnect(*done); });
        m_view->print(printer.get());
    });
    dialog->open();
}

void WebBrowserWindow::printPreview()
{
    if (!m_page)
        return;
    // The engine lays the whole page out on paper as a PDF, without
    // holding the window up; the preview then shows those pages.
    QPointer<WebBrowserWindow> self(this);
    // The result comes later, when the window may be gone or closing; the guarded pointer and
    // isEnding catch both. The layout is that of a default printer.
    m_page->printToPdf(
        [self](const QByteArray& pdf) {
            if (self && !self->isEnding())
                self->showPreview(pdf);
        },
        QPrinter().pageLayout());
}

void WebBrowserWindow::showPreview(const QByteArray& pdf)
{
    auto* dialog = new QPrintPreviewDialog(window());
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Buffer and document are children of the dialog and go with it. The document reads from the
    // buffer, so the buffer has to stay open as long as the preview does.
    auto* buffer = new QBuffer(dialog);
    buffer->setData(pdf);
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(dialog);
    document->load(buffer);
    // The preview asks for painting again whenever its settings change, so this handler draws all
    // pages afresh each time from the loaded document.
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [document](QPrinter* printer) {
        QPainter painter(printer);
        const QRect paper = painter.viewport();
        for (int i = 0; i < document->pageCount(); ++i) {
            // A printer starts on its first page, so a new one is begun only before the second and
            // later pages; otherwise a blank sheet would lead.
            if (i > 0)
                printer->newPage();
            // Each page is drawn at a fixed fineness and scaled to the paper,
            // so that a printer's resolution does not decide the memory used.
            const QSizeF points = document->pagePointSize(i);
            // A point is 1/72 inch. If PreviewDpi were 144, a page of 612 x 792 points would be
            // rendered at 1224 x 1584 pixels, whatever the printer's resolution.
            const QImage image = document->render(i, (points * PreviewDpi / 72.0).toSize());
            QSizeF size = points;
            // Fits the page into the paper without distortion: 600 x 800 points on a 1200 x 1200
            // area become 900 x 1200, placed at the top left.
            size.scale(paper.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(paper.topLeft(), size), image);
        }
    });
    dialog->open();
}

void WebBrowserWindow::pageSetup()
{
    auto printer = std::make_shared<QPrinter>();
    auto* dialog = new QPageSetupDialog(printer.get(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The handler is empty on purpose: its capture keeps the printer alive until the dialog, which
    // uses it through a plain pointer, is destroyed.
    connect(dialog, &QDialog::finished, dialog, [printer](int) {});
    dialog->open();
}

void WebBrowserWindow::saveAs()
{
    if (!m_page)
        return;
    auto* dialog = new QFileDialog(window(), QStringLiteral("Save As"), QString(),
                                   QStringLiteral("Web Page, single file (*.mhtml)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added when the user types no ending: "notes" is saved as "notes.mhtml".
    dialog->setDefaultSuffix(QStringLiteral("mhtml"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty())
            savePage(path);
    });
    dialog->open();
}

void WebBrowserWindow::savePage(const QString& path)
{
    // One file that holds the page with its pictures and frames, as the
    // dialog's "Web Page, single file" promises.
    if (m_page)
        m_page->save(path, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

void WebBrowserWindow::find()
{
    auto* dialog = new QInputDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Find"));
    dialog->setLabelText(QStringLiteral("Find what:"));
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& text) {
        // The page is looked up when the text arrives, not when the dialog opens, as it may have
        // been released in between.
        if (m_page)
            m_page->findText(text);
    });
    dialog->open();
}

// Waits for the file dialog without blocking the event loop, then loads the choice by the same
// path as a typed address, so the Data folder is refused here too.
QCoro::Task<> WebBrowserWindow::chooseLocalFile()
{
    if (isWaiting() || isEnding())
        co_return;
    const QString restore = m_entry ? m_entry->text() : QString();
    auto* dialog = new QFileDialog(window(), QStringLiteral("Choose File to View"), m_lastPath,
                                   QString::fromLatin1(FileFilter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The dialog deletes itself on closing, so the guard is tested first after the wait, before
    // the plain pointer is used.
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        // Puts back the text from before the dialog, also if the page changed the entry in the
        // meantime.
        if (m_entry)
            m_entry->setText(restore);
        co_return;
    }
    const QString path = dialog->selectedFiles().constFirst();
    // The next dialog opens in this folder.
    m_lastPath = QFileInfo(path).absolutePath();
    if (m_entry)
        m_entry->setText(path);
    Load(path);
}

// Runs a script and waits for its value for at most ScriptWaitMs. Each call takes a new number,
// and the reply carries it, so several calls can wait on the one signal. A missing page or a
// timeout gives an invalid QVariant, which callers read as 0 or an empty text.
QCoro::Task<QVariant> WebBrowserWindow::runScript(const QString& script)
{
    if (!m_page)
        co_return QVariant();
    const int id = ++m_nextScript;
    QPointer<WebBrowserWindow> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self, id](const QVariant& value) {
                              if (self)
                                  emit self->scriptDone(id, value);
                          });
    // One fixed deadline for the whole wait: replies to other calls wake the loop but do not
    // lengthen it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ScriptWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            co_return QVariant(); // a page that does not answer gives a blank result
        const auto reply = co_await qCoro(this, &WebBrowserWindow::scriptDone, left);
        if (!reply)
            co_return QVariant();
        // A reply with another number belongs to another waiting call; this one goes round and
        // waits for what time is left.
        if (std::get<0>(*reply) == id)
            co_return std::get<1>(*reply);
    }
}

QCoro::Task<int> WebBrowserWindow::NumberOfFrames()
{
    const QString script = QStringLiteral("window.frames.length");
    const QVariant n = co_await runScript(script);
    // No answer converts to 0, which callers treat as a page without frames.
    co_return n.toInt();
}

// Frames count from 1 here as in infoScript. A frame without a name gives its id, and one with
// neither gives an empty text.
QCoro::Task<QString> WebBrowserWindow::NameOfFrame(int frame)
{
    const QString script =
        QStringLiteral(
            "(function (i) { try { var f = document.querySelectorAll('frame, iframe')[i - "
            "1]; return f ? (f.name || f.id || '') : ''; } catch (e) { return ''; } })(%1)")
            .arg(frame);
    const QVariant name = co_await runScript(script);
    co_return name.toString().trimmed();
}

QCoro::Task<QString> WebBrowserWindow::GetInfo(int kind, int frame)
{
    // The page's own state is known from the load signals, so no script is needed and a page still
    // loading can be reported without waiting for its reply.
    if (kind == Busy && frame == 0)
        co_return m_loading ? QStringLiteral("1") : QStringLiteral("0");
    const QString script = infoScript(kind, frame);
    const QVariant value = co_await runScript(script);
    co_return value.toString();
}

QCoro::Task<> WebBrowserWindow::showPageInformation()
{
    if (isWaiting() || isEnding())
        co_return;
    const int frames = co_await NumberOfFrames();
    // Without frames the loop runs once with 0, the page itself; with three frames it runs from 1
    // to 3 and leaves the page out.
    for (int i = frames == 0 ? 0 : 1; i <= frames; ++i) {
        const QString url = co_await GetInfo(LocationURL, i);
        const QString title = co_await GetInfo(PageTitle, i);
        const QString type = co_await GetInfo(DocumentType, i);
        const QString busy = co_await GetInfo(Busy, i);
        QString text;
        // Each round starts from an empty text, so a box describes one frame only.
        if (i > 0) {
            const QString frameName = co_await NameOfFrame(i);
            text = QStringLiteral("Frame %1 called %2\r\n").arg(i).arg(frameName);
        }
        text += QStringLiteral("URL: ") + url + QStringLiteral("\r\nTitle: ") + title +
                QStringLiteral("\r\nType: ") + type + QStringLiteral("\r\nBusy?: ") +
                QString::number(busy.toInt());
        Message m;
        m.title = QStringLiteral("File Explorer");
        m.text = text;
        m.icon = MessageIcon::Information;
        m_program.messages.show(m);
        // The window may have begun to end during the waits or the message, and then the remaining
        // frames are dropped.
        if (isEnding())
            co_return;
    }
}

// Shows one kind of content in a box for the page, or for each frame in turn. The caption is taken
// by value because the coroutine still needs it after its first wait.
QCoro::Task<> WebBrowserWindow::showContent(int kind, QString caption)
{
    if (isWaiting() || isEnding())
        co_return;
    const int frames = co_await NumberOfFrames();
    for (int i = frames == 0 ? 0 : 1; i <= frames; ++i) {
        const QString text = co_await GetInfo(kind, i);
        Message m;
        // With the caption "InnerText", frame 2 is titled "InnerText: Frame 2", and a page without
        // frames just "InnerText".
        m.title = i == 0 ? caption : caption + QStringLiteral(": Frame ") + QString::number(i);
        m.text = text;
        m.icon = MessageIcon::Information;
        m_program.messages.show(m);
        if (isEnding())
            co_return;
    }
}

void WebBrowserWindow::statusText(const QString& text)
{
    if (m_zone1)
        m_zone1->setText(text.trimmed());
}

void WebBrowserWindow::lastEvent(int id)
{
    if (m_zone2)
        m_zone2->setText(QStringLiteral("Last Event: ") + QString::number(id));
}

void WebBrowserWindow::watchPageInput(QObject* widget)
{
    // The test leaves out children that are not widgets and a null pointer. Installing the filter
    // on the same widget again does not make it run twice.
    if (widget && widget->isWidgetType())
        widget->installEventFilter(this);
}

// Sees events of the view, the engine's widgets and the address entry. Page input is only noted
// and passed on; true, which stops an event, is returned solely for Enter in the entry.
bool WebBrowserWindow::TakeEvent(QObject* target, QEvent* event)
{
    if (m_view && target == m_view && event->type() == QEvent::ChildAdded)
        watchPageInput(static_cast<QChildEvent*>(event)->child());
    // A click, or Enter on a focused link, is the user's: the link under it
    // may be followed.
    auto* widget = qobject_cast<QWidget*>(target);
    // Input arrives at a widget inside the view, not at the view itself. Without a link under the
    // pointer there is nothing to permit.
    if (m_view && widget && widget != m_view && m_view->isAncestorOf(widget) &&
        !m_hoveredLink.isEmpty()) {
        const bool click = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        // Told on the press, before the engine receives the event and begins to follow the link.
        if (click || enter)
            m_rules.userClicked(QUrl(m_hoveredLink));
    }
    if (target == m_entry && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other keys go on to the entry, so typing works as usual.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Ctrl+Enter first completes the typed text to an address and shows it selected; the load
        // below then takes the completed text.
        if (key->modifiers() & Qt::ControlModifier) {
            const QString completed = BrowserAddress::FormValidURL(m_entry->text());
            m_entry->setText(completed);
            m_entry->selectAll();
        }
        Load(m_entry->text());
        return true;
    }
    return false;
}

void WebBrowserWindow::Kill()
{
    // Stops loading while the view still exists, before the base class takes the window down.
    if (m_view)
        m_view->stop();
    WindowProcedure::Kill();
    if (m_configOpen) {
        ThreadDictionary::of(thread()).relations(FileId::Config).close();
        // Cleared so that a second Kill does not close the file again.
        m_configOpen = false;
    }
}

QCoro::Task<> WebBrowserWindowProcedure(Program& program, ProgramThread& thread, QString address)
{
    // The window object lives in the coroutine's frame, so it is destroyed when Run has ended, and
    // its destructor then releases the engine.
    WebBrowserWindow browser(program, thread, std::move(address));
    co_await browser.Run();
}
