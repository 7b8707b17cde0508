/*
 * Feeds rows through the report engine and checks the finished pages. A listing holds the current
 * row and builds a layout whose controls read that row through lambdas; each record is set there
 * first and then taken by the engine, and close() completes the pages. Some pages are compared
 * with stored texts, the long run is checked line by line against computed page breaks, and the
 * landscape page by the size in its header.
 */
#include "GoldenText.h"
#include "platform/reporting/FixedClock.h"
#include "platform/reporting/ReportEngine.h"
#include "reports/MetafileToText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Device
{
    QString type;
    QString description;
    Decimal cost;
};

// The layout of a device listing: type groups with their totals, and a
// grand total in the page footer that is never reset.
struct DeviceListing
{
    // The layout's lambdas capture this object and read the row through it, so the listing must
    // stay in place and outlive the engine that uses its layout.
    Device row;

    // A smaller footerTop moves the footer up and so shortens the page, which forces page breaks
    // with only a few rows.
    ReportLayout layout(int footerTop = 10500)
    {
        ReportLayout l = ReportLayout::portrait();
        l.footerTop = footerTop;
        l.pageHeader.height = 300;
        l.pageHeader.add(ReportControl::label({0, 0, 3000, 200}, "Device Listing"));

        ReportGroup g;
        g.by = [this] { return row.type; };
        g.header.height = 250;
        g.header.add(ReportControl::label({0, 0, 800, 200}, "Type:"));
        g.header.add(ReportControl::textValue(
            {1000, 0, 3000, 200}, [this] { return row.type; }, "s35"));
        g.header.add(ReportControl::box({0, 0, 8000, 220}));
        g.footer.height = 250;
        g.footer.add(ReportControl::label({3000, 0, 1500, 200}, "Total Value:"));
        // Starts again with each type: the last argument is the group's index in l.groups, where
        // the type group is number 0.
        g.footer.add(ReportControl::total(
            {5500, 0, 1500, 200}, [this] { return row.cost; }, "N$-10.2",
            ReportControl::Reset::Group, 0));
        l.groups.append(g);

        ReportBand detail;
        detail.height = 250;
        detail.add(ReportControl::textValue(
            {0, 0, 3000, 200}, [this] { return row.description; }, "s35"));
        detail.add(ReportControl::numberValue(
            {5500, 0, 1500, 200}, [this] { return row.cost; }, "N$-10.2"));
        detail.add(ReportControl::line({0, 240, 8000, 0}));
        l.details.append(detail);

        l.pageFooter.height = 300;
        l.pageFooter.add(ReportControl::label({0, 0, 1800, 200}, "Grand Total Value:"));
        l.pageFooter.add(ReportControl::total(
            {1900, 0, 1400, 200}, [this] { return row.cost; }, "N$-10.2",
            ReportControl::Reset::Never));
        l.pageFooter.add(ReportControl::label({3500, 0, 500, 200}, "Date:"));
        l.pageFooter.add(ReportControl::dateStamp({4000, 0, 1200, 200}, "D02"));
        l.pageFooter.add(ReportControl::label({5300, 0, 500, 200}, "Time:"));
        l.pageFooter.add(ReportControl::timeStamp({5800, 0, 800, 200}, "T1"));
        l.pageFooter.add(ReportControl::pageCounter({6800, 0, 1200, 200}, "pPage <<#p"));
        return l;
    }
};

// The monitors stand side by side, so the type changes once and the listing has two groups.
const QList<Device> devices = {
    {"Monitor", "Flat 19", Decimal(15000, 2)},
    {"Monitor", "Curved", Decimal(20050, 2)},
    {"Mouse", "Optical", Decimal(1000, 2)},
};

// A fixed date and time keep the stamps in the page footer the same on every run, as the stored
// texts require.
const FixedClock reportClock(QDate(2024, 3, 5), QTime(14, 30, 12));

// The text of a page without its columns: simplified() folds runs of blanks and empty lines are
// dropped, so the header is the first line and the footer the last.
QStringList pageText(const QString& page)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    MetafileToText(out, 220, page);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(out.data()).split("\r\n", Qt::SkipEmptyParts))
        lines << line.simplified();
    return lines;
}

// The row is set before takeRecord, which reads it through the controls. A failed ASSERT leaves
// only this function; the calling test goes on.
void run(ReportEngine& engine, DeviceListing& listing, const QList<Device>& rows = devices)
{
    for (const Device& d : rows) {
        listing.row = d;
        engine.takeRecord();
    }
    ASSERT_TRUE(engine.close());
}

} // namespace

