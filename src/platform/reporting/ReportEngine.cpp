/*
 * Lays records out as pages and writes each finished page to a metafile in the engine's own
 * folder. takeRecord() compares the group values with the last record's, prints the footers and
 * headers a change calls for, then the detail. Body bands go through placeBand(), which breaks the
 * page and moves m_y down, while m_totals gathers the sums as details are placed. The caller ends
 * with close(), which prints the last footers and writes the last page, or with discard(), which
 * drops the pages.
 */
#include "platform/reporting/ReportEngine.h"

#include <QDir>
#include <QFile>

ReportEngine::ReportEngine(ReportLayout layout, const Clock& clock, const QString& pagesIn)
    : m_layout(std::move(layout)), m_clock(clock)
{
    const QString parent = pagesIn.isEmpty() ? QDir::tempPath() : pagesIn;
    m_ownFolder = std::make_unique<ReportFolder>(parent);
    if (m_ownFolder->isValid())
        m_folder = m_ownFolder->path();
    else
        m_status = Status(ErrorCode::FileSystemError,
                          QStringLiteral("No folder for the report's pages could be made in %1: %2")
                              .arg(QDir::toNativeSeparators(parent), m_ownFolder->errorString()),
                          parent);
    // Totals are known by the address of their control inside m_layout, which is also the key in
    // m_totals, so the layout's lists must not change after this.
    auto collect = [this](const ReportBand& band) {
        for (const ReportControl& c : band.controls)
            if (c.kind == ReportControl::Kind::Total)
                m_totalControls.append(&c);
    };
    collect(m_layout.pageHeader);
    collect(m_layout.pageFooter);
    collect(m_layout.reportFooter);
    for (const ReportGroup& g : m_layout.groups) {
        collect(g.header);
        collect(g.footer);
    }
    for (const ReportBand& d : m_layout.details)
        collect(d);
}

ReportEngine::~ReportEngine() = default;

void ReportEngine::open()
{
    if (m_open)
        return;
    // The stamps are taken once, so that a run past midnight carries one date and time on all its
    // pages.
    m_open = true;
    m_stampDate = m_clock.today();
    m_stampTime = m_clock.now();
}

void ReportEngine::takeRecord(int detail)
{
    open();
    QStringList values;
    values.reserve(m_layout.groups.size());
    for (const ReportGroup& g : m_layout.groups)
        values.append(g.by ? g.by() : QString());

    // The first record leaves this at 0, which prints each header and no footer. Later it is the
    // index of the outermost changed group: with three groups and a new value in the second it is
    // 1, so footers 2 and 1 print, then headers 1 and 2. When nothing changed it equals the group
    // count and both loops do nothing.
    qsizetype changed = 0;
    if (m_rows > 0) {
        changed = values.size();
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i] != m_groupValues[i]) {
                changed = i;
                break;
            }
        for (qsizetype i = values.size() - 1; i >= changed; --i) {
            printBand(m_layout.groups[i].footer);
            // The reset follows the footer, which still has to print the sum of the group it
            // closes.
            resetTotals(ReportControl::Reset::Group, int(i));
        }
    }
    for (qsizetype i = changed; i < values.size(); ++i)
        printBand(m_layout.groups[i].header);
    m_groupValues = values;
    ++m_rows;
    printDetail(detail);
}

void ReportEngine::printDetail(int detail)
{
    // An index outside the list prints and tallies nothing, though takeRecord has already counted
    // the row and printed its group bands.
    if (detail < 0 || detail >= m_layout.details.size())
        return;
    placeBand(m_layout.details[detail], true);
}

void ReportEngine::printBand(const ReportBand& band)
{
    placeBand(band, false);
}

// A detail is tallied after the page break, so that the footer of the page
// it leaves does not count it.
void ReportEngine::placeBand(const ReportBand& band, bool tallied)
{
    open();
    if (band.isEmpty()) {
        // An empty detail still counts in the totals, which lets a report print sums without its
        // rows.
        if (tallied)
            tally();
        return;
    }
    // A band taller than the body still prints, alone on its page, so that
    // the layout always moves on.
    if (m_page && m_pageHasBody && m_y + band.height > m_layout.footerTop)
        finishPage();
    if (!m_page)
        startPage();
    if (tallied)
        tally();
    drawBand(band, m_y);
    m_y += band.height;
    m_pageHasBody = true;
}

Status ReportEngine::close()
{
    if (m_closed)
        return m_status;
    // Only takeRecord counts rows; without one, no group or report footer prints.
    if (m_rows > 0) {
        for (qsizetype i = m_layout.groups.size() - 1; i >= 0; --i)
            printBand(m_layout.groups[i].footer);
        printBand(m_layout.reportFooter);
    }
    if (m_page)
        finishPage();
    m_closed = true;
    return m_status;
}

void ReportEngine::discard()
{
    for (const QString& page : std::as_const(m_pages))
        QFile::remove(page);
    m_pages.clear();
    m_page.reset();
    m_closed = true;
    // What cannot be removed now is tried again when the engine goes.
    m_ownFolder->remove();
}

void ReportEngine::startPage()
{
    m_page.emplace(m_layout.page, 1000);
    ++m_pageNumber;
    // This comes before the detail that caused the break is tallied, so that the detail counts on
    // the new page.
    resetTotals(ReportControl::Reset::Page, 0);
    drawBand(m_layout.pageHeader, m_layout.headerTop);
    // A header that reaches below bodyTop pushes the body down: headerTop 500 and height 700 with
    // bodyTop 1000 start it at 1200.
    m_y = std::max(m_layout.bodyTop, m_layout.headerTop + m_layout.pageHeader.height);
    m_pageHasBody = false;
}

