#pragma once

#include "platform/reporting/PrintStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

// The page lists and print settings of one ReportPreviewer run, with the
// previewer's algorithms for choosing, repeating, reversing, printing and
// saving pages. Pages are counted from 1.
//
// The fields keep the previewer's names but only the previewer itself (a
// subclass) writes them; everyone else reads them and changes the settings
// through the setters, which keep the marks, the current page and the
// copies within their rules.
class ReportPreviewerPages
{
public:
    enum PrintingOptions : quint8 {
        AllPages = 1,
        MarkedPages = 2,
        UnmarkedPages = 3,
        PageRange = 4
    };
    static constexpr qint32 MostCopies = 100;

    ReportPreviewerPages() = default;
    // A preview of `pages`: every page unmarked, the first one current.
    ReportPreviewerPages(QStringList pages, QString title, bool landscape);

    const QStringList& imageQueue() const { return ImageQueue; }
    const QStringList& tempImageQueue() const { return TempImageQueue; }
    const QList<quint8>& markQueue() const { return MarkQueue; }
    const QString& reportTitle() const { return ReportTitle; }
    quint8 printingOption() const { return PrintingOption; }
    qint32 printCopies() const { return PrintCopies; }
    quint8 printCollate() const { return PrintCollate; }
    qint16 saveLandscape() const { return SaveLandscape; }
    const QString& tempFileName() const { return TempFileName; }
    qint32 currentPage() const { return CurrentPage; }
    qint32 pageMarked() const { return PageMarked; }
    qint32 pageFrom() const { return PageFrom; }
    qint32 pageTo() const { return PageTo; }
    quint8 ejectPageUpDown() const { return EjectPageUpDown; }
    qint32 ImageCount() const { return qint32(ImageQueue.size()); }

    // The page shown, kept between 1 and the last page.
    void setCurrentPage(qint32 page);
    // Marks the current page or takes its mark away; PageMarked follows.
    void toggleMark();
    // The pages the print and save windows take; `from` and `to` count for
    // PageRange (and any value that is no other choice).
    void setPrintingOption(quint8 option, qint32 from = 1, qint32 to = 1);
    // 1 to MostCopies copies; `collate` prints each page its copies in a row.
    void setCopies(qint32 copies, bool collate);
    // Printers that eject pages face up get them last page first.
    void setFaceUp(bool faceUp);
    // The file the save windows write.
    void setTempFileName(const QString& name);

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
    // TempImageQueue. False when the file could not be created or written;
    // an existing file of that name is then left as it was.
    bool WritePagesAsText();
    // The current page saved under `name`: a byte-for-byte copy of its
    // metafile when the name holds ".WMF" in any case, its text otherwise.
    bool SaveCurrentPage(const QString& name);

    static bool IsMetafileName(const QString& name);
    // A byte-for-byte copy that replaces `target` only once it is complete:
    // a failed copy leaves an existing target as it was.
    static bool CopyPage(const QString& page, const QString& target);

protected:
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
};
