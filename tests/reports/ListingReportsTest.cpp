#include "reports/ListingReports.h"

#include "ReportsFixture.h"
#include "platform/files/LockWait.h"
#include "platform/reporting/ProcessManager.h"
#include "platform/reporting/ProgressWindow.h"
#include "platform/reporting/ReportEngine.h"
#include "platform/reporting/ReportFontMetrics.h"
#include "reports/ListingReport.h"
#include "reports/ListingReportDescription.h"
#include "support/LiveWindow.h"
#include "support/OtherStation.h"

#include <QCoro/QCoroSignal>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using Report = std::function<QCoro::Task<>(ProgramThread&, ReportServices)>;

struct ListingReports : ReportsFixture
{
    qint64 monitors = 0, mice = 0;

    void fill(int devicesOfEachType = 3)
    {
        monitors = addCode("DVC", "CRT", "Monitors");
        mice = addCode("DVC", "MCE", "Mice");
        addCode("STS", "ACT", "Active");
        for (int i = 1; i <= devicesOfEachType; ++i)
            addDevice(monitors, "Monitors", QStringLiteral("Flat screen %1").arg(i), 15000 + i);
        for (int i = 1; i <= devicesOfEachType; ++i)
            addDevice(mice, "Mice", QStringLiteral("Optical mouse %1").arg(i), 1000 + i);

        const qint64 shared = addComputer("PC-001", "Desk PC", 80000);
        const qint64 alone = addComputer("PC-002", "Laptop", 120050);
        addComputer("SRV-01", "File server", 250000);
        addStaff(7, "Ann", "Archer", "Accounts", "Payroll", shared, "North", "Main House");
        addStaff(8, "Bob", "Baker", "Accounts", "Ledger", shared, "South", "Annex");
        addStaff(9, "Cy", "Cole", "Sales", "", alone, "East", "Main House");

        const qint64 accounts =
            add(FileId::Department, [](Record& r) { r.setText(dbo_dep::Department, "Accounts"); });
        add(FileId::Department, [](Record& r) { r.setText(dbo_dep::Department, "Sales"); });
        for (const char* sub : {"Payroll", "Ledger"})
            add(FileId::Sub_Depts, [&](Record& r) {
                r.setText(dbo_sub::Sub_Department, sub);
                EXPECT_TRUE(r.setNumber(dbo_sub::DepartmentID, accounts));
            });
        for (const char* place : {"West wing", "Basement", "Roof"})
            add(FileId::Location, [&](Record& r) { r.setText(dbo_loc::Location, place); });
        for (const char* building : {"Main House", "Annex"})
            add(FileId::Buildings, [&](Record& r) { r.setText(dbo_bldn::Building, building); });

        const qint64 admin = addUser("Ada", "Admin", "ada");
        addUser("Ned", "Norights", "ned");
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, admin));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Staff, 1));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Servers, 1));
        });
        for (const char* model : {"LaserJet 4", "DeskJet 9"})
            add(FileId::Printers, [&](Record& r) {
                r.setText(dbo_prn::Model, model);
                r.setText(dbo_prn::Status, "Active");
                r.setText(dbo_prn::IP_Address, "10.0.0.7");
                r.setText(dbo_prn::Tray1, "A4");
                r.setText(dbo_prn::Department, "Accounts");
                EXPECT_TRUE(r.setDecimal(dbo_prn::Cost, Decimal(45000, 2)));
            });
    }

    qint64 addCode(const QString& code, const QString& type, const QString& description)
    {
        return add(FileId::Code, [&](Record& r) {
            r.setText(dbo_cod::Code, code);
            r.setText(dbo_cod::CodeType, type);
            r.setText(dbo_cod::Description, description);
        });
    }
    void addDevice(qint64 type, const QString& typeName, const QString& description, int cents)
    {
        add(FileId::Devices, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, type));
            r.setText(dbo_dev::Comp_Type_Description, typeName);
            r.setText(dbo_dev::Description, description);
            r.setText(dbo_dev::Teg_Number, QStringLiteral("T-%1").arg(cents));
            r.setText(dbo_dev::Building, "Main House");
            r.setText(dbo_dev::Password, "secret-device");
            EXPECT_TRUE(r.setNumber(dbo_dev::Purchase_Date, DayDate::fromDate(QDate(2023, 6, 1))));
            EXPECT_TRUE(r.setDecimal(dbo_dev::Cost, Decimal(cents, 2)));
        });
    }
    qint64 addComputer(const QString& id, const QString& description, int cents)
    {
        return add(FileId::Computers, [&](Record& r) {
            r.setText(dbo_comps::Comp_ID, id);
            r.setText(dbo_comps::Description, description);
            r.setText(dbo_comps::Status, "Active");
            EXPECT_TRUE(
                r.setNumber(dbo_comps::Purchase_Date, DayDate::fromDate(QDate(2022, 1, 31))));
            EXPECT_TRUE(r.setDecimal(dbo_comps::Cost, Decimal(cents, 2)));
        });
    }
    void addStaff(int staffId, const QString& first, const QString& last, const QString& dep,
                  const QString& sub, qint64 computer, const QString& location,
                  const QString& building)
    {
        add(FileId::Staff, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_sta::StaffID, staffId));
            r.setText(dbo_sta::FirstName, first);
            r.setText(dbo_sta::LastName, last);
            r.setText(dbo_sta::Department, dep);
            r.setText(dbo_sta::SubDepartment, sub);
            r.setText(dbo_sta::UserName, first.toLower());
            r.setText(dbo_sta::Password, "secret-staff");
            r.setText(dbo_sta::Email, first.toLower() + "@example.org");
            r.setText(dbo_sta::Location, location);
            r.setText(dbo_sta::Building, building);
            EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, computer));
        });
    }
    qint64 addUser(const QString& first, const QString& last, const QString& user)
    {
        return add(FileId::SystemUSer, [&](Record& r) {
            r.setText(dbo_usr::FirstName, first);
            r.setText(dbo_usr::LastName, last);
            r.setText(dbo_usr::UserName, user);
            r.setText(dbo_usr::Password, "secret-user");
        });
    }

    void runReport(const Report& report)
    {
        run([this, report](ProgramThread& t) { return report(t, services()); });
    }

    static ListingReport* devicesReport()
    {
        return dynamic_cast<ListingReport*>(
            WindowDriver::procedure(WindowDriver::window("Report Devices")));
    }
    // The device report, started paused, given `row` of its type list (none
    // when negative) and its Pause pressed.
    void runDevices(int row)
    {
        start([this](ProgramThread& t) { return ReportDevices(t, services()); });
        ListingReport* report = devicesReport();
        ASSERT_NE(report, nullptr);
        QPushButton* pause = report->progressWindow()->pauseButton();
        EXPECT_EQ(pause->text(), ListingReport::StartCaption);
        if (row >= 0)
            report->deviceTypes()->setCurrentRow(row);
        WindowDriver::click(pause);
        EXPECT_EQ(pause->text(), ListingReport::PauseCaption);
        EXPECT_EQ(report->sheet()->currentIndex(), 1);
        EXPECT_TRUE(finished());
    }
};

