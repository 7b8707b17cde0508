#include "registers/equipment/AssetTotals.h"

#include "TestFolder.h"
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Decimal money(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text), 2);
}

// A fresh Data folder with registers filled row by row through a thread's
// file managers, as the browses would fill them.
class AssetTotalsTest : public ::testing::Test
{
protected:
    AssetTotalsTest() : thread(boxes, ThreadDictionary::make), dict(ThreadDictionary::of(thread))
    {
        for (FileId id :
             {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers, FileId::Toners})
            EXPECT_TRUE(dict.file(id).openNow());
    }
    ~AssetTotalsTest() override
    {
        for (FileId id :
             {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers, FileId::Toners})
            dict.file(id).close();
    }

    // Adds a Code row; ids are numbered 1, 2, 3 ... in the order of the calls.
    qint64 addCode(const char* code, const char* type, const char* stale = "0")
    {
        FileManager& f = dict.file(FileId::Code);
        EXPECT_TRUE(f.primeRecord());
        f.buffer().setText(dbo_cod::Code, QString::fromLatin1(code));
        f.buffer().setText(dbo_cod::CodeType, QString::fromLatin1(type));
        EXPECT_TRUE(f.buffer().setDecimal(dbo_cod::TotalAmount, money(stale)));
        EXPECT_TRUE(f.insert());
        return f.buffer().number(dbo_cod::CodeID);
    }
    void add(FileId id, std::optional<FieldRef> classField, qint64 classId, FieldRef costField,
             const char* cost, const char* typeLetters = "")
    {
        FileManager& f = dict.file(id);
        EXPECT_TRUE(f.primeRecord());
        if (classField) {
            EXPECT_TRUE(f.buffer().setNumber(*classField, classId));
        }
        if (id == FileId::Devices)
            f.buffer().setText(dbo_dev::CodeType, QString::fromLatin1(typeLetters));
        EXPECT_TRUE(f.buffer().setDecimal(costField, money(cost)));
        EXPECT_TRUE(f.insert());
    }
    void computer(qint64 type, const char* cost)
    {
        add(FileId::Computers, dbo_comps::CodeID, type, dbo_comps::Cost, cost);
    }
    void device(qint64 codeId, const char* cost, const char* letters = "")
    {
        add(FileId::Devices, dbo_dev::CodeID, codeId, dbo_dev::Cost, cost, letters);
    }
    void printer(const char* cost) { add(FileId::Printers, std::nullopt, 0, dbo_prn::Cost, cost); }
    void toner(const char* cost) { add(FileId::Toners, std::nullopt, 0, dbo_ton::Cost, cost); }

    // Every Code row's total, in file order, as text.
    QStringList totals()
    {
        QStringList out;
        Record row(layoutOf(FileId::Code));
        EXPECT_TRUE(dict.file(FileId::Code).select(ViewQuery(), row, [&] {
            out << row.decimal(dbo_cod::TotalAmount).toString();
            return true;
        }));
        return out;
    }
    // Runs the recount on `on` and waits for it, the event loop turning.
    static Status recount(ProgramThread& on)
    {
        std::optional<Status> result;
        RecalculateCodeTotals(on).then([&](Status s) { result = s; });
        QElapsedTimer waited;
        waited.start();
        while (!result && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return result.value_or(Status(ErrorCode::FileIsLocked));
    }
    Status recount() { return recount(thread); }
    QString assets()
    {
        QCoro::waitFor(SumAssets(thread, globals));
        return globals.Assets.toString();
    }

    TestFolder folder;
    ScriptedMessageBoxes boxes;
    ProgramThread thread;
    ThreadDictionary& dict;
    Globals globals;
};

} // namespace