void ReportEngine::finishPage()
{
    drawBand(m_layout.pageFooter, m_layout.footerTop);
    // After a failure the pages would never be shown: none are written.
    if (!failed()) {
        // Zero padding makes name order page order: page 7 is page00007.wmf.
        const QString path = QDir(m_folder).filePath(
            QStringLiteral("page%1.wmf").arg(m_pageNumber, 5, 10, QChar(u'0')));
        const Status written = m_page->writeTo(path);
        if (written)
            m_pages.append(path);
        else
            m_status = Status(ErrorCode::FileSystemError,
                              QStringLiteral("Page %1 of the report could not be written to %2: %3")
                                  .arg(m_pageNumber)
                                  .arg(QDir::toNativeSeparators(path), written.errorText()),
                              path);
    }
    m_page.reset();
}

void ReportEngine::drawBand(const ReportBand& band, int top)
{
    // A control's own font wins over the band's, and that over the layout's. m_y is left alone, so
    // that page headers and footers can be drawn at fixed tops.
    const WmfWriter::Font& font = band.font ? *band.font : m_layout.font;
    for (const ReportControl& c : band.controls)
        drawControl(c, c.font ? *c.font : font, m_layout.left, top);
}

QString ReportEngine::shown(const ReportControl& c)
{
    switch (c.kind) {
    case ReportControl::Kind::Total:
        return ReportControl::formatThrough(c.picture, m_totals.value(&c));
    case ReportControl::Kind::PageCounter: {
        const Decimal page(m_pageNumber, 0);
        const QString shown = ReportControl::formatThrough(c.picture, page);
        // A text of '#' only is how formatPattern reports a number too long: page 1000 in "p<<#p"
        // gives "###".
        const bool overflows = !shown.isEmpty() && shown.count(u'#') == shown.size();
        return overflows && !c.widerPicture.isEmpty()
                   ? ReportControl::formatThrough(c.widerPicture, page)
                   : shown;
    }
    case ReportControl::Kind::DateStamp:
        return ReportControl::formatThrough(c.picture, Decimal(m_stampDate, 0));
    case ReportControl::Kind::TimeStamp:
        return ReportControl::formatThrough(c.picture, Decimal(m_stampTime, 0));
    default:
        return c.display();
    }
}

void ReportEngine::drawControl(const ReportControl& c, const WmfWriter::Font& font, int ox, int oy)
{
    WmfWriter& page = *m_page;
    const QRect r = c.at.translated(ox, oy);
    switch (c.kind) {
    case ReportControl::Kind::Box:
        page.setPen(Qt::black, c.penWidth);
        if (c.fill)
            page.setBrush(*c.fill);
        else
            page.setNoBrush();
        page.rectangle(r);
        return;
    case ReportControl::Kind::Line:
        page.setPen(Qt::black, c.penWidth);
        page.line(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        return;
    case ReportControl::Kind::CheckBox: {
        // The box is printed as text, so that the page's text copy says
        // which boxes are ticked just as the paper does.
        const auto* get = std::get_if<ReportControl::LongGetter>(&c.value);
        const bool ticked = get && (*get)() == 1;
        page.setFont(font);
        const QString mark = ticked ? QStringLiteral("[X]") : QStringLiteral("[ ]");
        page.textOut(r.x(), r.y(), mark);
        if (!c.text.isEmpty())
            page.textOut(r.x() + int(textWidth(font, mark + u' ')), r.y(), c.text);
        return;
    }
    default:
        break;
    }

    // Blanks a picture puts at the ends are dropped, so that alignment works on the visible text.
    const QString text = shown(c).trimmed();
    if (text.isEmpty())
        return;
    page.setFont(font);
    int x = r.x();
    if (c.align != ReportControl::Align::Left && r.width() > 0) {
        const double w = textWidth(font, text);
        // QRect::right() is x + width - 1, so the 1 is added back: with x 100, width 500 and a
        // text 120 wide, right alignment starts at 480 and centring at 290.
        x = c.align == ReportControl::Align::Right ? int(r.right() + 1 - w)
                                                   : int(r.x() + (r.width() - w) / 2);
    }
    if (r.width() > 0 && r.height() > 0)
        page.textOut(x, r.y(), text, r);
    else
        page.textOut(x, r.y(), text);
}

double ReportEngine::textWidth(const WmfWriter::Font& font, const QString& text)
{
    return m_metrics.width(font, text);
}

void ReportEngine::tally()
{
    for (const ReportControl* c : std::as_const(m_totalControls)) {
        // The getter is read now, while its record is current; the first value after a reset
        // starts the sum.
        const auto* get = std::get_if<ReportControl::NumberGetter>(&c->value);
        if (!get)
            continue;
        auto it = m_totals.find(c);
        if (it == m_totals.end())
            m_totals.insert(c, (*get)());
        else
            *it += (*get)();
    }
}

void ReportEngine::resetTotals(ReportControl::Reset reset, int group)
{
    // Removing the entry is the reset. Callers pass Group or Page, so Never totals run on to the
    // end of the report; the group index is ignored for Page.
    for (const ReportControl* c : std::as_const(m_totalControls))
        if (c->reset == reset && (reset != ReportControl::Reset::Group || c->resetGroup == group))
            m_totals.remove(c);
}