// The device report on a thread whose Code is open already, started when
// `go` fires: a hold can then come between the open and the type list's read.
QCoro::Task<> devicesOnceToldTo(ProgramThread& t, ReportServices services, QTimer* go)
{
    FileManager& code = ThreadDictionary::of(t).file(FileId::Code);
    const Status opened = co_await code.openNowAsync();
    EXPECT_TRUE(opened);
    co_await qCoro(go, &QTimer::timeout);
    QCoro::Task<> report = ReportDevices(t, std::move(services));
    co_await std::move(report);
    code.close();
}

Report computers(const QString& heading)
{
    return [heading](ProgramThread& t, ReportServices s) {
        return ReportComputers(t, std::move(s), heading);
    };
}

} // namespace

// Every report's pages read back as text over one small folder: groups,
// totals, joins and titles in their columns (tests/reports/golden/).
TEST(ListingReports, PagesReadAsExpected)
{
    ListingReports f;
    f.fill();
    const struct
    {
        const char* golden;
        Report report;
        const char* title;
    } cases[] = {
        {"report-staff", PrintStaff, "Staff Report"},
        {"report-computers", computers("Servers"), ""},
        {"report-departments", ReportDepartments, "Department Report"},
        {"report-locations", ReportLocations, "Location Report"},
        {"report-buildings", ReportBuildings, "Buildings Report"},
        {"report-control-codes", ReportControlCodes, "Code Report"},
        {"report-users", ReportUsers, "SystemUSer Report"},
        {"report-printers", ReportPrinters, "Printers Report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        f.text.clear();
        f.runReport(c.report);
        EXPECT_EQ(f.title, QString::fromLatin1(c.title));
        EXPECT_TRUE(golden::matchesText(f.text, c.golden));
        EXPECT_FALSE(f.text.contains("secret")) << "a password was printed";
    }
}

// The device report over two pages: with no type chosen before the first
// Pause press every device prints, each type's group with its total and the
// grand total growing from page to page; with a type chosen while paused
// only that type prints, and its count is made again for the progress bar.
TEST(ListingReports, DevicesByTheTypeChosenWhilePaused)
{
    ListingReports f;
    f.fill(30);
    const struct
    {
        const char* golden;
        int row;
        bool monitors, mice;
    } cases[] = {
        {"report-devices", -1, true, true},
        {"report-devices-mice", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        f.runDevices(c.row);
        EXPECT_EQ(f.title, "Devices Report");
        EXPECT_TRUE(golden::matchesText(f.text, c.golden));
        EXPECT_EQ(f.text.contains("Flat screen 12"), c.monitors);
        EXPECT_EQ(f.text.contains("Optical mouse 12"), c.mice);
        EXPECT_FALSE(f.text.contains("secret"));
    }
    EXPECT_GE(f.pages.size(), 1);
}

// A computer that two staff members share prints once and counts once in
// the total; its place is the first member's.
TEST(ListingReports, SharedComputerCountedOnce)
{
    ListingReports f;
    f.fill(0);
    f.runReport(computers("Computers"));
    EXPECT_EQ(f.text.count("PC-001"), 1);
    EXPECT_TRUE(f.text.contains("North"));
    EXPECT_FALSE(f.text.contains("South"));
    EXPECT_TRUE(f.text.contains("$4,500.50"));
    EXPECT_TRUE(f.text.contains("Computers Listing Report:"));
}

// ThreadResponse is what the preview answered; the page files live while
// the preview is open and are removed once it has closed.
TEST(ListingReports, PreviewResultReachesThreadResponse)
{
    ListingReports f;
    f.fill(0);
    for (quint8 answer : {quint8(1), quint8(2)}) {
        f.printed = answer;
        f.runReport(ReportBuildings);
        EXPECT_EQ(f.response, answer);
        EXPECT_TRUE(f.pagesExistedDuringPreview);
        for (const QString& page : std::as_const(f.pages))
            EXPECT_FALSE(QFile::exists(page)) << qPrintable(page);
    }
}

// A run that reads no rows, or is cancelled, previews nothing and leaves
// ThreadResponse at 0; only the printers' report says "No Records".
TEST(ListingReports, EmptyOrCancelledRunsPreviewNothing)
{
    ListingReports f;
    const struct
    {
        const char* what;
        Report report;
        QStringList messages;
    } cases[] = {
        {"empty buildings", ReportBuildings, {}},
        {"empty staff", PrintStaff, {}},
        {"empty printers", ReportPrinters, {ProcessManager::NoRecordsTitle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.boxes.clear();
        f.runReport(c.report);
        EXPECT_EQ(f.response, 0);
        EXPECT_EQ(f.previews, 0);
        EXPECT_EQ(f.boxes.titles(), c.messages);
    }

    // Esc while the device report waits for its first Pause press.
    f.fill(3);
    f.start([&f](ProgramThread& t) { return ReportDevices(t, f.services()); });
    QWidget* window = WindowDriver::window("Report Devices");
    ASSERT_NE(window, nullptr);
    WindowDriver::key(ListingReports::devicesReport()->deviceTypes(), Qt::Key_Escape);
    EXPECT_TRUE(f.finished());
    EXPECT_EQ(f.response, 0);
    EXPECT_EQ(f.previews, 0);
}

// Another station's commit holds Code as the device report reads its type
// list. A hold shorter than the wait fills it once it ends, other windows
// painting meanwhile, without a message; one past the wait is said once and
// the list stays empty (every device is listed).
TEST(ListingReports, TheTypeListHeldUpByAnotherStationsCommitFillsOnceItLetsGo)
{
    ListingReports f;
    f.fill(3);
    const QString code = f.file(FileId::Code).file().path();
    for (const bool pastTheWait : {false, true}) {
        SCOPED_TRACE(pastTheWait ? "past the wait" : "within the wait");
        f.boxes.clear();
        QTimer go;
        go.setSingleShot(true);
        f.start([&f, &go](ProgramThread& t) { return devicesOnceToldTo(t, f.services(), &go); });
        OtherStation other(code);
        ASSERT_TRUE(other.holds());
        LiveWindow live;
        go.start(0);
        ASSERT_NE(WindowDriver::window("Report Devices"), nullptr);
        ListingReport* report = ListingReports::devicesReport();
        ASSERT_NE(report, nullptr);
        if (pastTheWait) {
            ASSERT_TRUE(WindowDriver::waitFor([&] { return !f.boxes.titles().isEmpty(); },
                                              4 * LockWait::TransactionMs));
            WindowDriver::settle();
            EXPECT_EQ(f.boxes.titles(), QStringList{"Record Retrieval Error"});
            EXPECT_EQ(report->deviceTypes()->count(), 0);
            other.letGo();
        } else {
            EXPECT_TRUE(WindowDriver::waitFor([&] { return live.paints > 5; }));
            EXPECT_TRUE(f.boxes.titles().isEmpty()) << f.boxes.titles().join(", ").toStdString();
            other.letGo();
            EXPECT_TRUE(WindowDriver::waitFor([&] { return report->deviceTypes()->count() == 2; }));
            EXPECT_TRUE(f.boxes.titles().isEmpty()) << f.boxes.titles().join(", ").toStdString();
        }
        WindowDriver::key(report->deviceTypes(), Qt::Key_Escape);
        EXPECT_TRUE(f.finished());
        EXPECT_EQ(f.previews, 0);
    }
}

// The progress bar moves through the run whatever the source: a record
// count over a joined view, and steps over a numeric or a text key field
// between their lowest and highest values.
TEST(ListingReports, ProgressMovesForEverySource)
{
    ListingReports f;
    f.fill(0);
    // Enough rows for a slice between the first row and the last.
    for (const char* name : {"Tom", "Una", "Vic", "Wes"}) {
        f.addUser(name, "Extra", QString::fromLatin1(name).toLower());
        f.add(FileId::Location, [&](Record& r) { r.setText(dbo_loc::Location, name); });
    }
    const struct
    {
        const char* caption;
        Report report;
    } cases[] = {
        {"Progress...", computers("Computers")},
        {"Report SystemUSer", ReportUsers},
        {"Report Location", ReportLocations},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QList<int> seen;
        f.start([&](ProgramThread& t) { return c.report(t, f.services()); });
        QWidget* window = WindowDriver::window(c.caption);
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        QObject::connect(bar, &QProgressBar::valueChanged, [&seen](int v) { seen << v; });
        EXPECT_TRUE(f.finished());
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; }))
            << "seen: "
            << QStringList([&] {
                   QStringList s;
                   for (int v : seen)
                       s << QString::number(v);
                   return s;
               }())
                   .join(' ')
                   .toStdString();
        EXPECT_EQ(seen.last(), 100);
    }
}

// Paused and restarted, the device report goes on where it stopped: every
// device prints once, and the button reads Restart while it is paused.
TEST(ListingReports, DevicesPausedAndRestartedReadEachRowOnce)
{
    ListingReports f;
    f.fill(40);
    f.start([&f](ProgramThread& t) { return ReportDevices(t, f.services()); });
    ListingReport* report = ListingReports::devicesReport();
    ASSERT_NE(report, nullptr);
    QPushButton* pause = report->progressWindow()->pauseButton();
    WindowDriver::click(pause);
    report->process()->processSlice(); // a first slice before the next press
    ASSERT_GT(report->process()->rowsRead(), 0);
    WindowDriver::click(pause);
    EXPECT_EQ(pause->text(), ListingReport::RestartCaption);
    const qint64 read = report->process()->rowsRead();
    WindowDriver::idle(300);
    EXPECT_EQ(report->process()->rowsRead(), read);
    WindowDriver::click(pause);
    EXPECT_EQ(pause->text(), ListingReport::PauseCaption);
    ASSERT_TRUE(f.finished());
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(f.text.count(QStringLiteral("Flat screen %1 ").arg(i)), 1) << i;
        EXPECT_EQ(f.text.count(QStringLiteral("Optical mouse %1 ").arg(i)), 1) << i;
    }
}

