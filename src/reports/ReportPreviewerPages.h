#pragma once

#include "platform/reporting/PrintStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

// The page lists and print settings of one ReportPreviewer run, with the
// previewer's algorithms for choosing, repeating, reversing, printing and
// saving pages. Pages are counted from 1.
class ReportPreviewerPages
{
public:
    enum PrintingOptions : quint8 {
        AllPages = 1,
        MarkedPages = 2,
        UnmarkedPages = 3,
        PageRange = 4
    };

    QStringList ImageQueue;
    QStringList TempImageQueue;
    QStringList WorkImageQueue;
    QList<quint8> MarkQueue; // 1 marked, 0 not, one per page
    QString ReportTitle;
    quint8 PrintingOption = AllPages;
    qint32 PrintCopies = 1;
    quint8 PrintCollate = 0;
    qint16 SaveLandscape = 0;
    QString TempFileName;
    qint32 CurrentPage = 1;
    qint32 PageMarked = 0;
    qint32 PageFrom = 1;
    qint32 PageTo = 1;
    quint8 EjectPageUpDown = 0;

    qint32 ImageCount() const { return qint32(ImageQueue.size()); }

    // TempImageQueue := the pages of ImageQueue that PrintingOption keeps.
    void SelectPages();
    // TempImageQueue repeated PrintCopies times: each page n times in a row
    // when PrintCollate is 1, n whole sets otherwise.
    void ExpandCopies();
    // Reverses `pages` in place when the printer ejects face up.
    void ReversePages(QStringList& pages) const;
    // Sends TempImageQueue (reversed for face-up printers) to `printer` as
    // one sheet per entry under ReportTitle in the orientation SaveLandscape.
    PrintStatus PrintPages(QPrinter& printer);
    // The current page alone, once, whatever the copies.
    PrintStatus PrintCurrentPage(QPrinter& printer);

    // Creates TempFileName anew and appends the text of every page of
    // TempImageQueue. False when the file could not be created or written.
    bool WritePagesAsText();
    // The current page saved under `name`: a byte-for-byte copy of its
    // metafile when the name holds ".WMF" in any case, its text otherwise.
    bool SaveCurrentPage(const QString& name);

    static bool IsMetafileName(const QString& name);
    // A byte-for-byte copy, replacing `target`.
    static bool CopyPage(const QString& page, const QString& target);
};
