/*
 * Shows a report as one zoomed page or as a grid of thumbnails, with a toolbar, a zoom list and
 * status zones around it. The previewer holds the state: page queue, current page, zoom, grid and
 * marks. Paging, zooming and marking change that state and then call Show(), which updates the
 * active view and the buttons to match. Init() builds the window, measures the first page and
 * starts a timer that numbers pages in the background. Steps that wait for another window are
 * coroutines; those with work left after the wait check isEnding() first.
 */
#include "reports/PreviewWindow.h"

#include "platform/reporting/PrintProgressDialog.h"
#include "platform/reporting/WmfPlayer.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/FileDialogs.h"
#include "reports/DisplayWindow.h"
#include "reports/JumpWindow.h"
#include "reports/PageThumbnail.h"
#include "reports/PageView.h"
#include "reports/PrintWindow.h"
#include "reports/ReportPreviewer.h"
#include "reports/SaveWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Buttons named outside the table too: the zoom list stands before Delete,
// and Mark shows whether the page is marked.
const QString DeleteTip = QStringLiteral("Delete Page");
const QString MarkTip = QStringLiteral("Mark Page For Printing");

// Zone 2 shows the zoom, zone 4 the mark and zone 5 the page position; zone() counts from 1.
constexpr int StatusZones = 5;
constexpr int NumberingSliceMs = 20;
constexpr int ScrollUp = 51;   // units the arrow keys scroll up and down
constexpr int ScrollSide = 52; // ... and left and right

} // namespace

PreviewWindow::PreviewWindow(ProgramThread& thread, ReportPreviewer& previewer, bool maximize)
    : WindowProcedure(thread, QStringLiteral("ReportPreviewer"), QStringLiteral("blueback.jpg")),
      m_previewer(previewer), m_maximize(maximize)
{
}

PreviewWindow::~PreviewWindow() = default;

// Looks a button up by the tip in the table, not by the widget's status tip, which
// refreshButtons() changes for the mark button.
QPushButton* PreviewWindow::button(const QString& tip) const
{
    for (const Tool& tool : m_tools)
        if (tool.tip == tip)
            return tool.button;
    return nullptr;
}

// Zones are numbered from 1, so with five of them 0 and 6 both give null.
QLabel* PreviewWindow::zone(int number) const
{
    return number >= 1 && number <= m_zones.size() ? m_zones[number - 1] : nullptr;
}

// The button has no parent yet; it gets one when its layout joins the window's. Without focus it
// leaves the arrow and page keys to the preview. Where the icon theme lacks the icon, the tip
// becomes the button's text so that it is not blank.
QPushButton* PreviewWindow::addButton(const QString& tip, const QString& icon)
{
    auto* b = new QPushButton(QIcon::fromTheme(icon), QString());
    b->setObjectName(tip);
    b->setToolTip(tip);
    b->setStatusTip(tip);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(22, 22));
    if (b->icon().isNull())
        b->setText(tip);
    return b;
}

QComboBox* PreviewWindow::makeZoomList(QWidget* window)
{
    m_zoomList = new QComboBox(window);
    m_zoomList->setObjectName(QStringLiteral("Zoom Control"));
    m_zoomList->setToolTip(QStringLiteral("Zoom Control"));
    m_zoomList->setStatusTip(QStringLiteral("Zoom Control"));
    m_zoomList->addItems(ReportPreviewer::zoomChoices().split(u'|'));
    m_zoomList->setMinimumContentsLength(12);
    // With focus, the list would take the arrow keys for changing the zoom instead of scrolling
    // the page.
    m_zoomList->setFocusPolicy(Qt::NoFocus);
    return m_zoomList;
}

