#pragma once

#include "reports/ReportPreviewerPages.h"
#include "reports/ReportServices.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class ProgramThread;
class QPrinter;

// The program's own print preview of a report's pages: one page at a time
// at a chosen zoom or a grid of thumbnails, marks, deleting pages, jumping,
// printing and saving. This object holds the preview's state and rules; its
// window (PreviewWindow) shows them. Pages are counted from 1.
class ReportPreviewer : public ReportPreviewerPages
{
public:
    static inline const QString NoZoom = QStringLiteral("No Zoom");
    static inline const QString PageWidth = QStringLiteral("Page Width");

    struct Zoom
    {
        QString ZoomAmount;
        quint8 ZoomHScroll = 0;
        double ZoomModifier = 0; // 0: the thumbnail view
    };
    // The zoom names joined as the window's drop list takes them.
    static QString zoomChoices();

    ReportPreviewer();
    ~ReportPreviewer();

    // Shows the pages until the user prints or leaves: 1 when the report was
    // printed from the print window, 2 otherwise. `maximize` opens the window
    // maximised; the title, when not blank, is its caption.
    QCoro::Task<quint8> Preview(ProgramThread& thread, const ReportPages& report, bool maximize,
                                const QString& title, const QString& zoom);

    // The preview's state as Preview sets it up, for the window and tests:
    // the pages with every mark cleared, page 1, a 1 by 1 grid.
    void begin(const ReportPages& report, const QString& title);
    // The natural size of the first page in the window's units; every page
    // is taken to have it.
    void setImageSize(QSize size);
    QSize imageSize() const { return QSize(ImageWidth, ImageHeight); }
    // The zoom list; "Page Width" scales the page's natural width to `width`.
    void buildZoomQueue(int windowWidth);
    const QList<Zoom>& zoomQueue() const { return ZoomQueue; }
    // Chooses a zoom by name; false (nothing changed) for an unknown name.
    bool chooseZoom(const QString& name);
    const QString& zoomStatus() const { return ZoomStatus; }
    const Zoom& zoom() const { return m_zoom; }
    bool thumbnailView() const { return ZoomStatus == NoZoom; }

    // The thumbnail grid, 1 to 10 each way; shows the thumbnail view.
    void setGrid(qint32 across, qint32 down);
    qint32 pagesAcross() const { return PagesAcross; }
    qint32 pagesDown() const { return PagesDown; }
    // Cells that exist: the grid's in the thumbnail view, 0 when zoomed.
    qint32 thumbnailsPresent() const { return thumbnailView() ? PagesAcross * PagesDown : 0; }
    // The page of cell `i` (from 1), beyond ImageCount for a hidden cell.
    qint32 cellPage(qint32 i) const { return CurrentPage + i - 1; }

    void Previous();
    void Next();
    void First();
    void Last();
    // The jump window's answer.
    void Jump(qint32 page);
    // A click on a thumbnail cell: that page at "Page Width".
    void openCell(qint32 cell);
    // A click on the zoomed page: the thumbnail view with the last grid.
    void showThumbnails();

    // Deletes the current page and its file. False when the file could not
    // be removed (the page leaves the preview all the same).
    bool DeletePage();

    // Status zone 5: "Page 3 of 12", "Pages 5-8 of 12".
    QString pagePosition() const;
    // Whether the page buttons may be pressed now.
    struct Navigation
    {
        bool first = true, previous = true, next = true, last = true;
    };
    // From the buttons' state before: with fewer than two pages they keep it.
    Navigation navigation(Navigation before) const;
    // Mark, Delete, Print current page and Save current page act on the one
    // page on the screen: only while no more than one cell shows.
    bool pageActionsEnabled() const;
    bool currentMarked() const;

    // Page numbers: each page gets "Page i of N" by its place when the
    // preview opened, before it is first shown, printed or saved, so that a
    // preview of many pages opens at once; the others are numbered a slice
    // at a time meanwhile (numberSome).
    void numberPages(const QStringList& pages);
    // Numbers pages not numbered yet for about `ms`; false once all are.
    bool numberSome(int ms);
    void numberAll();
    bool numbered(const QString& page) const { return !m_unnumbered.contains(page); }
    // As the pages' own, once the pages they take are numbered.
    PrintStatus PrintPages(QPrinter& printer);
    // The same in slices between which every window stays live; `progress`
    // hears the sheets sent and answers false to cancel.
    QCoro::Task<PrintStatus> PrintPagesInSlices(QPrinter& printer,
                                                std::function<bool(int sent, int total)> progress);
    bool WritePagesAsText();

    // How many of `pages` cannot be read as page metafiles (deleted or
    // damaged since the report made them).
    static int unreadable(const QStringList& pages);

    // 1 printed, 2 not.
    quint8 returnValue() const { return ReturnValue; }
    void setReturnValue(quint8 value) { ReturnValue = value; }
    QPrinter& printer();
    const QString& currentPrinter() const { return CurrentPrinter; }
    const QString& selectedPrinter() const { return SelectedPrinter; }
    void setSelectedPrinter(const QString& name) { SelectedPrinter = name; }

private:
    QList<Zoom> ZoomQueue;
    QString ZoomStatus;
    Zoom m_zoom;
    quint8 ReturnValue = 2;
    qint32 ImageWidth = 0;
    qint32 ImageHeight = 0;
    qint32 PagesAcross = 1;
    qint32 PagesDown = 1;
    QString CurrentPrinter;
    QString SelectedPrinter;
    std::unique_ptr<QPrinter> m_printer;
    QHash<QString, qint32> m_unnumbered; // page file -> its number
    QStringList m_numberOrder;
    qsizetype m_nextToNumber = 0;
    qint32 m_numberedOf = 0;
};
