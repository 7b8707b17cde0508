/*
 * Builds the descriptions of the listing reports and starts each one on a program thread. An entry
 * function at the end asks its builder for a description and hands it to runListingReport; the
 * builder sets names, file, key order and join at once, but leaves the page design to a layout
 * function that runs later, when the thread's dictionary is at hand. That function fetches the
 * record buffers and fills header, group, detail and footer bands with controls. The controls hold
 * references to those buffers and read them when asked for a value, so the buffers must outlive
 * the layout. The small helpers before the builders keep pictures, widths and band heights
 * consistent between reports.
 */
#include "reports/ListingReports.h"

#include "data/ThreadDictionary.h"
#include "platform/reporting/ReportFontMetrics.h"
#include "reports/ListingReport.h"
#include "reports/ReportColumns.h"

namespace {

using Progress = ListingReportDescription::Progress;
using Reset = ReportControl::Reset;

// A report's names and the file it lists in file order, its progress the
// share of the rows read.
ListingReportDescription describe(const QString& procedure, const QString& caption, FileId file)
{
    // What is not set here keeps the struct's defaults: no key order, no join, progress by
    // RecordCount, the cancel tip on, the device-type list and the library preview off. A builder
    // then changes only what differs.
    ListingReportDescription s;
    s.procedure = procedure;
    s.caption = caption;
    s.file = file;
    return s;
}

// ... listed in the order of `key`, its progress the place of `step` there.
ListingReportDescription describe(const QString& procedure, const QString& caption, FileId file,
                                  KeyRef key, Progress progress, FieldRef step)
{
    // The progress is the place of the step field's current value between its lowest and highest,
    // so it runs steadily forward only where the key's order also puts `step` in order.
    ListingReportDescription s = describe(procedure, caption, file);
    s.order = key;
    s.progress = progress;
    s.stepField = step;
    return s;
}

// The rows of `file` whose `to` holds the listed row's `from`, in the order
// of `key`.
ListingReportDescription::Join join(FileId file, KeyRef key, FieldRef from, FieldRef to,
                                    bool firstOnly)
{
    // The braces fill Join in the order of its members, so reordering the struct changes what
    // lands where. The single link is a pair with the listed file's field first and the joined
    // file's field second.
    return {file, key, {{from, to}}, firstOnly};
}

// A text field through its picture: "s<width>" of the field's own width
// when the layout gives none.
ReportControl text(QRect at, Record& r, FieldRef field, QString picture = {})
{
    // An empty picture counts as none given. A field 20 wide then gets "s20", so the text is not
    // cut below what the field holds.
    if (picture.isEmpty())
        picture = QStringLiteral("s%1").arg(r.layout().field(field).width);
    // The control keeps a reference to the record and a copy of the field. It therefore gives the
    // value of whichever row the buffer holds at the time of the call, and one control serves all
    // the rows.
    return ReportControl::textValue(
        at, [&r, field] { return r.text(field); }, picture);
}

// Reads the field as a decimal and leaves the formatting to the picture. There is no default
// picture as in text(), so each caller names one.
ReportControl number(QRect at, Record& r, FieldRef field, const QString& picture)
{
    return ReportControl::numberValue(
        at, [&r, field] { return r.decimal(field); }, picture);
}

// A total after its prompt. Totals are wider than the costs they sum, so
// that a large register's total prints; a total that fits ten positions
// looks the same.
void addTotal(ReportBand& band, const QString& prompt, QRect promptAt, QRect at, Record& r,
              FieldRef field, Reset reset, ReportControl::Align align = ReportControl::Align::Right)
{
    // Prompt and amount are separate controls with rectangles of their own, so the caller must
    // leave room between them.
    band.add(ReportControl::label(promptAt, prompt));
    // `reset` decides what the sum spans: Reset::Group begins again with each group, Reset::Never
    // runs on through the report.
    band.add(ReportControl::total(
                 at, [&r, field] { return r.decimal(field); }, QStringLiteral("N$-15.2"), reset, 0)
                 .aligned(align));
}

// Table columns: a text field in the picture of its width (or the one
// given), a whole number or date as wide as its widest text, a cost.
ReportColumns::Column textColumn(const QString& title, Record& r, FieldRef field,
                                 int characters = 0)
{
    // The one width sets both the space the column asks for and the picture that cuts the text, so
    // the two cannot drift apart. Zero means the field's own width; a smaller number, such as 50
    // for the email, trades text for room.
    const int width = characters > 0 ? characters : r.layout().field(field).width;
    const QString picture = QStringLiteral("s%1").arg(width);
    return {title,
            width,
            {},
            [&r, field, picture](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(text(at, r, field, picture).withFont(f));
            }};
}

// The column is sized by the sample text `widest` instead of a character count, so the sample must
// be at least as wide as anything `picture` prints: "000" goes with "n03". The value is narrowed
// to 32 bits, so the field must hold numbers that fit.
ReportColumns::Column longColumn(const QString& title, const QString& widest, Record& r,
                                 FieldRef field, const QString& picture)
{
    return {title, 0, widest,
            [&r, field, picture](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(ReportControl::longValue(
                             at, [&r, field] { return qint32(r.number(field)); }, picture)
                             .withFont(f));
            }};
}

// The date is read as a whole number and becomes a date only through the picture. The sample of
// zeros reserves the room for it, so a change of picture needs a matching sample.
ReportColumns::Column dateColumn(const QString& title, Record& r, FieldRef field)
{
    return longColumn(title, QStringLiteral("00/00/0000"), r, field, QStringLiteral("D02"));
}

// The widest cost the field holds (seven digits, two of them places).
const QString WidestCost = QStringLiteral("-$99,999.99");

// The sample is a negative amount, so the column has room for the minus, the dollar sign and the
// comma as well as the digits.
ReportColumns::Column costColumn(const QString& title, Record& r, FieldRef field)
{
    return {title, 0, WidestCost,
            [&r, field](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(number(at, r, field, QStringLiteral("N$-10.2")).withFont(f));
            }};
}

// A detail line of the columns' values, `top` down a band `height` tall.
ReportBand valueLine(const ReportColumns& columns, int height, int top = 0)
{
    // The values take 180 of the band, so `height` must be at least `top` + 180. The users report
    // passes 240 and 30: its values end at 210 and leave 30 below them.
    ReportBand d;
    d.height = height;
    columns.addValues(d, top, 180);
    return d;
}

// Column titles left to right, each at the x given.
void titles(ReportBand& band, int y, const QList<std::pair<int, QString>>& columns, int width)
{
    // Each label ends 20 before the next one starts, and the last ends 20 before `width`. With
    // titles at 100, 1100 and 2100 in a width of 6000 the labels are 980, 980 and 3880 wide. The x
    // values must rise, or a label's width turns negative.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int x = columns[i].first;
        const int next = i + 1 < columns.size() ? columns[i + 1].first : width;
        band.add(ReportControl::label({x, y, next - x - 20, 160}, columns[i].second));
    }
}

