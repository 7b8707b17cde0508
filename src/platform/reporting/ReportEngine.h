#pragma once

#include "platform/reporting/ReportFolder.h"
#include "platform/reporting/ReportFontMetrics.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/WmfWriter.h"
#include "platform/storage/Status.h"
#include "platform/values/Clock.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

// Lays a banded report out into pages and keeps every finished page as a
// metafile file in a folder of the run; the page list holds their paths in
// page order. The report opens at the first band printed (or open()), which
// fixes the date and time stamps from the clock.
//
// A report fails when its folder cannot be made or a page cannot be
// written: it writes no further pages and its status says why.
class ReportEngine
{
public:
    // Pages go into a folder of the run's own, made inside `pagesIn` (the
    // system's temporary folder when empty) and removed with the engine or at
    // the program's end (ReportFolder), so that two reports never write over
    // each other's pages. The clock must
    // outlive the engine.
    ReportEngine(ReportLayout layout, const Clock& clock, const QString& pagesIn = {});
    ReportEngine(ReportLayout, const Clock&&, const QString& = {}) = delete;
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    const ReportLayout& layout() const { return m_layout; }

    bool isOpen() const { return m_open; }
    void open();
    // One row: footers of the groups that end, headers of the groups that
    // begin, then the detail band `detail`.
    void takeRecord(int detail = 0);
    // A detail band on its own, tallied into the totals.
    void printDetail(int detail);
    // Any band at the current place of the body, kept whole.
    void printBand(const ReportBand& band);
    // Ends the report: the last group footers, the report footer and the
    // last page. The report's status.
    Status close();
    // Cancel or failure: the run's folder and every page in it are deleted
    // and the list emptied.
    void discard();

    const QStringList& pages() const { return m_pages; }
    void clearPageList() { m_pages.clear(); }
    int pageNumber() const { return m_pageNumber; }
    QString pageFolder() const { return m_folder; }
    bool landscape() const { return m_layout.landscape; }
    bool failed() const { return !m_status.isOk(); }
    // Ok, or the first failure, whose text says why for the user.
    const Status& status() const { return m_status; }

private:
    void placeBand(const ReportBand& band, bool tallied);
    void startPage();
    void finishPage();
    void drawBand(const ReportBand& band, int top);
    void drawControl(const ReportControl& c, const WmfWriter::Font& font, int ox, int oy);
    QString shown(const ReportControl& c);
    double textWidth(const WmfWriter::Font& font, const QString& text);
    void tally();
    void resetTotals(ReportControl::Reset reset, int group);

    ReportLayout m_layout;
    std::unique_ptr<ReportFolder> m_ownFolder;
    QString m_folder;
    const Clock& m_clock;
    Status m_status;
    QStringList m_pages;
    std::optional<WmfWriter> m_page;
    int m_pageNumber = 0;
    int m_y = 0;
    bool m_pageHasBody = false;
    bool m_open = false;
    bool m_closed = false;
    qint32 m_stampDate = 0;
    qint32 m_stampTime = 0;
    qint64 m_rows = 0;
    QStringList m_groupValues;
    QHash<const ReportControl*, Decimal> m_totals;
    QList<const ReportControl*> m_totalControls;
    ReportFontMetrics m_metrics;
};
