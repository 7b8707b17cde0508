/*
 * Keeps the state of a report preview and the rules by which it changes. Preview sets the state up
 * with begin, picks a zoom and waits for a PreviewWindow that works on this object. The zoom
 * decides how the page moves behave: under "No Zoom" they step by the whole grid, otherwise by one
 * page. Page numbers are patched into the page files lazily: begin notes each file's number in
 * m_unnumbered, and numberPages takes an entry out once it has been handled. Printing and text
 * saving work on TempImageQueue, so that list has to be filled first.
 */
#include "reports/ReportPreviewer.h"

#include "platform/reporting/PagePrinter.h"
#include "platform/reporting/PrinterChoice.h"
#include "platform/reporting/WmfPlayer.h"
#include "reports/PatchPageNumbers.h"
#include "reports/PreviewWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <algorithm>

namespace {

// The order matters: buildZoomQueue reaches "Page Width" by its index 1.
const QList<ReportPreviewer::Zoom>& fixedZooms()
{
    static const QList<ReportPreviewer::Zoom> zooms = {
        {ReportPreviewer::NoZoom, 0, 0},         {ReportPreviewer::PageWidth, 0, 1},
        {QStringLiteral("Zoom (50%)"), 1, 0.5},  {QStringLiteral("Zoom (75%)"), 1, 0.75},
        {QStringLiteral("Zoom (100%)"), 1, 1.0}, {QStringLiteral("Zoom (200%)"), 1, 2.0},
        {QStringLiteral("Zoom (300%)"), 1, 3.0},
    };
    return zooms;
}

} // namespace

ReportPreviewer::ReportPreviewer() = default;
// Defined here because the header only forward-declares QPrinter, and the unique_ptr needs the
// complete type to delete it.
ReportPreviewer::~ReportPreviewer() = default;

QString ReportPreviewer::zoomChoices()
{
    QStringList names;
    for (const Zoom& z : fixedZooms())
        names << z.ZoomAmount;
    return names.join(u'|');
}

// Copies the pages and resets marks, position, grid and zoom. The print range, the copies and the
// image size keep their values.
void ReportPreviewer::begin(const ReportPages& report, const QString& title)
{
    ImageQueue = report.pages;
    MarkQueue = QList<quint8>(ImageQueue.size(), 0);
    PageMarked = 0;
    TempImageQueue.clear();
    WorkImageQueue.clear();
    ReturnValue = 2;
    ReportTitle = title.trimmed().left(50);
    CurrentPage = 1;
    PagesAcross = 1;
    PagesDown = 1;
    SaveLandscape = report.landscape ? 1 : 0;
    ZoomStatus = PageWidth;
    // No window width is known yet, so "Page Width" has the factor 1 until the queue is built
    // again with one.
    buildZoomQueue(0);
    // A snapshot of the order and the count, so that deleting pages later does not change the
    // numbers: page 5 of 12 stays "Page 5 of 12" after page 2 is gone.
    m_numberOrder = ImageQueue;
    m_numberedOf = ImageCount();
    m_nextToNumber = 0;
    m_unnumbered.clear();
    for (qint32 i = 0; i < m_numberedOf; ++i)
        m_unnumbered.insert(ImageQueue[i], i + 1);
}

// Pages no longer in m_unnumbered are skipped, so a page repeated for several copies is patched
// once and overlapping calls do no harm.
void ReportPreviewer::numberPages(const QStringList& pages)
{
    for (const QString& page : pages) {
        const auto found = m_unnumbered.constFind(page);
        if (found == m_unnumbered.constEnd())
            continue;
        PatchPageNumber(page, found.value(), m_numberedOf); // an unreadable page stays as it is
        m_unnumbered.erase(found);
    }
}

