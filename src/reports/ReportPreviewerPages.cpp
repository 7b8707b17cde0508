/*
 * Turns the full page list into the list to print or save, and carries that out. SelectPages
 * filters ImageQueue into TempImageQueue, ExpandCopies may then repeat its entries, and PrintPages
 * or WritePagesAsText uses the result. Each step overwrites or reorders the shared TempImageQueue,
 * so the order of calls matters. The methods for the current page put their own page there when
 * they print or write text, which discards an earlier selection.
 */
#include "reports/ReportPreviewerPages.h"

#include "platform/reporting/PagePrinter.h"
#include "reports/MetafileToText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr int TextLineWidth = 220;

} // namespace

// MarkQueue takes its size from the member ImageQueue, which is declared before it and so already
// filled; `pages` has been moved from by then.
ReportPreviewerPages::ReportPreviewerPages(QStringList pages, QString title, bool landscape)
    : ImageQueue(std::move(pages)), MarkQueue(ImageQueue.size(), 0), ReportTitle(std::move(title)),
      SaveLandscape(landscape ? 1 : 0)
{
}

void ReportPreviewerPages::setCurrentPage(qint32 page)
{
    // The inner max keeps the upper bound at 1 for an empty list, because std::clamp requires that
    // it not be below the lower one.
    CurrentPage = std::clamp(page, 1, std::max(1, ImageCount()));
}

void ReportPreviewerPages::toggleMark()
{
    if (CurrentPage < 1 || CurrentPage > ImageCount())
        return;
    // Pages without an entry in the mark list count as unmarked, and the list is filled up before
    // one is changed.
    if (MarkQueue.size() < ImageQueue.size())
        MarkQueue.resize(ImageQueue.size(), 0);
    quint8& mark = MarkQueue[CurrentPage - 1];
    mark = mark == 1 ? 0 : 1;
    PageMarked += mark == 1 ? 1 : -1;
}

void ReportPreviewerPages::setPrintingOption(quint8 option, qint32 from, qint32 to)
{
    PrintingOption = option;
    PageFrom = from;
    PageTo = to;
}

void ReportPreviewerPages::setCopies(qint32 copies, bool collate)
{
    PrintCopies = std::clamp(copies, 1, MostCopies);
    PrintCollate = collate ? 1 : 0;
}

void ReportPreviewerPages::setFaceUp(bool faceUp)
{
    EjectPageUpDown = faceUp ? 1 : 0;
}

void ReportPreviewerPages::setTempFileName(const QString& name)
{
    TempFileName = name;
}

void ReportPreviewerPages::SelectPages()
{
    TempImageQueue = ImageQueue;
    if (PrintingOption == AllPages)
        return;
    // Runs from the end so that a removal does not shift the entries still to be tested. With
    // pages A to D and the range 2 to 3, D goes first, then A, leaving B and C. A range whose
    // start is after its end leaves nothing.
    for (qsizetype i = TempImageQueue.size(); i >= 1; --i) {
        const bool marked = i <= MarkQueue.size() && MarkQueue[i - 1] == 1;
        bool drop;
        if (PrintingOption == MarkedPages)
            drop = !marked;
        else if (PrintingOption == UnmarkedPages)
            drop = marked;
        else
            drop = i < PageFrom || i > PageTo;
        if (drop)
            TempImageQueue.removeAt(i - 1);
    }
}

void ReportPreviewerPages::ExpandCopies()
{
    // Works from a copy, since TempImageQueue is both source and result; a second call would
    // multiply the copies again. For pages A and B with 2 copies, PrintCollate 1 gives A A B B and
    // 0 gives A B A B.
    WorkImageQueue = TempImageQueue;
    TempImageQueue.clear();
    if (PrintCollate == 1) {
        for (const QString& page : std::as_const(WorkImageQueue))
            for (qint32 n = 0; n < PrintCopies; ++n)
                TempImageQueue.append(page);
    } else {
        for (qint32 n = 0; n < PrintCopies; ++n)
            TempImageQueue.append(WorkImageQueue);
    }
}

void ReportPreviewerPages::ReversePages(QStringList& pages) const
{
    if (EjectPageUpDown == 1 && pages.size() > 1)
        std::reverse(pages.begin(), pages.end());
}

PrintStatus ReportPreviewerPages::PrintPages(QPrinter& printer)
{
    ReversePages(TempImageQueue);
    return PagePrinter::print(printer, TempImageQueue, ReportTitle, SaveLandscape != 0);
}

PrintStatus ReportPreviewerPages::PrintCurrentPage(QPrinter& printer)
{
    // Replaces any selection or repeated copies; with no valid current page an empty list is
    // handed on.
    TempImageQueue.clear();
    if (CurrentPage >= 1 && CurrentPage <= ImageCount())
        TempImageQueue.append(ImageQueue[CurrentPage - 1]);
    return PrintPages(printer);
}

bool ReportPreviewerPages::WritePagesAsText()
{
    // Written under a temporary name and put in place only when complete,
    // so that a failed save leaves a file of that name as it was.
    QSaveFile out(TempFileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    bool written = true;
    // The call stands to the left of && so that it runs for each page even after one has failed. A
    // single failure is enough to discard the whole output.
    for (const QString& page : std::as_const(TempImageQueue))
        written = MetafileToText(out, TextLineWidth, page) && written;
    if (!written) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool ReportPreviewerPages::SaveCurrentPage(const QString& name)
{
    // Set before the checks, so the name is kept even when the save fails.
    TempFileName = name;
    if (CurrentPage < 1 || CurrentPage > ImageCount())
        return false;
    const QString page = ImageQueue[CurrentPage - 1];
    if (IsMetafileName(name))
        return CopyPage(page, name);
    TempImageQueue = {page};
    return WritePagesAsText();
}

bool ReportPreviewerPages::IsMetafileName(const QString& name)
{
    // The text may stand anywhere in the name, so "a.wmf.txt" counts as a metafile name too.
    return name.toUpper().contains(QStringLiteral(".WMF"));
}

bool ReportPreviewerPages::CopyPage(const QString& page, const QString& target)
{
    // A page saved onto itself needs no copy. The canonical path of a missing file is empty, so
    // two missing files also compare equal, and the existence test then answers false.
    if (QFileInfo(page).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return QFileInfo::exists(page);
    QFile source(page);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Written under a temporary name beside the target and renamed over it.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // readAll returns what it got even after an error, so both the read error and the number of
    // bytes written are checked.
    if (source.error() != QFileDevice::NoError || copy.write(bytes) != bytes.size()) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}