// The page footer: the date and time stamps after their prompts and the
// page number.
void footer(ReportLayout& l, const QString& datePrompt = QStringLiteral("Date:"),
            const QString& timePrompt = QStringLiteral("Time:"),
            const QString& pagePicture = QStringLiteral("pPage <<#p"),
            const QString& widerPagePicture = QStringLiteral("pPage <<<<#p"))
{
    // Sets the band's height outright, so a report that needs a taller footer must raise it after
    // this call, as devices() does. The layout's width must already be final, because the rule and
    // the page counter are placed by it.
    l.pageFooter.height = 300;
    l.pageFooter.add(ReportControl::line({0, 0, l.width, 0}));
    l.pageFooter.add(ReportControl::label({0, 60, 1000, 180}, datePrompt));
    l.pageFooter.add(ReportControl::dateStamp({1050, 60, 1400, 180}));
    l.pageFooter.add(ReportControl::label({2600, 60, 1000, 180}, timePrompt));
    l.pageFooter.add(ReportControl::timeStamp({3650, 60, 1400, 180}));
    // Placed from the right edge: the counter is 1200 wide and ends exactly at the layout's width.
    l.pageFooter.add(
        ReportControl::pageCounter({l.width - 1200, 60, 1200, 180}, pagePicture, widerPagePicture));
}

// The heading atop every page, `width` wide; gives its font.
WmfWriter::Font heading(ReportLayout& l, const QString& text, int width)
{
    // A copy of the body font, so the heading keeps its typeface while l.font stays as it is for
    // the rest of the page.
    WmfWriter::Font big = l.font;
    big.height = ReportLayout::points(14);
    big.weight = 700;
    // Leaves 100 below the heading. A report with column titles in the page header must set its
    // own height after this call, since an earlier one would be overwritten here.
    l.pageHeader.height = 400;
    l.pageHeader.add(ReportControl::label({0, 0, width, 300}, text).withFont(big));
    return big;
}