// A register large enough for a thousand pages and a total above
// $99,999,999.99: the page numbers and totals print as numbers, never as
// '#', with the word "Page" kept. Each row gets a page of its own.
TEST(ListingReports, LargeRegistersKeepPageNumbersAndTotals)
{
    ListingReports f;
    const struct
    {
        const char* report;
        ListingReportDescription description;
        FileId file;
        FieldRef cost;
        const char* pageNumber; // before the number of the last page
        const char* total;
    } cases[] = {
        {"devices", ListingReportDescriptions::devices(), FileId::Devices, dbo_dev::Cost, "Page ",
         "Grand Total Value: $100,099,989.99"},
        {"computers", ListingReportDescriptions::computers("Computers"), FileId::Computers,
         dbo_comps::Cost, " ", "Total Value: $100,099,989.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ReportLayout layout = c.description.layout(f.dict());
        int body = 0;
        for (const ReportBand& d : layout.details)
            body = std::max(body, d.height);
        layout.footerTop = layout.headerTop + layout.pageHeader.height + body;
        Record& row = f.dict().buffer(c.file);
        ASSERT_TRUE(row.setDecimal(c.cost, Decimal(9999999, 2)));
        ReportEngine engine(layout, f.clock);
        for (int i = 0; i < 1001; ++i)
            engine.takeRecord();
        ASSERT_TRUE(engine.close());
        ASSERT_GE(engine.pages().size(), 1001);
        QStringList last;
        for (const QString& line : golden::pagesText({engine.pages().last()}).split(u'\n'))
            last << line.simplified();
        const QString text = last.join(u'\n');
        EXPECT_FALSE(text.contains(u'#')) << qPrintable(text);
        const QString number =
            QString::fromLatin1(c.pageNumber) + QString::number(engine.pages().size()) + u'\n';
        EXPECT_TRUE(text.contains(number)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.total))) << qPrintable(text);
    }
}