// The device listing's pages against their expected text: groups, totals
// and the footer in order and in their columns (tests/reports/golden/).
TEST(BandedReport, DeviceListingPagesReadAsExpected)
{
    // The bands start at 550 and are 250 high. A footerTop of 1550 leaves 1000, room for four
    // bands, and 1050 leaves 500, room for two.
    const struct
    {
        const char* golden;
        int footerTop;
        QList<Device> rows;
    } cases[] = {
        {"device-listing", 10500, devices},
        // Room for four bands between the page header and the footer: bands
        // stay whole and the grand total runs across the pages.
        {"device-listing-four-bands-a-page", 1550, devices},
        // Two bands a page: the breaks fall before details, group footers and
        // headers alike, and each page's footer counts only the rows before it.
        {"device-listing-two-bands-a-page", 1050, devices},
        {"device-listing-code-page-1252",
         10500,
         {{QStringLiteral("Monitor \u2013 flat"),
           QStringLiteral("\u201cSlim\u201d 19\u2019\u2019 \u20ac"), Decimal(15000, 2)},
          {QStringLiteral("Monitor \u2013 flat"),
           QStringLiteral("Caf\u00e9 \u2018bar\u2019 \u2014 spare"), Decimal(20050, 2)}}},
    };
    for (const auto& c : cases) {
        // The listing is declared before the engine and so destroyed after it, which keeps the row
        // valid for the controls as long as the engine lives.
        DeviceListing listing;
        ReportEngine engine(listing.layout(c.footerTop), reportClock);
        run(engine, listing, c.rows);
        EXPECT_TRUE(golden::matches(engine.pages(), c.golden));
    }
}

TEST(BandedReport, TenThousandRowsPaginate)
{
    int row = 0;
    ReportLayout l = ReportLayout::portrait();
    l.pageHeader.height = 300;
    l.pageHeader.add(ReportControl::label({0, 0, 3000, 200}, "Listing"));
    ReportBand detail;
    detail.height = 180;
    // The lambda refers to the variable that the loop below counts up, so each record prints the
    // number it has when it is taken.
    detail.add(ReportControl::textValue({0, 0, 2000, 170}, [&row] {
        return QStringLiteral("Row %1").arg(row, 5, 10, QChar('0'));
    }));
    l.details.append(detail);
    l.pageFooter.height = 300;
    l.pageFooter.add(ReportControl::pageCounter({6800, 0, 1200, 200}, "pPage <<#p"));

    QString folder;
    {
        // The engine lives in a block of its own, so that it is destroyed before the folder is
        // checked.
        ReportEngine engine(l, reportClock);
        folder = engine.pageFolder();
        for (row = 1; row <= 10000; ++row)
            engine.takeRecord();
        ASSERT_TRUE(engine.close());

        // 9950 / 180 gives 55 whole rows, with 50 units left over.
        const int perPage = (10500 - 550) / 180; // 55 rows between header and footer
        // Rounded up: (10000 + 54) / 55 gives 182 pages, of which 181 are full with 9955 rows and
        // the last holds 45.
        const int expectedPages = (10000 + perPage - 1) / perPage;
        ASSERT_EQ(engine.pages().size(), expectedPages);

        int next = 1;
        for (int p = 0; p < expectedPages; ++p) {
            const QStringList lines = pageText(engine.pages()[p]);
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines.first(), "Listing");
            EXPECT_EQ(lines.last(), QStringLiteral("Page %1").arg(p + 1));
            // Less the header line and the footer line.
            const int rows = int(lines.size()) - 2;
            EXPECT_EQ(rows,
                      p + 1 < expectedPages ? perPage : 10000 - perPage * (expectedPages - 1));
            // next runs on across the pages, so a row lost or repeated at a page break fails at
            // once.
            for (int i = 1; i <= rows; ++i, ++next)
                ASSERT_EQ(lines[i], QStringLiteral("Row %1").arg(next, 5, 10, QChar('0')));
        }
        EXPECT_EQ(next, 10001);
        EXPECT_TRUE(engine.pages().first().startsWith(folder));
    }
    EXPECT_FALSE(QDir(folder).exists()); // the run's folder goes with the engine
}

TEST(BandedReport, LandscapePagesHaveTheirBox)
{
    ReportLayout l = ReportLayout::landscapePage();
    l.details.append(ReportBand{});
    l.details[0].height = 200;
    l.details[0].add(ReportControl::label({0, 0, 1000, 200}, "x"));
    ReportEngine engine(l, reportClock);
    engine.takeRecord();
    ASSERT_TRUE(engine.close());
    ASSERT_EQ(engine.pages().size(), 1);
    QFile f(engine.pages()[0]);
    f.open(QIODevice::ReadOnly);
    // Width and height are 16-bit numbers with the low byte first: 248 and 42 give 248 + 42 * 256
    // = 11000. The shift binds tighter than the bitwise or, so no brackets are needed.
    const QByteArray b = f.read(14);
    EXPECT_EQ(quint8(b[10]) | quint8(b[11]) << 8, 11000);
    EXPECT_EQ(quint8(b[12]) | quint8(b[13]) << 8, 8500);
}