TEST_F(AssetTotalsTest, EmptyRegistersZeroEveryStaleTotal)
{
    addCode("CMP", "PC", "12.00");
    addCode("CMP", "SRV", "7.50");
    addCode("PRN", "PRN", "1.00");
    EXPECT_EQ(assets(), "20.50");
    ASSERT_TRUE(recount());
    EXPECT_EQ(totals(), QStringList({"0.00", "0.00", "0.00"}));
    EXPECT_EQ(assets(), "0.00");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(AssetTotalsTest, EachCostCountsOnItsOwnRowOnly)
{
    addCode("CMP", "PC");           // 1: computers
    addCode("CMP", "SRV");          // 2: servers
    addCode("CMP", "WKS", "33.00"); // 3: a class no computer total reaches
    const qint64 monitors = addCode("DVC", "CRT");
    addCode("PRN", "PRN");
    addCode("DVC", "MCE", "5.00");

    computer(1, "100.00");
    computer(1, "250.50");
    computer(2, "999.99");
    computer(3, "4000.00");
    device(monitors, "149.90", "KYB"); // the row id decides, not the type letters
    device(monitors, "0.10");
    printer("300.00");
    printer("0.01");
    toner("55.55");

    ASSERT_TRUE(recount());
    EXPECT_EQ(totals(), QStringList({"350.50", "999.99", "0.00", "150.00", "300.01", "0.00"}));
    EXPECT_EQ(assets(), "1800.50");
}

// A cost whose Code row is not there adds nothing and writes into no other row.
TEST_F(AssetTotalsTest, AMissingCodeRowTakesNothing)
{
    addCode("CMP", "PC");
    computer(1, "10.00");
    computer(2, "20.00"); // no servers row
    device(99, "30.00");
    device(0, "40.00");
    printer("50.00"); // no "PRN"/"PRN" row

    ASSERT_TRUE(recount());
    EXPECT_EQ(totals(), QStringList({"10.00"}));
    EXPECT_EQ(assets(), "10.00");
}

// The sum is exact (no binary fractions creep in) and follows what another
// program thread wrote since the last call.
TEST_F(AssetTotalsTest, SumAssetsIsExactAndRereadsTheFile)
{
    for (int i = 0; i < 10; ++i)
        addCode("DVC", "PHN", "0.10");
    addCode("PRN", "PRN", "9999999.99");
    EXPECT_EQ(assets(), "10000000.99");

    ProgramThread other(boxes, ThreadDictionary::make);
    FileManager& code = ThreadDictionary::of(other).file(FileId::Code);
    EXPECT_TRUE(code.openNow());
    EXPECT_TRUE(code.buffer().setNumber(dbo_cod::CodeID, 11));
    ASSERT_TRUE(code.fetch(dbo_cod::KeyCodeID));
    EXPECT_TRUE(code.buffer().setDecimal(dbo_cod::TotalAmount, money("0.02")));
    ASSERT_TRUE(code.update());
    code.close();
    EXPECT_EQ(assets(), "1.02");
}

// Another station's recount (here a transaction of another program thread)
// keeps this one waiting, with the event loop running; once it commits, this
// recount runs and its totals show only when it has committed as a whole.
TEST_F(AssetTotalsTest, ARecountWaitsForAnotherAndCommitsAsOne)
{
    addCode("CMP", "PC", "5.00");
    computer(1, "100.00");
    computer(1, "23.45");

    ProgramThread other(boxes, ThreadDictionary::make);
    FileManager& held = ThreadDictionary::of(other).file(FileId::Code);
    ASSERT_TRUE(held.openNow());
    auto holding = std::make_unique<Transaction>();
    ASSERT_TRUE(holding->begin({&held.file()}, 0));

    std::optional<Status> result;
    RecalculateCodeTotals(thread).then([&](Status s) { result = s; });
    int turns = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ++turns;
    }
    EXPECT_FALSE(result.has_value());
    EXPECT_GT(turns, 10);
    EXPECT_EQ(totals(), QStringList{"5.00"});

    ASSERT_TRUE(holding->commit());
    holding.reset();
    while (!result && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result) << result->errorText().toStdString();
    EXPECT_EQ(totals(), QStringList{"123.45"});
    held.close();
}

// A register that cannot be read (here another station keeps it locked for
// longer than a read waits) fails its pass after the zero pass has run. The
// recount is then rolled back whole: every stored total stays as it was,
// not zeroed, and the user is told which file stopped it.
TEST_F(AssetTotalsTest, AFailedPassKeepsTheStoredTotalsAndSaysSo)
{
    addCode("CMP", "PC", "12.00");
    const qint64 monitors = addCode("DVC", "CRT", "40.00");
    addCode("PRN", "PRN", "1.00");
    computer(1, "100.00");
    device(monitors, "5.00");
    printer("7.00");
    const QStringList stored{"12.00", "40.00", "1.00"};
    for (FileId held : {FileId::Computers, FileId::Devices, FileId::Printers}) {
        const QString name = dict.file(held).fileName();
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(DataFile(layoutOf(held)).path()).constData(),
                                  &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const Status s = recount();
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        EXPECT_EQ(s.code(), ErrorCode::FileIsLocked) << s.errorText().toStdString();
        EXPECT_EQ(totals(), stored) << "rolled back, not zeroed";
        EXPECT_EQ(assets(), "53.00");
        ASSERT_EQ(boxes.titles(), QStringList{"Asset Totals Not Recounted"});
        EXPECT_TRUE(boxes.shown().front().text.contains(name)) << "names the file";
    }
    // Nothing of the failed recounts is left holding Code.
    ASSERT_TRUE(recount());
    EXPECT_EQ(totals(), QStringList({"100.00", "5.00", "7.00"}));
}

// Two stations starting together on one folder each recount it; the totals
// are those of one recount, not the sum of both.
TEST_F(AssetTotalsTest, TwoProcessesRecountingAtOnceGiveTheRightTotals)
{
    addCode("CMP", "PC");
    addCode("CMP", "SRV");
    const qint64 phones = addCode("DVC", "PHN");
    addCode("PRN", "PRN");
    {
        Transaction filling;
        ASSERT_TRUE(
            filling.begin({&dict.file(FileId::Computers).file(), &dict.file(FileId::Devices).file(),
                           &dict.file(FileId::Printers).file()},
                          1000));
        for (int i = 0; i < 1500; ++i) {
            computer(1 + i % 2, "1.25");
            device(phones, "0.50");
            printer("2.00");
        }
        ASSERT_TRUE(filling.commit());
    }
    const QStringList expected{"937.50", "937.50", "750.00", "3000.00"};
    for (FileId id :
         {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers, FileId::Toners})
        dict.file(id).close();

    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            close(gate[1]);
            char go;
            const ssize_t started = read(gate[0], &go, 1);
            Q_UNUSED(started);
            ScriptedMessageBoxes childBoxes;
            ProgramThread station(childBoxes, ThreadDictionary::make);
            const Status s = recount(station);
            _exit(s ? 0 : 1);
        }
    }
    close(gate[0]);
    close(gate[1]); // both stations start now
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (FileId id :
         {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers, FileId::Toners})
        ASSERT_TRUE(dict.file(id).openNow());
    EXPECT_EQ(totals(), expected);
}