// The time is checked between pages, so one slow page can overrun `ms`, and an `ms` of 0 numbers
// nothing. Pages already numbered on demand cost just a lookup.
bool ReportPreviewer::numberSome(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (m_nextToNumber < m_numberOrder.size() && clock.elapsed() < ms)
        numberPages({m_numberOrder[m_nextToNumber++]});
    return !m_unnumbered.isEmpty() && m_nextToNumber < m_numberOrder.size();
}

void ReportPreviewer::numberAll()
{
    numberPages(m_numberOrder);
    m_nextToNumber = m_numberOrder.size();
}

PrintStatus ReportPreviewer::PrintPages(QPrinter& printer)
{
    // The numbers must be in the files before the base class draws them.
    numberPages(TempImageQueue);
    return ReportPreviewerPages::PrintPages(printer);
}

QCoro::Task<PrintStatus>
ReportPreviewer::PrintPagesInSlices(QPrinter& printer,
                                    std::function<bool(int sent, int total)> progress)
{
    // Reverses TempImageQueue itself, so the list has to be selected anew before another printing.
    ReversePages(TempImageQueue);
    // Each page is numbered just before it is drawn, within its slice.
    PagePrinter::Slices slices{[this](const QString& page) { numberPages({page}); },
                               std::move(progress)};
    QCoro::Task<PrintStatus> print = PagePrinter::printInSlices(
        printer, TempImageQueue, ReportTitle, SaveLandscape != 0, std::move(slices));
    co_return co_await std::move(print);
}

bool ReportPreviewer::WritePagesAsText()
{
    numberPages(TempImageQueue);
    return ReportPreviewerPages::WritePagesAsText();
}

void ReportPreviewer::setImageSize(QSize size)
{
    ImageWidth = size.width();
    ImageHeight = size.height();
}

void ReportPreviewer::buildZoomQueue(int windowWidth)
{
    ZoomQueue = fixedZooms();
    // Without both widths the factor stays 1, which also avoids a division by zero. A page 800
    // wide in a window of 1000 gets 1.25.
    if (ImageWidth > 0 && windowWidth > 0)
        ZoomQueue[1].ZoomModifier = double(windowWidth) / ImageWidth;
    // m_zoom is a copy of a queue entry, so the current zoom is chosen again to pick up the new
    // factor.
    chooseZoom(ZoomStatus);
}

// Searches ZoomQueue, which is empty until begin or buildZoomQueue has run.
bool ReportPreviewer::chooseZoom(const QString& name)
{
    for (const Zoom& z : std::as_const(ZoomQueue))
        if (z.ZoomAmount == name) {
            ZoomStatus = name;
            m_zoom = z;
            return true;
        }
    return false;
}

void ReportPreviewer::setGrid(qint32 across, qint32 down)
{
    PagesAcross = std::clamp(across, 1, 10);
    PagesDown = std::clamp(down, 1, 10);
    chooseZoom(NoZoom);
}

void ReportPreviewer::Previous()
{
    // With a 2 by 2 grid, page 7 goes to 3 and page 3 goes to 1, not to -1.
    if (thumbnailView())
        CurrentPage = std::max(1, CurrentPage - thumbnailsPresent());
    else
        CurrentPage = std::max(1, CurrentPage - 1);
}

void ReportPreviewer::Next()
{
    if (thumbnailView()) {
        // Moves only when the next grid would hold at least one page. With 10 pages and 4 cells
        // the steps are 1, 5 and 9, and 9 stays because 13 is past the end.
        if (CurrentPage + thumbnailsPresent() <= ImageCount())
            CurrentPage += thumbnailsPresent();
    } else {
        // The outer max keeps the page at 1 when the list is empty.
        CurrentPage = std::max(1, std::min(ImageCount(), CurrentPage + 1));
    }
}

void ReportPreviewer::First()
{
    CurrentPage = 1;
    Previous();
}

void ReportPreviewer::Last()
{
    // In the thumbnail view the last page lands in the first cell, since Next finds no further
    // grid and leaves it there.
    CurrentPage = std::max(1, ImageCount());
    Next();
}

