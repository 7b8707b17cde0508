#include "reports/ListingReports.h"

#include "data/ThreadDictionary.h"
#include "reports/ListingReport.h"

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

ReportControl total(QRect at, Record& r, FieldRef field, ReportControl::Reset reset)
{
    return ReportControl::total(
        at, [&r, field] { return r.decimal(field); }, QStringLiteral("N$-10.2"), reset, 0);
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
            const QString& pagePicture = QStringLiteral("pPage <<#p"))
{
    l.pageFooter.height = 300;
    l.pageFooter.add(ReportControl::line({0, 0, l.width, 0}));
    l.pageFooter.add(ReportControl::label({0, 60, 1000, 180}, datePrompt));
    l.pageFooter.add(ReportControl::dateStamp({1050, 60, 1400, 180}));
    l.pageFooter.add(ReportControl::label({2600, 60, 1000, 180}, timePrompt));
    l.pageFooter.add(ReportControl::timeStamp({3650, 60, 1400, 180}));
    l.pageFooter.add(ReportControl::pageCounter({l.width - 1200, 60, 1200, 180}, pagePicture));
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
    l.pageHeader.height = 700;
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
        titles(g.header, 300,
               {{0, QStringLiteral("Staff ID")},
                {550, QStringLiteral("First Name")},
                {1550, QStringLiteral("Last Name")},
                {2550, QStringLiteral("User Name")},
                {3450, QStringLiteral("email")},
                {5150, QStringLiteral("Sub Department")},
                {6250, QStringLiteral("Location")},
                {7100, QStringLiteral("Building")}},
               l.width);
        g.footer.height = 120;
        g.footer.add(ReportControl::line({0, 60, l.width, 0}));
        l.groups.append(g);

        ReportBand d;
        d.height = 200;
        d.add(ReportControl::longValue(
            {0, 0, 500, 180}, [&sta] { return qint32(sta.number(dbo_sta::StaffID)); },
            QStringLiteral("n03")));
        d.add(text({550, 0, 980, 180}, sta, dbo_sta::FirstName));
        d.add(text({1550, 0, 980, 180}, sta, dbo_sta::LastName));
        d.add(text({2550, 0, 880, 180}, sta, dbo_sta::UserName));
        d.add(text({3450, 0, 1680, 180}, sta, dbo_sta::Email, QStringLiteral("s50")));
        d.add(text({5150, 0, 1080, 180}, sta, dbo_sta::SubDepartment, QStringLiteral("s30")));
        d.add(text({6250, 0, 830, 180}, sta, dbo_sta::Location));
        d.add(text({7100, 0, 900, 180}, sta, dbo_sta::Building));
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
                             {3700, 0, 4500, 300}, [heading] { return heading; }, "s35")
                             .withFont(big));

        const QList<std::pair<int, QString>> columns = {
            {0, QStringLiteral("CompID")},           {950, QStringLiteral("Tag No#")},
            {1900, QStringLiteral("Description")},   {2950, QStringLiteral("Status")},
            {3850, QStringLiteral("Model")},         {4750, QStringLiteral("Computer Name")},
            {5700, QStringLiteral("Location")},      {6600, QStringLiteral("Building")},
            {7500, QStringLiteral("Purchase Date")}, {8350, QStringLiteral("Cost")}};
        ReportGroup g; // the whole report
        g.by = [] { return QString(); };
        g.header.height = 300;
        g.header.add(ReportControl::box({0, 0, l.width, 240}));
        titles(g.header, 40, columns, l.width);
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
        d.add(text({0, 0, 930, 180}, comps, dbo_comps::Comp_ID));
        d.add(text({950, 0, 930, 180}, comps, dbo_comps::Teg_Number));
        d.add(text({1900, 0, 1030, 180}, comps, dbo_comps::Description));
        d.add(text({2950, 0, 880, 180}, comps, dbo_comps::Status));
        d.add(text({3850, 0, 880, 180}, comps, dbo_comps::Model));
        d.add(text({4750, 0, 930, 180}, comps, dbo_comps::Computer_Name));
        d.add(text({5700, 0, 880, 180}, sta, dbo_sta::Location));
        d.add(text({6600, 0, 880, 180}, sta, dbo_sta::Building));
        d.add(date({7500, 0, 830, 180}, comps, dbo_comps::Purchase_Date));
        d.add(number({8350, 0, 879, 180}, comps, dbo_comps::Cost, QStringLiteral("N$-10.2")));
        l.details.append(d);
        footer(l, QStringLiteral("Report Date:"), QStringLiteral("Report Time:"),
               QStringLiteral("N3"));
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
        titles(g.header, 320,
               {{0, QStringLiteral("Description")},
                {1300, QStringLiteral("Tag Number")},
                {2150, QStringLiteral("Type")},
                {2900, QStringLiteral("Model")},
                {3700, QStringLiteral("Building")},
                {4550, QStringLiteral("Location")},
                {5400, QStringLiteral("Department")},
                {6250, QStringLiteral("Purchase Date")},
                {7100, QStringLiteral("Cost")}},
               l.width);
        g.footer.height = 300;
        g.footer.add(ReportControl::line({5400, 20, 2600, 0}));
        g.footer.add(ReportControl::label({5400, 80, 1000, 180}, QStringLiteral("Total Value:")));
        g.footer.add(total({7000, 80, 1000, 180}, dev, dbo_dev::Cost, ReportControl::Reset::Group));
        l.groups.append(g);

        ReportBand d;
        d.height = 200;
        d.add(text({0, 0, 1280, 180}, dev, dbo_dev::Description, QStringLiteral("s35")));
        d.add(text({1300, 0, 830, 180}, dev, dbo_dev::Teg_Number));
        d.add(text({2150, 0, 730, 180}, dev, dbo_dev::Type));
        d.add(text({2900, 0, 780, 180}, dev, dbo_dev::Model, QStringLiteral("s30")));
        d.add(text({3700, 0, 830, 180}, dev, dbo_dev::Building, QStringLiteral("s35")));
        d.add(text({4550, 0, 830, 180}, dev, dbo_dev::Location, QStringLiteral("s30")));
        d.add(text({5400, 0, 830, 180}, dev, dbo_dev::Department, QStringLiteral("s35")));
        d.add(date({6250, 0, 830, 180}, dev, dbo_dev::Purchase_Date));
        d.add(number({7100, 0, 900, 180}, dev, dbo_dev::Cost, QStringLiteral("N$-10.2")));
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
        l.pageHeader.height = 700;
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
        l.pageHeader.height = 700;
        l.pageHeader.add(ReportControl::box({0, 420, 8000, 240}));
        titles(l.pageHeader, 460,
               {{100, QStringLiteral("First Name")},
                {1700, QStringLiteral("Last Name")},
                {3300, QStringLiteral("User Name")}},
               5000);

        // The user's names, never the password, then the rights.
        ReportBand d;
        d.height = 240;
        d.add(text({100, 30, 1550, 180}, usr, dbo_usr::FirstName, QStringLiteral("s15")));
        d.add(text({1700, 30, 1550, 180}, usr, dbo_usr::LastName, QStringLiteral("s15")));
        d.add(text({3300, 30, 1650, 180}, usr, dbo_usr::UserName));
        const std::pair<const char*, dbo_usr_lvl::Field> rights[] = {
            {"Staff", dbo_usr_lvl::Staff},
            {"Computers", dbo_usr_lvl::Computers},
            {"Servers", dbo_usr_lvl::Servers},
            {"Devices", dbo_usr_lvl::Devices}};
        int x = 5050;
        for (const auto& [label, field] : rights) {
            const FieldRef flag = field;
            d.add(ReportControl::checkBox({x, 30, 700, 150}, QString::fromLatin1(label),
                                          [&lvl, flag] { return qint32(lvl.number(flag)); }));
            x += 740;
        }
        for (int rule : {0, 1650, 3250, 5000, 8000})
            d.add(ReportControl::line({rule, 0, 0, 240}));
        d.add(ReportControl::line({0, 240, 8000, 0}));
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
        for (int row = 0; row < 2; ++row) {
            const QStringList& names = row == 0 ? first : second;
            for (int i = 0; i < names.size(); ++i) {
                const QRect cell(i * Cell, 420 + row * 220, Cell, 220);
                l.pageHeader.add(ReportControl::box(cell));
                l.pageHeader.add(ReportControl::label(cell.adjusted(30, 30, -30, -30), names[i]));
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
