#include "ShellFixture.h"
#include "data/Globals.h"
#include "platform/storage/DataFile.h"
#include "registers/equipment/AssetTotals.h"
#include "registers/organisation/StaffBrowse.h"
#include "reports/ListingReports.h"
#include "reports/MetafileToText.h"
#include "support/OtherStation.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <optional>

// Another station's long write transaction keeps a file locked for seconds
// (a commit of many rows). The station that starts, prints or opens a window
// meanwhile waits for it, on a timer, and then goes on as if nothing had
// been in the way: no message, no end of the program.
namespace {

// Longer than any wait short of the lock-recover wait, shorter than that one.
constexpr int HoldMs = 5000;

// Another station (support/OtherStation's program) that holds each of
// `files` (data files of this folder) in a write transaction with the file's
// lock, from its constructor until HoldMs have passed; the destructor waits
// for it to let go and end.
class StationHoldingFiles
{
public:
    explicit StationHoldingFiles(const std::vector<FileId>& files)
        : m_args{OtherStation::program(), "--for", QByteArray::number(HoldMs)}
    {
        for (FileId id : files)
            m_args.push_back(QFile::encodeName(DataFile(layoutOf(id)).path()));
        // Made before the fork: the child only starts the program.
        for (QByteArray& arg : m_args)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        m_process.emplace([this](OtherProcess& station) -> int { station.exec(m_argv.data()); });
        EXPECT_TRUE(m_process->isReady()) << "the other station could not lock its files";
    }
    ~StationHoldingFiles() { m_process->wait(); }

private:
    std::vector<QByteArray> m_args;
    std::vector<char*> m_argv;
    std::optional<OtherProcess> m_process;
};

struct HeldFiles : ::testing::Test, ShellFixture
{
    Globals globals;

    ~HeldFiles() override
    {
        WindowDriver::waitFor([] { return ProgramThread::running() <= 1; }, 5000);
    }

    qint64 add(FileId id, const std::function<void(Record&)>& fill)
    {
        FileManager& file = dictionary().file(id);
        EXPECT_TRUE(file.openNow());
        EXPECT_TRUE(file.primeRecord());
        fill(file.buffer());
        EXPECT_TRUE(file.insert());
        const qint64 row = file.buffer().number(file.layout().fieldAt(0));
        file.close();
        return row;
    }
    static Decimal money(const char* text) { return *Decimal::parse(QString::fromLatin1(text), 2); }

    void expectNothingShown()
    {
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.titles().join(", ").toStdString();
        EXPECT_EQ(endedWith, -1);
    }
};

// The start-up recount, with every file it reads and writes held.
TEST_F(HeldFiles, TheStartUpRecountWaitsForThemAndCounts)
{
    add(FileId::Code, [](Record& r) { r.setText(dbo_cod::Code, "PC"); }); // class 1
    const qint64 monitors = add(FileId::Code, [](Record& r) {
        r.setText(dbo_cod::Code, "DVC");
        r.setText(dbo_cod::CodeType, "CRT");
    });
    add(FileId::Code, [](Record& r) {
        r.setText(dbo_cod::Code, "PRN");
        r.setText(dbo_cod::CodeType, "PRN");
    });
    add(FileId::Computers, [](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, 1));
        EXPECT_TRUE(r.setDecimal(dbo_comps::Cost, money("100.25")));
    });
    add(FileId::Devices, [&](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_dev::CodeID, monitors));
        EXPECT_TRUE(r.setDecimal(dbo_dev::Cost, money("20.50")));
    });
    add(FileId::Printers,
        [](Record& r) { EXPECT_TRUE(r.setDecimal(dbo_prn::Cost, money("7.00"))); });

    std::optional<Status> recounted;
    {
        StationHoldingFiles other(
            {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers});
        ProgramThread::start(boxes, ThreadDictionary::make,
                             [&recounted](ProgramThread& t) -> QCoro::Task<> {
                                 recounted = co_await RecalculateCodeTotals(t);
                             });
        EXPECT_TRUE(WindowDriver::waitFor([&] { return recounted.has_value(); }, 4 * HoldMs));
    }
    ASSERT_TRUE(recounted.has_value());
    EXPECT_TRUE(*recounted) << recounted->errorText().toStdString();
    expectNothingShown();

    FileManager& code = dictionary().file(FileId::Code);
    ASSERT_TRUE(code.openNow());
    Record row(code.layout());
    QStringList totals;
    ASSERT_TRUE(code.select(ViewQuery(), row, [&] {
        totals << row.decimal(dbo_cod::TotalAmount).toString();
        return true;
    }));
    code.close();
    EXPECT_EQ(totals, (QStringList{"100.25", "20.50", "7.00"}));
}

