#include "reports/ReportPreviewerPages.h"

#include "platform/reporting/PagePrinter.h"
#include "reports/MetafileToText.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int TextLineWidth = 220;

} // namespace

void ReportPreviewerPages::SelectPages()
{
    TempImageQueue = ImageQueue;
    if (PrintingOption == AllPages)
        return;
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
    TempImageQueue.clear();
    if (CurrentPage >= 1 && CurrentPage <= ImageCount())
        TempImageQueue.append(ImageQueue[CurrentPage - 1]);
    return PrintPages(printer);
}

bool ReportPreviewerPages::WritePagesAsText()
{
    QFile out(TempFileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool written = true;
    for (const QString& page : std::as_const(TempImageQueue))
        written = MetafileToText(out, TextLineWidth, page) && written;
    return out.flush() && written;
}

bool ReportPreviewerPages::SaveCurrentPage(const QString& name)
{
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
    return name.toUpper().contains(QStringLiteral(".WMF"));
}

bool ReportPreviewerPages::CopyPage(const QString& page, const QString& target)
{
    if (QFileInfo(page).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return QFileInfo::exists(page);
    QFile::remove(target);
    return QFile::copy(page, target);
}
