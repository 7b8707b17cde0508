#pragma once

#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/WmfWriter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

// Lays a banded report out into pages and keeps every finished page as a
// metafile file in a folder of the run; the page list holds their paths in
// page order. The report opens at the first band printed (or open()), which
// fixes the date and time stamps from the clock.
class ReportEngine
{
public:
    // Pages go into `pageFolder`, or into a temporary folder of the engine's
    // own (removed with the engine) when none is given.
    explicit ReportEngine(ReportLayout layout, const QString& pageFolder = {});
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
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
    // last page. False when a page file could not be written.
    bool close();
    // Cancel: every page file of the run is deleted and the list emptied.
    void discard();

    const QStringList& pages() const { return m_pages; }
    void clearPageList() { m_pages.clear(); }
    int pageNumber() const { return m_pageNumber; }
    QString pageFolder() const { return m_folder; }
    bool landscape() const { return m_layout.landscape; }
    bool writeFailed() const { return m_writeFailed; }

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
    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_folder;
    std::function<QDateTime()> m_clock;
    QStringList m_pages;
    std::optional<WmfWriter> m_page;
    int m_pageNumber = 0;
    int m_y = 0;
    bool m_pageHasBody = false;
    bool m_open = false;
    bool m_closed = false;
    bool m_writeFailed = false;
    qint32 m_stampDate = 0;
    qint32 m_stampTime = 0;
    qint64 m_rows = 0;
    QStringList m_groupValues;
    QHash<const ReportControl*, Decimal> m_totals;
    QList<const ReportControl*> m_totalControls;
    QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};