namespace {

// The font a control prints in.
WmfWriter::Font fontOf(const ReportLayout& l, const ReportBand& band, const ReportControl& c)
{
    return c.font ? *c.font : band.font ? *band.font : l.font;
}

// The text a control shows at its widest: as many capitals as a text
// picture holds, the widest date, the widest cost; nothing for the rest
// (totals and the footer's stamps have room to spare).
QString widest(const ReportControl& c)
{
    if (c.kind == ReportControl::Kind::Text || c.kind == ReportControl::Kind::CheckBox)
        return c.kind == ReportControl::Kind::Text ? c.text : QStringLiteral("[X]");
    if (c.kind != ReportControl::Kind::Value)
        return {};
    if (c.picture == "D02")
        return QStringLiteral("12/31/2022");
    if (c.picture == "N$-10.2")
        return QStringLiteral("-$99,999.99"); // the widest cost a field holds
    static const QRegularExpression text(QStringLiteral("^s(\\d+)$"));
    const QRegularExpressionMatch m = text.match(c.picture);
    return m.hasMatch() ? QString(m.captured(1).toInt(), u'P') : QString();
}

} // namespace

// Every report's columns hold the widest value their pictures show, in the
// font they print in, lie on the page, and leave the next column's place
// alone; labels and check boxes included.
TEST(ListingReports, EveryColumnHoldsItsPictureOnThePage)
{
    ListingReports f;
    const struct
    {
        const char* report;
        ListingReportDescription description;
    } cases[] = {
        {"staff", ListingReportDescriptions::staff()},
        {"computers", ListingReportDescriptions::computers("Computers")},
        {"devices", ListingReportDescriptions::devices()},
        {"departments", ListingReportDescriptions::departments()},
        {"locations", ListingReportDescriptions::locations()},
        {"buildings", ListingReportDescriptions::buildings()},
        {"control codes", ListingReportDescriptions::controlCodes()},
        {"users", ListingReportDescriptions::users()},
        {"printers", ListingReportDescriptions::printers()},
    };
    ReportFontMetrics metrics;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const ReportLayout l = c.description.layout(f.dict());
        // Ruled rows begin where the title box ends, so that the first row
        // is as tall as the others.
        int boxBottom = 0;
        for (const ReportControl& control : l.pageHeader.controls)
            if (control.kind == ReportControl::Kind::Box)
                boxBottom = std::max(boxBottom, control.at.y() + control.at.height());
        const bool ruledRows =
            std::any_of(l.details.first().controls.begin(), l.details.first().controls.end(),
                        [&](const ReportControl& rule) {
                            return rule.kind == ReportControl::Kind::Line &&
                                   rule.at.height() == 0 && rule.at.y() == l.details.first().height;
                        });
        if (ruledRows && boxBottom > 0) {
            EXPECT_EQ(l.pageHeader.height, boxBottom);
        }
        QList<const ReportBand*> bands = {&l.pageHeader, &l.pageFooter};
        for (const ReportGroup& g : l.groups)
            bands << &g.header << &g.footer;
        for (const ReportBand& d : l.details)
            bands << &d;
        for (const ReportBand* band : bands) {
            QList<std::pair<QRect, QString>> placed;
            for (const ReportControl& control : band->controls) {
                const QString text = widest(control);
                if (text.isEmpty())
                    continue;
                const QRect at = control.at;
                const double needed = metrics.width(fontOf(l, *band, control), text);
                EXPECT_GE(at.width(), needed) << qPrintable(text);
                EXPECT_GE(at.left(), 0) << qPrintable(text);
                EXPECT_LE(at.left() + at.width(), l.width) << qPrintable(text);
                for (const auto& [other, otherText] : std::as_const(placed))
                    EXPECT_FALSE(at.intersects(other))
                        << qPrintable(text) << " runs into " << qPrintable(otherText);
                placed.append({at, text});
            }
        }
    }
}