// The frame's sum waits for another station's hold as every read does; a
// hold that outlasts the wait leaves the last sum, not 0, without a message
// (it runs after every event), and the next sum reads the file again.
TEST_F(HeldFiles, ASumHeldUpPastItsWaitKeepsTheLastTotal)
{
    add(FileId::Code,
        [](Record& r) { EXPECT_TRUE(r.setDecimal(dbo_cod::TotalAmount, money("12.34"))); });
    ASSERT_TRUE(dictionary().file(FileId::Code).openNow());
    globals.Assets = money("99.00");
    {
        StationHoldingFiles other({FileId::Code});
        bool summed = false;
        SumAssets(thread, globals).then([&summed] { summed = true; });
        // The hold is longer than the wait.
        EXPECT_TRUE(WindowDriver::waitFor([&] { return summed; }, HoldMs));
        EXPECT_EQ(globals.Assets.toString(), "99.00");
    }
    QCoro::waitFor(SumAssets(thread, globals));
    EXPECT_EQ(globals.Assets.toString(), "12.34");
    dictionary().file(FileId::Code).close();
    expectNothingShown();
}

// A report over computers joined to their staff, with the joined file held:
// the report reads it only in its slices.
TEST_F(HeldFiles, AReportWaitsForThemAndPrintsItsRows)
{
    const qint64 pc = add(FileId::Computers, [](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, 1));
        r.setText(dbo_comps::Comp_ID, "PC-HELD");
    });
    add(FileId::Staff, [&](Record& r) {
        r.setText(dbo_sta::FirstName, "Ann");
        EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, pc));
    });

    FakeClock fixed;
    std::optional<QString> printed;
    ReportServices services;
    services.clock = &fixed;
    services.preview = [&printed](ProgramThread&,
                                  const ReportPages& report) -> QCoro::Task<quint8> {
        QString text;
        for (const QString& page : report.pages) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            EXPECT_TRUE(MetafileToText(out, MetafileTextColumns, page));
            text += QString::fromUtf8(out.data());
        }
        printed = text;
        co_return quint8(2);
    };
    {
        StationHoldingFiles other({FileId::Staff});
        ProgramThread::start(boxes, ThreadDictionary::make, [services](ProgramThread& t) {
            return ReportComputers(t, services, QStringLiteral("Computers"));
        });
        EXPECT_TRUE(WindowDriver::waitFor([&] { return printed.has_value(); }, 4 * HoldMs));
    }
    ASSERT_TRUE(printed.has_value());
    EXPECT_TRUE(printed->contains("PC-HELD")) << printed->toStdString();
    expectNothingShown();
}

// A staff form reads the sub-departments, a file no window of its thread
// has opened yet, while that file is held.
TEST_F(HeldFiles, AWindowOpeningAFileForTheFirstTimeWaitsForIt)
{
    const qint64 accounts =
        add(FileId::Department, [](Record& r) { r.setText(dbo_dep::Department, "Accounts"); });
    add(FileId::Sub_Depts, [&](Record& r) {
        r.setText(dbo_sub::Sub_Department, "Payroll");
        EXPECT_TRUE(r.setNumber(dbo_sub::DepartmentID, accounts));
    });
    add(FileId::Staff, [&](Record& r) {
        r.setText(dbo_sta::FirstName, "Ann");
        r.setText(dbo_sta::Department, "Accounts");
        EXPECT_TRUE(r.setNumber(dbo_sta::DepartmentID, accounts));
    });
    globals.UserID = 1;
    add(FileId::SystemLevels, [](Record& r) {
        EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, 1));
        EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Staff, 1));
    });

    StaffCalls calls;
    ProgramThread::start(boxes, ThreadDictionary::make,
                         [this, calls](ProgramThread& t) { return Staff(t, globals, calls); });
    QWidget* browse = WindowDriver::window("Staff Information");
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return WindowDriver::currentRow(browse) == 0; }));
    {
        StationHoldingFiles other({FileId::Sub_Depts});
        WindowDriver::click(WindowDriver::button(browse, "Change"));
        // The form: the window of that title without a list.
        QWidget* form = nullptr;
        WindowDriver::waitFor(
            [&] {
                for (QWidget* w : WindowDriver::windows("Staff Information"))
                    if (!w->findChild<QTableView*>())
                        form = w;
                return form != nullptr;
            },
            4 * HoldMs);
        ASSERT_NE(form, nullptr);
        auto* subs = WindowDriver::control<QComboBox>(form, dbo_sta::SubDepartment);
        ASSERT_NE(subs, nullptr);
        EXPECT_EQ(subs->findText("Payroll"), 0);
        expectNothingShown();
        WindowDriver::click(WindowDriver::button(form, "Cancel"));
    }
    ASSERT_TRUE(WindowDriver::waitFor(
        [] { return WindowDriver::windows("Staff Information").size() == 1; }));
    WindowDriver::click(WindowDriver::button(browse, "Close"));
    EXPECT_TRUE(WindowDriver::gone("Staff Information"));
}

} // namespace