// A letter page upright, titled, under its heading, in a body font of
// `points`.
ReportLayout portrait(const QString& title, const QString& headingText, double points = 10)
{
    // The width comes from ReportLayout's own portrait page and the heading spans all of it. The
    // body font is set here, before any columns are built, because their widths are worked out
    // from l.font.
    ReportLayout l = ReportLayout::portrait();
    l.title = title;
    l.font.height = ReportLayout::points(points);
    heading(l, headingText, l.width);
    return l;
}

// A one-column list of names between two vertical rules, with a rule under
// each row and the column title on a box.
ReportLayout ruledList(const QString& title, const QString& headingText, const QString& column,
                       Record& r, FieldRef field, const QString& picture)
{
    ReportLayout l = portrait(title, headingText);
    l.pageHeader.height = 660; // the first row meets the title box, as tall as the rest
    l.pageHeader.add(ReportControl::box({0, 420, 4000, 240}));
    l.pageHeader.add(ReportControl::label({100, 460, 3800, 180}, column));
    // The side rules are as tall as the band, so those of consecutive rows join into unbroken
    // lines. The first row needs no rule on top: the title box ends at 420 + 240 = 660, just where
    // the page header ends. Changing the row height means changing the rules and the bottom line
    // with it.
    ReportBand d;
    d.height = 240;
    d.add(ReportControl::line({0, 0, 0, 240}));
    d.add(text({100, 30, 3800, 180}, r, field, picture));
    d.add(ReportControl::line({4000, 0, 0, 240}));
    d.add(ReportControl::line({0, 240, 4000, 0}));
    l.details.append(d);
    footer(l);
    return l;
}

// A title in its ruled cell; one wider than the cell takes two lines of it.
void addCellTitle(ReportBand& band, const WmfWriter::Font& font, QRect cell, const QString& title)
{
    const QRect room = cell.adjusted(30, 30, -30, -30);
    // Looks for a blank from just before the middle, so that the two lines come out about equally
    // long. "Host Name Server" has 16 characters, the search starts at 7 and finds the blank at 9:
    // "Host Name" over "Server". If there is none from there on, as in "IP Address", the last
    // blank of the whole title is taken.
    qsizetype blank = title.indexOf(u' ', title.size() / 2 - 1);
    if (blank < 0)
        blank = title.lastIndexOf(u' ');
    // A title without a blank cannot be split and stays on one line even when it is wider than the
    // cell.
    if (ReportFontMetrics().width(font, title) <= room.width() || blank < 0) {
        band.add(ReportControl::label(room, title));
        return;
    }
    // Two equal lines with 10 free above and below: a cell 220 tall gives lines of 100, at 10 and
    // at 110. The blank at the break belongs to neither line.
    const int line = (cell.height() - 20) / 2;
    band.add(
        ReportControl::label({room.x(), cell.y() + 10, room.width(), line}, title.left(blank)));
    band.add(ReportControl::label({room.x(), cell.y() + 10 + line, room.width(), line},
                                  title.mid(blank + 1)));
}

} // namespace

