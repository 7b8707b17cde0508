#include "reports/ListingReports.h"

#include "data/ThreadDictionary.h"
#include "platform/reporting/ReportFontMetrics.h"
#include "reports/ListingReport.h"
#include "reports/ReportColumns.h"

namespace {

// A text field through its picture: "s<width>" of the field's own width
// when the layout gives none.
ReportControl text(QRect at, Record& r, FieldRef field, QString picture = {})
{
    if (picture.isEmpty())
        picture = QStringLiteral("s%1").arg(r.layout().field(field).width);
    return ReportControl::textValue(
        at, [&r, field] { return r.text(field); }, picture);
}

ReportControl number(QRect at, Record& r, FieldRef field, const QString& picture)
{
    return ReportControl::numberValue(
        at, [&r, field] { return r.decimal(field); }, picture);
}

ReportControl date(QRect at, Record& r, FieldRef field)
{
    return ReportControl::longValue(
        at, [&r, field] { return qint32(r.number(field)); }, QStringLiteral("D02"));
}

// Totals are wider than the costs they sum, so that a large register's
// total prints; a total that fits ten positions looks the same.
ReportControl total(QRect at, Record& r, FieldRef field, ReportControl::Reset reset)
{
    return ReportControl::total(
        at, [&r, field] { return r.decimal(field); }, QStringLiteral("N$-15.2"), reset, 0);
}

// Table columns: a text field in the picture of its width (or the one
// given), a date, a cost.
ReportColumns::Column textColumn(const QString& title, Record& r, FieldRef field,
                                 int characters = 0)
{
    const int width = characters > 0 ? characters : r.layout().field(field).width;
    const QString picture = QStringLiteral("s%1").arg(width);
    return {title,
            width,
            {},
            [&r, field, picture](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(text(at, r, field, picture).withFont(f));
            }};
}

ReportColumns::Column dateColumn(const QString& title, Record& r, FieldRef field)
{
    return {title, 0, QStringLiteral("00/00/0000"),
            [&r, field](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(date(at, r, field).withFont(f));
            }};
}

// The widest cost the field holds (seven digits, two of them places).
const QString WidestCost = QStringLiteral("-$99,999.99");

ReportColumns::Column costColumn(const QString& title, Record& r, FieldRef field)
{
    return {title, 0, WidestCost,
            [&r, field](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                band.add(number(at, r, field, QStringLiteral("N$-10.2")).withFont(f));
            }};
}

// Column titles left to right, each at the x given.
void titles(ReportBand& band, int y, const QList<std::pair<int, QString>>& columns, int width)
{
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
    l.pageFooter.height = 300;
    l.pageFooter.add(ReportControl::line({0, 0, l.width, 0}));
    l.pageFooter.add(ReportControl::label({0, 60, 1000, 180}, datePrompt));
    l.pageFooter.add(ReportControl::dateStamp({1050, 60, 1400, 180}));
    l.pageFooter.add(ReportControl::label({2600, 60, 1000, 180}, timePrompt));
    l.pageFooter.add(ReportControl::timeStamp({3650, 60, 1400, 180}));
    l.pageFooter.add(
        ReportControl::pageCounter({l.width - 1200, 60, 1200, 180}, pagePicture, widerPagePicture));
}

void heading(ReportLayout& l, const QString& text)
{
    WmfWriter::Font big = l.font;
    big.height = ReportLayout::points(14);
    big.weight = 700;
    l.pageHeader.height = 400;
    l.pageHeader.add(ReportControl::label({0, 0, l.width, 300}, text).withFont(big));
}

// A one-column list of names between two vertical rules, with a rule under
// each row and the column title on a box.
ReportLayout ruledList(const QString& title, const QString& column, Record& r, FieldRef field,
                       const QString& picture)
{
    ReportLayout l = ReportLayout::portrait();
    heading(l, title);
    l.pageHeader.height = 660; // the first row meets the title box, as tall as the rest
    l.pageHeader.add(ReportControl::box({0, 420, 4000, 240}));
    l.pageHeader.add(ReportControl::label({100, 460, 3800, 180}, column));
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

} // namespace

namespace ListingReportDescriptions {

ListingReportDescription staff()
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("PrintStaff");
    s.caption = QStringLiteral("Report Staff");
    s.file = FileId::Staff;
    s.order = dbo_sta::KeyDepartment;
    s.progress = ListingReportDescription::Progress::TextStep;
    s.stepField = dbo_sta::Department;
    s.layout = [](ThreadDictionary& dict) {
        Record& sta = dict.buffer(FileId::Staff);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("Staff Report");
        l.footerTop = 9625;
        l.font.height = ReportLayout::points(7);
        heading(l, QStringLiteral("Staff Listing Report"));

        ReportGroup g;
        g.by = [&sta] { return sta.text(dbo_sta::Department); };
        g.header.height = 500;
        g.header.add(ReportControl::label({0, 40, 1100, 180}, QStringLiteral("Department")));
        g.header.add(text({1200, 40, 3000, 180}, sta, dbo_sta::Department, QStringLiteral("s30")));
        const ReportColumns columns(
            {{QStringLiteral("Staff ID"), 0, QStringLiteral("000"),
              [&sta](ReportBand& band, QRect at, const WmfWriter::Font& f) {
                  band.add(ReportControl::longValue(
                               at, [&sta] { return qint32(sta.number(dbo_sta::StaffID)); },
                               QStringLiteral("n03"))
                               .withFont(f));
              }},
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

        ReportBand d;
        d.height = 200;
        columns.addValues(d, 0, 180);
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

ListingReportDescription computers(const QString& heading)
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportComputers");
    s.caption = QStringLiteral("Progress...");
    s.file = FileId::Computers;
    s.cancelTip = false;
    // The staff member of each computer: the first one by KeyComputerID, so
    // that a computer two members share prints and counts once.
    s.join = ListingReportDescription::Join{FileId::Staff,
                                            dbo_sta::KeyComputerID,
                                            {{dbo_comps::ComputerID, dbo_sta::ComputerID}},
                                            true};
    s.layout = [heading](ThreadDictionary& dict) {
        Record& comps = dict.buffer(FileId::Computers);
        Record& sta = dict.buffer(FileId::Staff);
        ReportLayout l = ReportLayout::landscapePage();
        l.font.height = ReportLayout::points(7);
        WmfWriter::Font big = l.font;
        big.height = ReportLayout::points(14);
        big.weight = 700;
        l.pageHeader.height = 400;
        l.pageHeader.add(
            ReportControl::label({0, 0, 3600, 300}, QStringLiteral("Computers Listing Report:"))
                .withFont(big));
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
        g.by = [] { return QString(); };
        g.header.height = 300;
        g.header.add(ReportControl::box({0, 0, l.width, 240}));
        columns.addTitles(g.header, 40, 180);
        g.footer.height = 400;
        g.footer.add(ReportControl::line({0, 40, l.width, 0}));
        g.footer.add(ReportControl::line({0, 80, l.width, 0}));
        g.footer.add(ReportControl::label({6600, 150, 1200, 180}, QStringLiteral("Total Value:")));
        g.footer.add(
            total({7900, 150, 1300, 180}, comps, dbo_comps::Cost, ReportControl::Reset::Group)
                .aligned(ReportControl::Align::Left));
        l.groups.append(g);

        ReportBand d;
        d.height = 200;
        columns.addValues(d, 0, 180);
        l.details.append(d);
        footer(l, QStringLiteral("Report Date:"), QStringLiteral("Report Time:"),
               QStringLiteral("N3"), QStringLiteral("N_5"));
        return l;
    };
    return s;
}

ListingReportDescription devices()
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportDevices");
    s.caption = QStringLiteral("Report Devices");
    s.file = FileId::Devices;
    s.deviceTypes = true;
    s.layout = [](ThreadDictionary& dict) {
        Record& dev = dict.buffer(FileId::Devices);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("Devices Report");
        l.font.height = ReportLayout::points(7);
        heading(l, QStringLiteral("Device Listing "));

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
        g.footer.add(ReportControl::label({5400, 80, 1000, 180}, QStringLiteral("Total Value:")));
        g.footer.add(total({7000, 80, 1000, 180}, dev, dbo_dev::Cost, ReportControl::Reset::Group));
        l.groups.append(g);

        ReportBand d;
        d.height = 200;
        columns.addValues(d, 0, 180);
        l.details.append(d);

        footer(l);
        l.pageFooter.height = 520;
        for (ReportControl& c : l.pageFooter.controls)
            c.at.translate(0, 220);
        l.pageFooter.add(
            ReportControl::label({4600, 0, 1600, 180}, QStringLiteral("Grand Total Value:")));
        l.pageFooter.add(
            total({6300, 0, 1700, 180}, dev, dbo_dev::Cost, ReportControl::Reset::Never));
        return l;
    };
    return s;
}

ListingReportDescription departments()
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportDepartments");
    s.caption = QStringLiteral("Report Department");
    s.file = FileId::Department;
    s.order = dbo_dep::KeyDepartment;
    s.progress = ListingReportDescription::Progress::TextStep;
    s.stepField = dbo_dep::Department;
    // A department without sub-departments still prints, with a blank line.
    s.join = ListingReportDescription::Join{FileId::Sub_Depts,
                                            dbo_sub::KeyDepartmentID,
                                            {{dbo_dep::DepartmentID, dbo_sub::DepartmentID}},
                                            false};
    s.layout = [](ThreadDictionary& dict) {
        Record& dep = dict.buffer(FileId::Department);
        Record& sub = dict.buffer(FileId::Sub_Depts);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("Department Report");
        heading(l, QStringLiteral("Department List"));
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
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportLocations");
    s.caption = QStringLiteral("Report Location");
    s.file = FileId::Location;
    s.order = dbo_loc::KeyLocation;
    s.progress = ListingReportDescription::Progress::TextStep;
    s.stepField = dbo_loc::Location;
    s.layout = [](ThreadDictionary& dict) {
        ReportLayout l =
            ruledList(QStringLiteral("Locations"), QStringLiteral("Location"),
                      dict.buffer(FileId::Location), dbo_loc::Location, QStringLiteral("s25"));
        l.title = QStringLiteral("Location Report");
        return l;
    };
    return s;
}

ListingReportDescription buildings()
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportBuildings");
    s.caption = QStringLiteral("Report Buildings");
    s.file = FileId::Buildings;
    s.layout = [](ThreadDictionary& dict) {
        ReportLayout l =
            ruledList(QStringLiteral("Report Buildings file"), QStringLiteral("Building"),
                      dict.buffer(FileId::Buildings), dbo_bldn::Building, QStringLiteral("s35"));
        l.title = QStringLiteral("Buildings Report");
        return l;
    };
    return s;
}

ListingReportDescription controlCodes()
{
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportControlCodes");
    s.caption = QStringLiteral("Report Code");
    s.file = FileId::Code;
    s.order = dbo_cod::KeyCode_Type;
    s.progress = ListingReportDescription::Progress::TextStep;
    s.stepField = dbo_cod::Code;
    s.layout = [](ThreadDictionary& dict) {
        Record& cod = dict.buffer(FileId::Code);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("Code Report");
        heading(l, QStringLiteral("Control Codes List"));
        l.pageHeader.height = 660; // the first row meets the title box
        l.pageHeader.add(ReportControl::box({0, 420, 6000, 240}));
        l.pageHeader.add(ReportControl::line({1000, 420, 0, 240}));
        l.pageHeader.add(ReportControl::line({2000, 420, 0, 240}));
        titles(l.pageHeader, 460,
               {{100, QStringLiteral("Code")},
                {1100, QStringLiteral("Code Type")},
                {2100, QStringLiteral("Description")}},
               6000);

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
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportUsers");
    s.caption = QStringLiteral("Report SystemUSer");
    s.file = FileId::SystemUSer;
    s.order = dbo_usr::KeyUserID;
    s.progress = ListingReportDescription::Progress::NumericStep;
    s.stepField = dbo_usr::UserID;
    // A user's one row of rights; a user without one prints unchecked boxes.
    s.join = ListingReportDescription::Join{FileId::SystemLevels,
                                            dbo_usr_lvl::KeyUserID,
                                            {{dbo_usr::UserID, dbo_usr_lvl::UserID}},
                                            true};
    s.layout = [](ThreadDictionary& dict) {
        Record& usr = dict.buffer(FileId::SystemUSer);
        Record& lvl = dict.buffer(FileId::SystemLevels);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("SystemUSer Report");
        heading(l, QStringLiteral("IT Quorvin Users"));

        // The user's names, never the password, then the rights: each box
        // with its label in a column of its own, so that no label runs
        // under the next box.
        QList<ReportColumns::Column> cells = {
            textColumn(QStringLiteral("First Name"), usr, dbo_usr::FirstName, 15),
            textColumn(QStringLiteral("Last Name"), usr, dbo_usr::LastName, 15),
            textColumn(QStringLiteral("User Name"), usr, dbo_usr::UserName)};
        const std::pair<const char*, dbo_usr_lvl::Field> rights[] = {
            {"Staff", dbo_usr_lvl::Staff},
            {"Computers", dbo_usr_lvl::Computers},
            {"Servers", dbo_usr_lvl::Servers},
            {"Devices", dbo_usr_lvl::Devices}};
        for (const auto& [name, field] : rights) {
            const QString label = QString::fromLatin1(name);
            const FieldRef flag = field;
            // The mark, a blank and the label.
            const int pageWidth = l.page.width();
            cells.append({{},
                          0,
                          QStringLiteral("[X] ") + label,
                          [&lvl, flag, label, pageWidth](ReportBand& band, QRect at,
                                                         const WmfWriter::Font& f) {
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
        const ReportColumns columns(cells, l.font, pad, l.width - 2 * pad, l.page.width());

        // The ruled box of the titles ends where the first row begins, so
        // that every row is as tall as the next.
        l.pageHeader.height = 660;
        l.pageHeader.add(ReportControl::box({0, 420, l.width, 240}));
        for (qsizetype i = 0; i < 3; ++i)
            l.pageHeader.add(
                ReportControl::label({columns.x(i), 460, columns.width(i), 180}, cells[i].title)
                    .withFont(columns.font()));

        ReportBand d;
        d.height = 240;
        columns.addValues(d, 30, 180);
        QList<int> rules = {0, l.width};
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
    ListingReportDescription s;
    s.procedure = QStringLiteral("ReportPrinters");
    s.caption = QStringLiteral("Report Printers");
    s.file = FileId::Printers;
    s.order = dbo_prn::KeyPrinterID;
    s.progress = ListingReportDescription::Progress::NumericStep;
    s.stepField = dbo_prn::Printer_ID;
    s.libraryPreview = true;
    s.layout = [](ThreadDictionary& dict) {
        Record& prn = dict.buffer(FileId::Printers);
        ReportLayout l = ReportLayout::portrait();
        l.title = QStringLiteral("Printers Report");
        l.font.height = ReportLayout::points(6);
        heading(l, QStringLiteral("Report Printers file"));
        constexpr int Cell = 566;
        const QStringList first = {"Model",    "Status",   "Port Type", "IP Address",
                                   "Building", "Location", "Share",     "Host Name Server",
                                   "Tray 1",   "Tray 2",   "Tray 3",    "Bw"};
        const QStringList second = {"Color", "Ip Adrress Link", "Department", "Sub Department",
                                    "Cost"};
        l.pageHeader.height = 420 + 2 * 220 + 40;
        ReportFontMetrics metrics;
        for (int row = 0; row < 2; ++row) {
            const QStringList& names = row == 0 ? first : second;
            for (int i = 0; i < names.size(); ++i) {
                const QRect cell(i * Cell, 420 + row * 220, Cell, 220);
                l.pageHeader.add(ReportControl::box(cell));
                const QRect room = cell.adjusted(30, 30, -30, -30);
                // A title wider than its cell takes two lines of it.
                qsizetype blank = names[i].indexOf(u' ', names[i].size() / 2 - 1);
                if (blank < 0)
                    blank = names[i].lastIndexOf(u' ');
                if (metrics.width(l.font, names[i]) <= room.width() || blank < 0) {
                    l.pageHeader.add(ReportControl::label(room, names[i]));
                    continue;
                }
                const int line = (cell.height() - 20) / 2;
                l.pageHeader.add(ReportControl::label({room.x(), cell.y() + 10, room.width(), line},
                                                      names[i].left(blank)));
                l.pageHeader.add(ReportControl::label(
                    {room.x(), cell.y() + 10 + line, room.width(), line}, names[i].mid(blank + 1)));
            }
        }

        // Two rows of ruled cells per printer, the text cut to its cell.
        const QList<QList<FieldRef>> rows = {
            {dbo_prn::Model, dbo_prn::Status, dbo_prn::Port_Type, dbo_prn::IP_Address,
             dbo_prn::Building, dbo_prn::Location, dbo_prn::Share, dbo_prn::Host_Name_Server,
             dbo_prn::Tray1, dbo_prn::Tray2, dbo_prn::Tray3, dbo_prn::BW},
            {dbo_prn::Color, dbo_prn::IP_Adrress_Link, dbo_prn::Department,
             dbo_prn::Sub_Department}};
        const QString cut = QStringLiteral("s9"); // what a cell holds at this size
        ReportBand d;
        d.height = 440;
        int i = 0;
        for (int row = 0; row < rows.size(); ++row) {
            i = 0;
            for (const FieldRef field : rows[row]) {
                const QRect cell(i++ * Cell, row * 220, Cell, 220);
                d.add(ReportControl::box(cell));
                d.add(text(cell.adjusted(30, 30, -30, -30), prn, field, cut));
            }
        }
        const QRect cost(i * Cell, 220, Cell, 220);
        d.add(ReportControl::box(cost));
        d.add(
            number(cost.adjusted(30, 30, -30, -30), prn, dbo_prn::Cost, QStringLiteral("N$-10.2")));
        l.details.append(d);
        footer(l);
        return l;
    };
    return s;
}

} // namespace ListingReportDescriptions

QCoro::Task<> PrintStaff(ProgramThread& thread, ReportServices services)
{
    return runListingReport(thread, ListingReportDescriptions::staff(), std::move(services));
}

QCoro::Task<> ReportComputers(ProgramThread& thread, ReportServices services, QString heading)
{
    return runListingReport(thread, ListingReportDescriptions::computers(heading.left(35)),
                            std::move(services));
}

QCoro::Task<> ReportDevices(ProgramThread& thread, ReportServices services)
{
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
