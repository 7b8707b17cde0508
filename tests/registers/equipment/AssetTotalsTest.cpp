#include "registers/equipment/AssetTotals.h"

#include "TestFolder.h"
#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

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
    QString assets()
    {
        SumAssets(thread, globals);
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
    EXPECT_TRUE(RecalculateCodeTotals(thread));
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

    EXPECT_TRUE(RecalculateCodeTotals(thread));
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

    EXPECT_TRUE(RecalculateCodeTotals(thread));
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