void ReportPreviewer::Jump(qint32 page)
{
    setCurrentPage(page);
}

void ReportPreviewer::openCell(qint32 cell)
{
    const qint32 page = cellPage(cell);
    // Cells past the last page are hidden and have no page to open.
    if (page < 1 || page > ImageCount())
        return;
    CurrentPage = page;
    chooseZoom(PageWidth);
}

void ReportPreviewer::showThumbnails()
{
    chooseZoom(NoZoom);
}

bool ReportPreviewer::DeletePage()
{
    if (CurrentPage < 1 || CurrentPage > ImageCount())
        return true;
    // The mark must leave with its page, or the marks after it would belong to the wrong pages.
    const QString page = ImageQueue.takeAt(CurrentPage - 1);
    if (CurrentPage <= MarkQueue.size() && MarkQueue.takeAt(CurrentPage - 1) == 1)
        --PageMarked;
    // The page before the deleted one becomes current. Deleting page 1 leaves the number at 1,
    // which then means the former page 2, or no page if the list is now empty.
    if (CurrentPage > 1)
        --CurrentPage;
    // A file that was already gone counts as removed.
    return QFile::remove(page) || !QFile::exists(page);
}

QString ReportPreviewer::pagePosition() const
{
    const qint32 cells = thumbnailsPresent();
    // Covers a zoomed page (0 cells), a 1 by 1 grid and a grid that starts on the last page.
    if (cells < 2 || CurrentPage >= ImageCount())
        return QStringLiteral("Page %1 of %2").arg(CurrentPage).arg(ImageCount());
    // A grid of 4 starting at page 9 of 10 ends at 10, not 12.
    const qint32 last = std::min(CurrentPage + cells - 1, ImageCount());
    return QStringLiteral("Pages %1-%2 of %3").arg(CurrentPage).arg(last).arg(ImageCount());
}

ReportPreviewer::Navigation ReportPreviewer::navigation(Navigation before) const
{
    if (ImageCount() < 2)
        return before;
    Navigation n;
    n.first = n.previous = CurrentPage > 1;
    // The same condition as in Next, so the buttons are enabled just when a step forward would
    // move.
    if (thumbnailView())
        n.next = n.last = CurrentPage + thumbnailsPresent() <= ImageCount();
    else
        n.next = n.last = CurrentPage < ImageCount();
    return n;
}

bool ReportPreviewer::pageActionsEnabled() const
{
    return thumbnailsPresent() <= 1 && ImageCount() > 0;
}

bool ReportPreviewer::currentMarked() const
{
    return CurrentPage >= 1 && CurrentPage <= MarkQueue.size() && MarkQueue[CurrentPage - 1] == 1;
}

int ReportPreviewer::unreadable(const QStringList& pages)
{
    int count = 0;
    for (const QString& page : pages)
        if (!WmfPlayer::fromFile(page).isValid())
            ++count;
    return count;
}

QPrinter& ReportPreviewer::printer()
{
    // Created on first use and then kept, so a printer name selected later is not overwritten by
    // another call.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        PrinterChoice::apply(*m_printer);
        CurrentPrinter = PrinterChoice::shownName(*m_printer);
        SelectedPrinter = CurrentPrinter;
    }
    return *m_printer;
}

QCoro::Task<quint8> ReportPreviewer::Preview(ProgramThread& thread, const ReportPages& report,
                                             bool maximize, const QString& title,
                                             const QString& zoom)
{
    // Must come before chooseZoom, which needs the zoom queue that begin builds.
    begin(report, title);
    // Called for its effect: the printer names are filled in before the window opens.
    printer();
    if (!chooseZoom(zoom))
        chooseZoom(PageWidth);
    PreviewWindow window(thread, *this, maximize);
    co_await window.Run();
    // Still the 2 set by begin unless setReturnValue was called meanwhile.
    co_return ReturnValue;
}