namespace ListingReportDescriptions {

// Lists the staff grouped by department. The order by KeyDepartment brings a department's members
// together, which the grouping needs: in another order the same department could head several
// groups.
ListingReportDescription staff()
{
    ListingReportDescription s =
        describe(QStringLiteral("PrintStaff"), QStringLiteral("Report Staff"), FileId::Staff,
                 dbo_sta::KeyDepartment, Progress::TextStep, dbo_sta::Department);
    s.layout = [](ThreadDictionary& dict) {
        Record& sta = dict.buffer(FileId::Staff);
        ReportLayout l =
            portrait(QStringLiteral("Staff Report"), QStringLiteral("Staff Listing Report"), 7);
        l.footerTop = 9625;

        ReportGroup g;
        // `sta` is itself a reference, so capturing it by reference binds to the thread's buffer
        // and not to a local of this function. The same holds for the record captures in the other
        // layouts.
        g.by = [&sta] { return sta.text(dbo_sta::Department); };
        g.header.height = 500;
        g.header.add(ReportControl::label({0, 40, 1100, 180}, QStringLiteral("Department")));
        g.header.add(text({1200, 40, 3000, 180}, sta, dbo_sta::Department, QStringLiteral("s30")));
        // The columns are laid out for l.font across the layout's full width, so the font must
        // have its final size before this. Email and sub department are given fixed character
        // widths to leave room for the others.
        const ReportColumns columns(
            {longColumn(QStringLiteral("Staff ID"), QStringLiteral("000"), sta, dbo_sta::StaffID,
                        QStringLiteral("n03")),
             textColumn(QStringLiteral("First Name"), sta, dbo_sta::FirstName),
             textColumn(QStringLiteral("Last Name"), sta, dbo_sta::LastName),
             textColumn(QStringLiteral("User Name"), sta, dbo_sta::UserName),
             textColumn(QStringLiteral("email"), sta, dbo_sta::Email, 50),
             textColumn(QStringLiteral("Sub Department"), sta, dbo_sta::SubDepartment, 30),
             textColumn(QStringLiteral("Location"), sta, dbo_sta::Location),
             textColumn(QStringLiteral("Building"), sta, dbo_sta::Building)},
            l.font, 0, l.width, l.page.width());
        columns.addTitles(g.header, 300, 180);
        g.footer.height = 120;
        g.footer.add(ReportControl::line({0, 60, l.width, 0}));
        l.groups.append(g);

        // The values come from the same columns object as the titles in the group header, which is
        // what keeps each value under its title.
        l.details.append(valueLine(columns, 200));
        footer(l);
        return l;
    };
    return s;
}

ListingReportDescription computers(const QString& heading)
{
    ListingReportDescription s = describe(QStringLiteral("ReportComputers"),
                                          QStringLiteral("Progress..."), FileId::Computers);
    s.cancelTip = false;
    // The staff member of each computer: the first one by KeyComputerID, so
    // that a computer two members share prints and counts once.
    s.join = join(FileId::Staff, dbo_sta::KeyComputerID, dbo_comps::ComputerID, dbo_sta::ComputerID,
                  true);
    // The heading is captured by value because the layout is built after this function has
    // returned, when a reference to the parameter would dangle.
    s.layout = [heading](ThreadDictionary& dict) {
        Record& comps = dict.buffer(FileId::Computers);
        Record& sta = dict.buffer(FileId::Staff);
        ReportLayout l = ReportLayout::landscapePage();
        l.font.height = ReportLayout::points(7);
        // The `::` is needed: the captured string `heading` hides the helper of the same name. The
        // fixed words take 3600 and the caller's text starts at 3700 on the same line, in the same
        // font.
        const WmfWriter::Font big = ::heading(l, QStringLiteral("Computers Listing Report:"), 3600);
        l.pageHeader.add(ReportControl::textValue(
                             {3700, 0, l.width - 3700, 300}, [heading] { return heading; }, "s35")
                             .withFont(big));

        const ReportColumns columns(
            {textColumn(QStringLiteral("CompID"), comps, dbo_comps::Comp_ID),
             textColumn(QStringLiteral("Tag No#"), comps, dbo_comps::Teg_Number),
             textColumn(QStringLiteral("Description"), comps, dbo_comps::Description),
             textColumn(QStringLiteral("Status"), comps, dbo_comps::Status),
             textColumn(QStringLiteral("Model"), comps, dbo_comps::Model),
             textColumn(QStringLiteral("Computer Name"), comps, dbo_comps::Computer_Name),
             textColumn(QStringLiteral("Location"), sta, dbo_sta::Location),
             textColumn(QStringLiteral("Building"), sta, dbo_sta::Building),
             dateColumn(QStringLiteral("Purchase Date"), comps, dbo_comps::Purchase_Date),
             costColumn(QStringLiteral("Cost"), comps, dbo_comps::Cost)},
            l.font, 0, l.width, l.page.width());
        ReportGroup g; // the whole report
        // The key is the same empty string for each row, so the group never changes and its footer
        // total covers the whole listing.
        g.by = [] { return QString(); };
        g.header.height = 300;
        g.header.add(ReportControl::box({0, 0, l.width, 240}));
        columns.addTitles(g.header, 40, 180);
        g.footer.height = 400;
        g.footer.add(ReportControl::line({0, 40, l.width, 0}));
        g.footer.add(ReportControl::line({0, 80, l.width, 0}));
        // Aligned left, unlike the other totals, so that the amount starts right after its prompt,
        // which ends at 7800.
        addTotal(g.footer, QStringLiteral("Total Value:"), {6600, 150, 1200, 180},
                 {7900, 150, 1300, 180}, comps, dbo_comps::Cost, Reset::Group,
                 ReportControl::Align::Left);
        l.groups.append(g);

        l.details.append(valueLine(columns, 200));
        footer(l, QStringLiteral("Report Date:"), QStringLiteral("Report Time:"),
               QStringLiteral("N3"), QStringLiteral("N_5"));
        return l;
    };
    return s;
}

ListingReportDescription devices()
{
    ListingReportDescription s = describe(QStringLiteral("ReportDevices"),
                                          QStringLiteral("Report Devices"), FileId::Devices);
    // No filter is set in the description. ListingReport takes the type chosen in the list when
    // the Pause button is pressed, so the same layout serves one device type or all of them.
    s.deviceTypes = true;
    s.layout = [](ThreadDictionary& dict) {
        Record& dev = dict.buffer(FileId::Devices);
        ReportLayout l =
            portrait(QStringLiteral("Devices Report"), QStringLiteral("Device Listing "), 7);

        ReportGroup g;
        g.by = [&dev] { return dev.text(dbo_dev::Comp_Type_Description); };
        g.header.height = 520;
        g.header.add(ReportControl::box({0, 20, 4000, 240}));
        g.header.add(text({100, 60, 3800, 180}, dev, dbo_dev::Comp_Type_Description));
        const ReportColumns columns(
            {textColumn(QStringLiteral("Description"), dev, dbo_dev::Description, 35),
             textColumn(QStringLiteral("Tag Number"), dev, dbo_dev::Teg_Number),
             textColumn(QStringLiteral("Type"), dev, dbo_dev::Type),
             textColumn(QStringLiteral("Model"), dev, dbo_dev::Model, 30),
             textColumn(QStringLiteral("Building"), dev, dbo_dev::Building, 35),
             textColumn(QStringLiteral("Location"), dev, dbo_dev::Location, 30),
             textColumn(QStringLiteral("Department"), dev, dbo_dev::Department, 35),
             dateColumn(QStringLiteral("Purchase Date"), dev, dbo_dev::Purchase_Date),
             costColumn(QStringLiteral("Cost"), dev, dbo_dev::Cost)},
            l.font, 0, l.width, l.page.width());
        columns.addTitles(g.header, 320, 180);
        g.footer.height = 300;
        g.footer.add(ReportControl::line({5400, 20, 2600, 0}));
        addTotal(g.footer, QStringLiteral("Total Value:"), {5400, 80, 1000, 180},
                 {7000, 80, 1000, 180}, dev, dbo_dev::Cost, Reset::Group);
        l.groups.append(g);

        l.details.append(valueLine(columns, 200));

        // The grand total above the usual footer.
        footer(l);
        // footer() has placed its controls from the band's top for a height of 300. Moving them
        // down by 220 and making the band 520 keeps their spacing and frees the strip above them.
        l.pageFooter.height = 520;
        for (ReportControl& c : l.pageFooter.controls)
            c.at.translate(0, 220);
        // Added after the loop, or it would be moved down with the rest. Reset::Never carries the
        // sum across the groups, whose own totals start again each time.
        addTotal(l.pageFooter, QStringLiteral("Grand Total Value:"), {4600, 0, 1600, 180},
                 {6300, 0, 1700, 180}, dev, dbo_dev::Cost, Reset::Never);
        return l;
    };
    return s;
}

ListingReportDescription departments()
{
    // With all related rows joined, a department comes up once for each of its sub-departments.
    // The group header prints the name once and the detail lines carry only the sub-department,
    // indented below it.
    ListingReportDescription s = describe(
        QStringLiteral("ReportDepartments"), QStringLiteral("Report Department"),
        FileId::Department, dbo_dep::KeyDepartment, Progress::TextStep, dbo_dep::Department);
    // A department without sub-departments still prints, with a blank line.
    s.join = join(FileId::Sub_Depts, dbo_sub::KeyDepartmentID, dbo_dep::DepartmentID,
                  dbo_sub::DepartmentID, false);
    s.layout = [](ThreadDictionary& dict) {
        Record& dep = dict.buffer(FileId::Department);
        Record& sub = dict.buffer(FileId::Sub_Depts);
        ReportLayout l =
            portrait(QStringLiteral("Department Report"), QStringLiteral("Department List"));
        // Raises the height that heading() set, so that the column title, which ends at 620, fits
        // into the page header.
        l.pageHeader.height = 650;
        l.pageHeader.add(ReportControl::label({0, 420, 3000, 200}, QStringLiteral("Department")));

        ReportGroup g;
        g.by = [&dep] { return dep.text(dbo_dep::Department); };
        g.header.height = 300;
        g.header.add(text({0, 30, 4000, 200}, dep, dbo_dep::Department, QStringLiteral("s35")));
        g.header.add(ReportControl::line({0, 260, 4000, 0}));
        l.groups.append(g);

        ReportBand d;
        d.height = 230;
        d.add(text({500, 20, 3500, 200}, sub, dbo_sub::Sub_Department));
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

ListingReportDescription locations()
{
    ListingReportDescription s =
        describe(QStringLiteral("ReportLocations"), QStringLiteral("Report Location"),
                 FileId::Location, dbo_loc::KeyLocation, Progress::TextStep, dbo_loc::Location);
    // The buffer is passed on by reference and the list's text control goes on reading from it.
    // The picture "s25" shows at most 25 characters of the location.
    s.layout = [](ThreadDictionary& dict) {
        return ruledList(QStringLiteral("Location Report"), QStringLiteral("Locations"),
                         QStringLiteral("Location"), dict.buffer(FileId::Location),
                         dbo_loc::Location, QStringLiteral("s25"));
    };
    return s;
}

ListingReportDescription buildings()
{
    // No key is given, so the rows come in file order and the progress counts them, unlike the
    // locations, which share the same ruled design.
    ListingReportDescription s = describe(QStringLiteral("ReportBuildings"),
                                          QStringLiteral("Report Buildings"), FileId::Buildings);
    s.layout = [](ThreadDictionary& dict) {
        return ruledList(QStringLiteral("Buildings Report"),
                         QStringLiteral("Report Buildings file"), QStringLiteral("Building"),
                         dict.buffer(FileId::Buildings), dbo_bldn::Building, QStringLiteral("s35"));
    };
    return s;
}

ListingReportDescription controlCodes()
{
    ListingReportDescription s =
        describe(QStringLiteral("ReportControlCodes"), QStringLiteral("Report Code"), FileId::Code,
                 dbo_cod::KeyCode_Type, Progress::TextStep, dbo_cod::Code);
    s.layout = [](ThreadDictionary& dict) {
        Record& cod = dict.buffer(FileId::Code);
        ReportLayout l =
            portrait(QStringLiteral("Code Report"), QStringLiteral("Control Codes List"));
        l.pageHeader.height = 660; // the first row meets the title box
        l.pageHeader.add(ReportControl::box({0, 420, 6000, 240}));
        // The two upright rules split the box into three cells. The titles and the values below
        // both start 100 to the right of a cell's edge, so moving a rule means moving both.
        l.pageHeader.add(ReportControl::line({1000, 420, 0, 240}));
        l.pageHeader.add(ReportControl::line({2000, 420, 0, 240}));
        titles(l.pageHeader, 460,
               {{100, QStringLiteral("Code")},
                {1100, QStringLiteral("Code Type")},
                {2100, QStringLiteral("Description")}},
               6000);

        // The two code values are 880 wide and so end 20 before the next rule's place, the second
        // at 1980 of 2000. The line at 240 is the band's bottom edge, where the next row begins.
        ReportBand d;
        d.height = 240;
        d.add(text({100, 30, 880, 180}, cod, dbo_cod::Code, QStringLiteral("s3")));
        d.add(text({1100, 30, 880, 180}, cod, dbo_cod::CodeType, QStringLiteral("s3")));
        d.add(text({2100, 30, 3800, 180}, cod, dbo_cod::Description, QStringLiteral("s35")));
        d.add(ReportControl::line({0, 240, 6000, 0}));
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

ListingReportDescription users()
{
    ListingReportDescription s =
        describe(QStringLiteral("ReportUsers"), QStringLiteral("Report SystemUSer"),
                 FileId::SystemUSer, dbo_usr::KeyUserID, Progress::NumericStep, dbo_usr::UserID);
    // A user's one row of rights; a user without one prints unchecked boxes.
    s.join = join(FileId::SystemLevels, dbo_usr_lvl::KeyUserID, dbo_usr::UserID,
                  dbo_usr_lvl::UserID, true);
    s.layout = [](ThreadDictionary& dict) {
        Record& usr = dict.buffer(FileId::SystemUSer);
        Record& lvl = dict.buffer(FileId::SystemLevels);
        ReportLayout l =
            portrait(QStringLiteral("SystemUSer Report"), QStringLiteral("IT Quorvin Users"));

        // The user's names, never the password, then the rights: each box
        // with its label in a column of its own, so that no label runs
        // under the next box.
        QList<ReportColumns::Column> cells = {
            textColumn(QStringLiteral("First Name"), usr, dbo_usr::FirstName, 15),
            textColumn(QStringLiteral("Last Name"), usr, dbo_usr::LastName, 15),
            textColumn(QStringLiteral("User Name"), usr, dbo_usr::UserName)};
        // The order here is the order of the boxes on the page. A further right needs only a
        // further entry, since the columns and the ruled lines follow from the number of cells.
        const std::pair<const char*, dbo_usr_lvl::Field> rights[] = {
            {"Staff", dbo_usr_lvl::Staff},
            {"Computers", dbo_usr_lvl::Computers},
            {"Servers", dbo_usr_lvl::Servers},
            {"Devices", dbo_usr_lvl::Devices}};
        for (const auto& [name, field] : rights) {
            const QString label = QString::fromLatin1(name);
            // Label and field are copied into variables of their own, so that the function below
            // can hold them by value. It is called after this pass of the loop has ended.
            const FieldRef flag = field;
            // The mark, a blank and the label.
            const int pageWidth = l.page.width();
            // The title stays empty because each row prints the label beside its box. The sample
            // text reserves the width of both.
            cells.append({{},
                          0,
                          QStringLiteral("[X] ") + label,
                          [&lvl, flag, label, pageWidth](ReportBand& band, QRect at,
                                                         const WmfWriter::Font& f) {
                              // Splits the cell between box and label: in a cell 600 wide with an
                              // offset of 150 the box takes the first 150 and the label the other
                              // 450. The offset depends on the font, so it is worked out from the
                              // font handed in.
                              const int offset = ReportColumns::checkBoxLabelOffset(f, pageWidth);
                              band.add(ReportControl::checkBox(
                                           {at.x(), at.y(), offset, at.height()}, {},
                                           [&lvl, flag] { return qint32(lvl.number(flag)); })
                                           .withFont(f));
                              band.add(ReportControl::label({at.x() + offset, at.y(),
                                                             at.width() - offset, at.height()},
                                                            label)
                                           .withFont(f));
                          }});
        }
        const int pad = 100; // text off the ruled cell's edge
        // The pad is taken off on both sides, so the texts stay clear of the outer rules at 0 and
        // at the layout's width.
        const ReportColumns columns(cells, l.font, pad, l.width - 2 * pad, l.page.width());

        // The ruled box of the titles (the rights have none) ends where the
        // first row begins, so that every row is as tall as the next.
        l.pageHeader.height = 660;
        l.pageHeader.add(ReportControl::box({0, 420, l.width, 240}));
        columns.addTitles(l.pageHeader, 460, 180);

        ReportBand d = valueLine(columns, 240, 30);
        QList<int> rules = {0, l.width};
        // Inserting boundary i at index i keeps the right edge last. The seven columns have six
        // boundaries between them, which with the two outer edges makes eight upright rules.
        for (qsizetype i = 1; i < columns.size(); ++i)
            rules.insert(i, columns.boundary(i));
        for (int rule : rules)
            d.add(ReportControl::line({rule, 0, 0, 240}));
        d.add(ReportControl::line({0, 240, l.width, 0}));
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

ListingReportDescription printers()
{
    ListingReportDescription s = describe(
        QStringLiteral("ReportPrinters"), QStringLiteral("Report Printers"), FileId::Printers,
        dbo_prn::KeyPrinterID, Progress::NumericStep, dbo_prn::Printer_ID);
    // The pages of this report go to the plain print preview instead of the report previewer.
    s.libraryPreview = true;
    s.layout = [](ThreadDictionary& dict) {
        Record& prn = dict.buffer(FileId::Printers);
        ReportLayout l =
            portrait(QStringLiteral("Printers Report"), QStringLiteral("Report Printers file"), 6);
        // Two rows of ruled cells per printer under two rows of titled
        // cells, the text cut to its cell; the cost ends the second row.
        constexpr int Cell = 566, Row = 220, HeaderTop = 420;
        struct Titled
        {
            const char* title;
            dbo_prn::Field field;
        };
        // Cells are placed by their position in these lists. The twelve of the first row reach 12
        // * 566 = 6792, the five of the second 2830, so a cell added to the first row widens the
        // whole table.
        const QList<Titled> rows[] = {{{"Model", dbo_prn::Model},
                                       {"Status", dbo_prn::Status},
                                       {"Port Type", dbo_prn::Port_Type},
                                       {"IP Address", dbo_prn::IP_Address},
                                       {"Building", dbo_prn::Building},
                                       {"Location", dbo_prn::Location},
                                       {"Share", dbo_prn::Share},
                                       {"Host Name Server", dbo_prn::Host_Name_Server},
                                       {"Tray 1", dbo_prn::Tray1},
                                       {"Tray 2", dbo_prn::Tray2},
                                       {"Tray 3", dbo_prn::Tray3},
                                       {"Bw", dbo_prn::BW}},
                                      {{"Color", dbo_prn::Color},
                                       {"Ip Adrress Link", dbo_prn::IP_Adrress_Link},
                                       {"Department", dbo_prn::Department},
                                       {"Sub Department", dbo_prn::Sub_Department},
                                       {"Cost", dbo_prn::Cost}}};
        const QString cut = QStringLiteral("s9"); // what a cell holds at this size
        // Room for the heading, both title rows and a gap of 40 before the first printer: 420 +
        // 440 + 40 = 900.
        l.pageHeader.height = HeaderTop + 2 * Row + 40;
        ReportBand d;
        d.height = 2 * Row;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < rows[row].size(); ++i) {
                const auto& [title, field] = rows[row][i];
                // One rectangle places both the value and its title, which is the same cell moved
                // down by HeaderTop. The cost, fifth in the second row, has its value cell at
                // 2264, 220 and its title cell at 2264, 640.
                const QRect cell(i * Cell, row * Row, Cell, Row);
                const QRect header = cell.translated(0, HeaderTop);
                l.pageHeader.add(ReportControl::box(header));
                addCellTitle(l.pageHeader, l.font, header, QString::fromLatin1(title));
                const QRect room = cell.adjusted(30, 30, -30, -30);
                d.add(ReportControl::box(cell));
                // The cost is the one field read as a number. Cut to nine characters as text it
                // would lose its money format.
                d.add(field == dbo_prn::Cost ? number(room, prn, field, QStringLiteral("N$-10.2"))
                                             : text(room, prn, field, cut));
            }
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

} // namespace ListingReportDescriptions

QCoro::Task<> PrintStaff(ProgramThread& thread, ReportServices services)
{
    // Not a coroutine itself: it returns the task of runListingReport, which takes the description
    // by value, so the temporary may end here. `thread` is passed by reference and must outlive
    // the task. The entry functions below work the same way.
    return runListingReport(thread, ListingReportDescriptions::staff(), std::move(services));
}

QCoro::Task<> ReportComputers(ProgramThread& thread, ReportServices services, QString heading)
{
    // Cuts the heading to the 35 characters that the layout's picture "s35" shows; a shorter one
    // passes unchanged.
    return runListingReport(thread, ListingReportDescriptions::computers(heading.left(35)),
                            std::move(services));
}

QCoro::Task<> ReportDevices(ProgramThread& thread, ReportServices services)
{
    // This run starts paused, so reading begins only once the button in the progress window is
    // pressed.
    return runListingReport(thread, ListingReportDescriptions::devices(), std::move(services));
}

QCoro::Task<> ReportDepartments(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::departments(), std::move(services));
}

QCoro::Task<> ReportLocations(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::locations(), std::move(services));
}

QCoro::Task<> ReportBuildings(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::buildings(), std::move(services));
}

QCoro::Task<> ReportControlCodes(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::controlCodes(), std::move(services));
}

QCoro::Task<> ReportUsers(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::users(), std::move(services));
}

QCoro::Task<> ReportPrinters(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::printers(), std::move(services));
}