int PreviewWindow::Init()
{
    auto* window = new QWidget;
    window->setWindowTitle(m_previewer.reportTitle().isEmpty() ? BlankCaption
                                                               : m_previewer.reportTitle());
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // The table is kept in a member because refreshButtons() goes through it again on each Show().
    m_tools = tools();
    for (Tool& tool : m_tools) {
        // The zoom list stands between the buttons of all pages and those of one.
        if (tool.tip == DeleteTip)
            bar->addWidget(makeZoomList(window));
        tool.button = addButton(tool.tip, QString::fromLatin1(tool.icon));
        if (tool.statusTip)
            tool.button->setStatusTip(QString::fromLatin1(tool.statusTip));
        // The flag is set before the action runs, so a resize the action causes no longer measures
        // the zoom anew.
        connect(tool.button, &QPushButton::clicked, this, [this, action = tool.action] {
            m_userActed = true;
            action();
        });
        bar->addWidget(tool.button);
    }
    bar->addStretch();

    m_views = new QStackedWidget(window);
    m_area = new QScrollArea(m_views);
    m_area->setBackgroundRole(QPalette::Base);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_page = new PageView;
    m_area->setWidget(m_page);
    // The page keeps the size showZoomed() gives it, instead of being stretched to the viewport.
    m_area->setWidgetResizable(false);
    m_grid = new QWidget(m_views);
    m_views->addWidget(m_area);
    m_views->addWidget(m_grid);

    auto* status = new QStatusBar(window);
    status->setSizeGripEnabled(false);
    for (int i = 1; i <= StatusZones; ++i) {
        auto* label = new QLabel(status);
        label->setObjectName(QStringLiteral("Zone%1").arg(i));
        label->setMinimumWidth(i == 5 ? 160 : 80);
        status->addPermanentWidget(label, i == 1 ? 1 : 0);
        m_zones << label;
    }

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addLayout(bar);
    layout->addWidget(m_views, 1);
    layout->addWidget(status);

    connectViews();
    setWindow(window);
    if (m_maximize) {
        // The whole desktop also where no window manager maximises it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->resize(screen->availableSize());
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else
        window->resize(DialogUnits::size(window, 345, 195));
    openWindow();
    m_area->viewport()->installEventFilter(this);
    // Applies the pending layout now, so that measure() reads the viewport's laid-out width.
    // measure() in turn must come before the first Show(), which sizes the page from the image
    // size and zoom set there.
    layout->activate();
    measure();
    Show();
    // The pages not shown yet get their numbers a slice at a time.
    m_numbering = new QTimer(this);
    connect(m_numbering, &QTimer::timeout, this, [this] {
        if (!m_previewer.numberSome(NumberingSliceMs))
            m_numbering->stop();
    });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so input is handled
    // between slices. The timer stops itself once numberSome() returns false.
    m_numbering->start(0);
    return 0;
}

// The order of the entries is the order on the toolbar. An entry enabled by PageMove must also
// name its Navigation flag, because refreshButtons() reads the button's state through that
// pointer; the other entries leave it null.
QList<PreviewWindow::Tool> PreviewWindow::tools()
{
    // A step of the previewer, then the preview again. The step is a lambda
    // rather than a member pointer: GCC's sanitizer build takes a captured
    // member pointer for uninitialised.
    const auto andShow = [this](auto step) {
        return [this, step] {
            step(m_previewer);
            Show();
        };
    };
    using Nav = ReportPreviewer::Navigation;
    return {
        {QStringLiteral("Print The Report"), "document-print", Enabled::AnyPage,
         [this] { run(printReport()); }},
        {QStringLiteral("Exit Without Printing Report"), "application-exit", Enabled::Always,
         [this] {
             // Leaving without printing sets 2 and a completed print sets 1. The value is set
             // before the request is posted, so it is in place when the window ends.
             m_previewer.setReturnValue(2);
             post(RequestResult::Cancelled);
         }},
        {QStringLiteral("Jump To Page ??"), "go-jump", Enabled::AnyPage, [this] { run(jump()); }},
        {QStringLiteral("Go To First Page"), "go-first", Enabled::PageMove,
         andShow([](ReportPreviewer& p) { p.First(); }), &Nav::first},
        {QStringLiteral("Previous Page"), "go-previous", Enabled::PageMove,
         andShow([](ReportPreviewer& p) { p.Previous(); }), &Nav::previous},
        {QStringLiteral("Next Page"), "go-next", Enabled::PageMove,
         andShow([](ReportPreviewer& p) { p.Next(); }), &Nav::next},
        {QStringLiteral("Go To Last Page"), "go-last", Enabled::PageMove,
         andShow([](ReportPreviewer& p) { p.Last(); }), &Nav::last},
        {QStringLiteral("Print Current Page Only"), "document-print-preview", Enabled::OnePage,
         [this] { printCurrentPage(); }},
        {QStringLiteral("Display Thumbnails"), "view-grid", Enabled::AnyPage,
         [this] { run(display()); }},
        {QStringLiteral("Save Current Page To File"), "document-save", Enabled::OnePage,
         [this] { run(saveCurrentPage()); }},
        {QStringLiteral("Save Pages To File"), "document-save-all", Enabled::AnyPage,
         [this] { run(savePages()); }},
        {DeleteTip, "edit-delete", Enabled::OnePage,
         [this] {
             m_previewer.DeletePage(); // a file that stays behind leaves the preview all the same
             Show();
         }},
        {MarkTip, "tag", Enabled::OnePage, andShow([](ReportPreviewer& p) { p.toggleMark(); }),
         nullptr, "Mark / Unmark Page For Printing"},
    };
}

void PreviewWindow::connectViews()
{
    // `activated` comes from the user's choice only, so the text refreshButtons() sets in the list
    // does not come back here as a new zoom.
    connect(m_zoomList, &QComboBox::activated, this, [this](int index) {
        m_userActed = true;
        m_previewer.chooseZoom(m_zoomList->itemText(index));
        Show();
    });
    connect(m_page, &PageView::clicked, this, [this] {
        m_userActed = true;
        m_previewer.showThumbnails();
        Show();
    });
}

// The natural size of the first page in the window's pixels, and with it
// the "Page Width" zoom.
void PreviewWindow::measure()
{
    // Letter size stands in when there is no page or the first one cannot be read, so the zoom
    // list can still be built.
    QSizeF inches(8.5, 11);
    if (m_previewer.ImageCount() > 0) {
        const WmfPlayer first = WmfPlayer::fromFile(m_previewer.imageQueue().first());
        if (first.isValid())
            inches = first.sizeInInches();
    }
    // At 96 dots per inch a page of 8.5 by 11 inches becomes 816 by 1056 pixels. The first page's
    // size serves for the whole report.
    m_previewer.setImageSize(QSize(qRound(inches.width() * m_area->logicalDpiX()),
                                   qRound(inches.height() * m_area->logicalDpiY())));
    // Room for the vertical scroll bar is taken off beforehand: a viewport 800 wide with a bar of
    // 15 gives 785, so a page fitted to the width is not partly covered once the bar appears. The
    // minimum of 1 keeps a tiny window from giving zero or less.
    const int scrollBar = m_area->verticalScrollBar()->sizeHint().width();
    m_previewer.buildZoomQueue(std::max(1, m_area->viewport()->width() - scrollBar));
}

// Holds the task of the current step. A finished task is replaced by the next one, while an
// unfinished one keeps its place.
void PreviewWindow::run(QCoro::Task<> step)
{
    if (m_step && !m_step->isReady())
        return;
    m_step.emplace(std::move(step));
}

// Brings the whole window in line with the previewer. It can be called repeatedly, and must be
// called after any change to the page, zoom, grid or marks.
void PreviewWindow::Show()
{
    if (m_previewer.thumbnailView())
        showThumbnails();
    else
        showZoomed();
    zone(2)->setText(m_previewer.zoomStatus());
    refreshButtons();
}

void PreviewWindow::showZoomed()
{
    // Zero never matches a real grid, so the next switch to thumbnails builds its cells anew. The
    // old cells stay hidden with the grid until then.
    m_cellsAcross = m_cellsDown = 0;
    m_views->setCurrentWidget(m_area);
    // The scroll position is read before the page changes size and put back at the end. The scroll
    // bars clamp it, so a smaller page simply ends up at its own limit.
    const int h = m_area->horizontalScrollBar()->value();
    const int v = m_area->verticalScrollBar()->value();
    const qint32 count = m_previewer.ImageCount();
    if (count == 0) {
        m_page->hide();
        zone(5)->setText(QStringLiteral("No pages"));
        return;
    }
    const QString page = m_previewer.imageQueue().at(m_previewer.currentPage() - 1);
    // The number must be in the file before the view loads it, since the view parses the file once
    // and then paints from memory.
    m_previewer.numberPages({page});
    // The page already shown is not read again, unless its last reading failed; then each Show()
    // tries once more.
    if (page != m_page->page() || !m_page->readable())
        m_page->setPage(page);
    zone(5)->setText(m_previewer.pagePosition());
    // A modifier of 0.5 turns a natural width of 816 into 408. At least one pixel is kept in each
    // direction.
    const double modifier = m_previewer.zoom().ZoomModifier;
    const QSize natural = m_previewer.imageSize();
    m_page->resize(std::max(1, int(natural.width() * modifier)),
                   std::max(1, int(natural.height() * modifier)));
    m_page->show();
    m_area->setHorizontalScrollBarPolicy(m_previewer.zoom().ZoomHScroll ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    m_area->horizontalScrollBar()->setValue(h);
    m_area->verticalScrollBar()->setValue(v);
}

void PreviewWindow::showThumbnails()
{
    m_views->setCurrentWidget(m_grid);
    const qint32 across = m_previewer.pagesAcross();
    const qint32 down = m_previewer.pagesDown();
    // Cells are rebuilt only when the grid's shape changes. Otherwise they are reused, and a cell
    // whose page stays the same keeps its drawn picture.
    if (across != m_cellsAcross || down != m_cellsDown) {
        qDeleteAll(m_cells);
        m_cells.clear();
        for (int i = 1; i <= across * down; ++i) {
            auto* cell = new PageThumbnail(i, m_grid);
            connect(cell, &PageThumbnail::clicked, this, [this](int c) {
                m_userActed = true;
                m_previewer.openCell(c);
                Show();
            });
            m_cells << cell;
        }
        m_cellsAcross = across;
        m_cellsDown = down;
    }
    placeCells();
    for (PageThumbnail* cell : std::as_const(m_cells)) {
        // Cells past the last page are hidden, so a 3 by 2 grid with 4 pages left shows four
        // cells.
        const qint32 page = m_previewer.cellPage(cell->cell());
        if (page >= 1 && page <= m_previewer.ImageCount()) {
            // Numbered before the cell gets the path: once drawn, the cell keeps its picture and
            // would not notice a later change in the file.
            m_previewer.numberPages({m_previewer.imageQueue().at(page - 1)});
            cell->setPage(m_previewer.imageQueue().at(page - 1));
            cell->show();
        } else {
            cell->hide();
        }
    }
    zone(5)->setText(m_previewer.ImageCount() == 0 ? QStringLiteral("No pages")
                                                   : m_previewer.pagePosition());
}

// Cells keep the page's proportions, 3 units apart, from the top left.
void PreviewWindow::placeCells()
{
    // Both counts divide below and must be at least 1; showThumbnails() sets them before it calls
    // this.
    const QFont& font = m_grid->font();
    const int gapX = DialogUnits::x(font, 3);
    const int gapY = DialogUnits::y(font, 3);
    const int across = m_cellsAcross;
    const int down = m_cellsDown;
    // With 2 cells across, a gap of 6 and a grid 400 wide, each cell gets (400 - 10) / 2 = 195.
    // The cells then start at 2 and 203, and the last ends at 398, which leaves 2 pixels at either
    // side.
    int width = (m_grid->width() - (across * gapX - gapX / 3)) / across;
    int height = (m_grid->height() - (down * gapY - gapY / 3)) / down;
    const QSize natural = m_previewer.imageSize();
    const double pageRatio =
        natural.width() > 0 ? double(natural.height()) / natural.width() : 11.0 / 8.5;
    const double cellRatio = width > 0 ? double(height) / width : pageRatio;
    // The direction with room to spare is cut. A space of 195 by 200 has a ratio of about 1.03
    // against a letter page's 1.29, so the height stays 200 and the width shrinks to 154.
    if (pageRatio > cellRatio)
        width = int(height / pageRatio);
    else
        height = int(width * pageRatio);
    // In a very small window the sums above can reach zero or less; cells then keep 8 pixels and
    // may run outside the grid.
    width = std::max(width, 8);
    height = std::max(height, 8);
    for (PageThumbnail* cell : std::as_const(m_cells)) {
        const int index = cell->cell() - 1;
        // Cell 5 in a grid 3 across has index 4, so it stands second in the second row.
        const int x = gapX / 3 + (index % across) * (width + gapX);
        const int y = gapY / 3 + (index / across) * (height + gapY);
        cell->setGeometry(x, y, width, height);
    }
}

void PreviewWindow::refreshButtons()
{
    // The page moves keep their state when there are too few pages to move.
    ReportPreviewer::Navigation before;
    // The buttons themselves are the store of the last navigation state, which the previewer gets
    // as its starting point.
    for (const Tool& tool : m_tools)
        if (tool.move)
            before.*tool.move = tool.button->isEnabled();
    const ReportPreviewer::Navigation now = m_previewer.navigation(before);
    const bool onePage = m_previewer.pageActionsEnabled();
    const bool anyPage = m_previewer.ImageCount() > 0;
    for (const Tool& tool : m_tools) {
        switch (tool.enabled) {
        case Enabled::Always:
            break;
        case Enabled::AnyPage:
            tool.button->setEnabled(anyPage);
            break;
        case Enabled::OnePage:
            tool.button->setEnabled(onePage);
            break;
        case Enabled::PageMove:
            tool.button->setEnabled(now.*tool.move);
            break;
        }
    }

    QPushButton* mark = button(MarkTip);
    const bool marked = m_previewer.currentMarked();
    mark->setIcon(
        QIcon::fromTheme(marked ? QStringLiteral("dialog-cancel") : QStringLiteral("tag")));
    mark->setStatusTip(marked ? QStringLiteral("Unmark Page") : QStringLiteral("Mark Page"));
    zone(4)->setText(marked ? QStringLiteral("Marked") : QString());

    // The list only mirrors the previewer's zoom here, so its signals are held back. A status text
    // that matches no entry leaves the selection as it was.
    const QSignalBlocker quiet(m_zoomList);
    m_zoomList->setCurrentText(m_previewer.zoomStatus());
}

bool PreviewWindow::TakeEvent(QObject* target, QEvent* event)
{
    if (target == m_area->viewport() && event->type() == QEvent::Resize) {
        // The window gets its final size from the desktop after it opened:
        // until the user does something, "Page Width" follows it.
        if (!m_userActed)
            measure();
        // Show() resizes the page and can switch scroll bars, so it waits until the viewport has
        // finished this resize. Returning false lets the scroll area handle the event as usual.
        QMetaObject::invokeMethod(
            this, [this] { Show(); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress)
        m_userActed = true;
    if (event->type() != QEvent::KeyPress)
        return false;
    // Any key counts as the user acting, even one that is passed on below, and ends the automatic
    // measuring.
    m_userActed = true;
    auto* key = static_cast<QKeyEvent*>(event);
    QScrollBar* vertical = m_area->verticalScrollBar();
    QScrollBar* horizontal = m_area->horizontalScrollBar();
    switch (key->key()) {
    case Qt::Key_PageUp:
        m_previewer.Previous();
        Show();
        return true;
    case Qt::Key_PageDown:
        m_previewer.Next();
        Show();
        return true;
    case Qt::Key_Up:
        // The scroll bar clamps the value, so no check is needed at the top or bottom. The arrow
        // keys need no Show(), as they leave the previewer's state alone.
        vertical->setValue(vertical->value() - ScrollUp);
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + ScrollUp);
        return true;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - ScrollSide);
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + ScrollSide);
        return true;
    default:
        return false;
    }
}

// Closing the window has the same outcome as the exit button: return value 2 and a cancelled
// request.
void PreviewWindow::closeRequested()
{
    m_previewer.setReturnValue(2);
    post(RequestResult::Cancelled);
}

void PreviewWindow::message(const QString& text)
{
    Message m;
    m.title = window() ? window()->windowTitle() : BlankCaption;
    m.text = text;
    m.icon = MessageIcon::Exclamation;
    thread().errors().show(m);
}

// Asks for the options, picks the pages, expands the copies, then prints. Only a print that
// succeeds closes the preview as completed.
QCoro::Task<> PreviewWindow::printReport()
{
    PrintWindow options(thread(), m_previewer);
    const quint8 chosen = co_await holding(options.Run());
    // The window may have been told to end during the wait, so isEnding() is checked before
    // anything else is touched.
    if (isEnding())
        co_return;
    // Leaving the print window without confirming closes the preview too, unlike a cancel during
    // the printing itself.
    if (chosen != quint8(RequestResult::Completed)) {
        m_previewer.setReturnValue(2);
        post(RequestResult::Cancelled);
        co_return;
    }
    m_previewer.SelectPages();
    if (m_previewer.tempImageQueue().isEmpty()) {
        // Nothing printed is not reported as printed: the preview stays.
        message(QStringLiteral("The pages chosen hold no page; nothing was printed."));
        co_return;
    }
    // Comes after the test for an empty choice and before the counts below, so that the progress
    // total and the number of blank sheets refer to the queue that is sent.
    m_previewer.ExpandCopies();
    const int unreadable = ReportPreviewer::unreadable(m_previewer.tempImageQueue());
    // Sent in slices with its progress shown: Esc or Cancel stops it, and
    // the preview (which waits meanwhile) and every other window stay live.
    const int sheets = int(m_previewer.tempImageQueue().size());
    // A window of its own: the preview takes no input while it waits, and
    // neither would a child of it.
    PrintProgressDialog progress(sheets, window()->windowTitle());
    if (sheets > 1)
        progress.show();
    // Points at a dialog that lives in this coroutine, so it must be cleared as soon as the wait
    // is over, before any of the returns below.
    m_printing = &progress;
    std::function<bool(int, int)> step = progress.step();
    QCoro::Task<PrintStatus> print =
        m_previewer.PrintPagesInSlices(m_previewer.printer(), std::move(step));
    const PrintStatus printed = co_await holding(std::move(print));
    m_printing = nullptr;
    progress.close();
    if (isEnding() || printed.code == PrintStatus::Code::Cancelled)
        co_return; // a cancelled print leaves the preview open
    if (!printed.printed()) {
        message(printed.message);
        co_return;
    }
    if (unreadable > 0)
        message(QStringLiteral("%1 of the sheets printed blank: their pages can no longer be read.")
                    .arg(unreadable));
    m_previewer.setReturnValue(1);
    post(RequestResult::Completed);
}

// Prints directly, without the options window or progress, and leaves the preview open with its
// return value unchanged.
void PreviewWindow::printCurrentPage()
{
    // value() gives an empty path instead of failing when there is no current page.
    const QString page = m_previewer.imageQueue().value(m_previewer.currentPage() - 1);
    if (ReportPreviewer::unreadable({page}) > 0) {
        message(PageView::Unreadable);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintStatus printed = m_previewer.PrintCurrentPage(m_previewer.printer());
    // Override cursors stack up, so each one set needs its own restore; it is done before any
    // message appears.
    QApplication::restoreOverrideCursor();
    if (!printed.printed() && !printed.message.isEmpty())
        message(printed.message);
}

QCoro::Task<> PreviewWindow::jump()
{
    JumpWindow jumpTo(thread(), m_previewer.currentPage(), m_previewer.ImageCount());
    co_await holding(jumpTo.Run());
    if (isEnding())
        co_return;
    // The page is taken from the window however it was left; the result of Run() is not consulted.
    m_previewer.Jump(jumpTo.page());
    Show();
}

QCoro::Task<> PreviewWindow::display()
{
    DisplayWindow grid(thread(), m_previewer.pagesAcross(), m_previewer.pagesDown());
    co_await holding(grid.Run());
    if (isEnding())
        co_return;
    // A changed grid shape makes the following Show() rebuild the thumbnail cells if that view is
    // active.
    m_previewer.setGrid(grid.across(), grid.down());
    Show();
}

QCoro::Task<> PreviewWindow::saveCurrentPage()
{
    QCoro::Task<QString> ask = FileDialogs::current().saveFileName(
        window(), SaveCurrentCaption, m_previewer.tempFileName(), SaveCurrentFilter);
    // The dialog is modal to this window, which it keeps from input meanwhile.
    const QString name = co_await std::move(ask);
    if (isEnding() || name.isEmpty())
        co_return;
    // A page that can no longer be read would leave an empty file in the place of the one chosen.
    const QString page = m_previewer.imageQueue().value(m_previewer.currentPage() - 1);
    // The readability test comes first and short-circuits, so for an unreadable page
    // SaveCurrentPage() is not called and the chosen file is not touched.
    if (ReportPreviewer::unreadable({page}) > 0 || !m_previewer.SaveCurrentPage(name))
        message(QStringLiteral("The page could not be saved to %1.")
                    .arg(QDir::toNativeSeparators(name)));
}

QCoro::Task<> PreviewWindow::savePages()
{
    // The save window works on the previewer directly, so nothing is left to do here after the
    // wait.
    SaveWindow save(thread(), m_previewer);
    co_await holding(save.Run());
}