// A row of values that fill their fields reads back whole on each column's
// own place in the text copy: each field is one run of its own letter, cut
// at most, never run into by the next column's text.
TEST(ListingReports, FullFieldsKeepToTheirColumnsInTheText)
{
    ListingReports f;
    const FieldRef staffFields[] = {dbo_sta::FirstName, dbo_sta::LastName,      dbo_sta::UserName,
                                    dbo_sta::Email,     dbo_sta::SubDepartment, dbo_sta::Location,
                                    dbo_sta::Building};
    const FieldRef deviceFields[] = {dbo_dev::Description, dbo_dev::Teg_Number, dbo_dev::Type,
                                     dbo_dev::Model,       dbo_dev::Building,   dbo_dev::Location,
                                     dbo_dev::Department};
    const FieldRef computerFields[] = {dbo_comps::Comp_ID,     dbo_comps::Teg_Number,
                                       dbo_comps::Description, dbo_comps::Status,
                                       dbo_comps::Model,       dbo_comps::Computer_Name};
    auto fillAll = [](Record& r, const auto& fields) {
        char letter = 'A';
        for (const FieldRef field : fields)
            r.setText(field, QString(r.layout().field(field).width, QChar(letter++)));
    };
    f.add(FileId::Staff, [&](Record& r) {
        fillAll(r, staffFields);
        r.setText(dbo_sta::Department, "Accounts");
        EXPECT_TRUE(r.setNumber(dbo_sta::StaffID, 7));
    });
    f.add(FileId::Devices, [&](Record& r) {
        fillAll(r, deviceFields);
        EXPECT_TRUE(r.setNumber(dbo_dev::Purchase_Date, DayDate::fromDate(QDate(2022, 12, 31))));
        EXPECT_TRUE(r.setDecimal(dbo_dev::Cost, Decimal(9999999, 2)));
    });
    f.add(FileId::Computers, [&](Record& r) {
        fillAll(r, computerFields);
        EXPECT_TRUE(r.setNumber(dbo_comps::Purchase_Date, DayDate::fromDate(QDate(2022, 12, 31))));
        EXPECT_TRUE(r.setDecimal(dbo_comps::Cost, Decimal(9999999, 2)));
    });
    const struct
    {
        const char* report;
        Report run;
        const char* firstValue; // the row's first column
        int columns;
    } cases[] = {
        {"staff", PrintStaff, "007", 8},
        {"devices", ReportDevices, "AAAA", 9},
        {"computers", computers("Computers"), "AAAA", 8},
    };
    static const QRegularExpression run(QStringLiteral("^(.)\\1*$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        if (QByteArray(c.report) == "devices")
            f.runDevices(-1);
        else
            f.runReport(c.run);
        QString row;
        for (const QString& line : f.text.split(u'\n'))
            if (line.trimmed().startsWith(QString::fromLatin1(c.firstValue)))
                row = line;
        ASSERT_FALSE(row.isEmpty()) << qPrintable(f.text);
        const QStringList values = row.split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(values.size(), c.columns) << qPrintable(row);
        for (const QString& v : values)
            EXPECT_TRUE(run.match(v).hasMatch() || v == "007" || v == "12/31/2022" ||
                        v == "$99,999.99")
                << qPrintable(v) << " in " << qPrintable(row);
    }
}

// A value with characters the Western code page lacks reads back from the
// report's pages as it was typed, never as '?'.
TEST(ListingReports, ValuesKeepCharactersBeyondTheWesternCodePage)
{
    ListingReports f;
    f.addStaff(7, QStringLiteral("\u0416anna"), "Archer", "Accounts", "", 0, "North", "Main");
    f.add(FileId::Staff, [](Record& r) {
        r.setText(dbo_sta::Department, "Accounts");
        r.setText(dbo_sta::Email, QStringLiteral("\u03a9-omega@example.org"));
    });
    f.runReport(PrintStaff);
    EXPECT_TRUE(f.text.contains(QStringLiteral("\u03a9-omega@example.org"))) << qPrintable(f.text);
    EXPECT_TRUE(f.text.contains(QStringLiteral("\u0416anna")));
    EXPECT_FALSE(f.text.contains(u'?'));
}
