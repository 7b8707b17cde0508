#include "registers/equipment/AssetTotals.h"

#include "data/Globals.h"
#include "data/ThreadDictionary.h"

namespace {

// One addition of the recount: read the Code row the buffer's key names, add
// the cost, write the row back. A row that is not there takes nothing, so no
// other row's total can be touched.
void addToCodeRow(FileManager& code, int key, const Decimal& cost)
{
    if (!code.fetch(key))
        return;
    Record& row = code.buffer();
    if (row.setDecimal(dbo_cod::TotalAmount, row.decimal(dbo_cod::TotalAmount) + cost))
        code.update();
}

} // namespace

void RecalculateCodeTotals(ProgramThread& thread)
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    dictionary.relations(FileId::Code).open();
    dictionary.relations(FileId::Computers).open();
    dictionary.relations(FileId::Devices).open();
    dictionary.relations(FileId::Printers).open();
    FileManager& code = dictionary.file(FileId::Code);

    const ViewQuery inFileOrder;
    Record row(code.layout());
    code.select(inFileOrder, row, [&] {
        code.buffer() = row;
        code.buffer().setDecimal(dbo_cod::TotalAmount, Decimal(0, 2));
        code.update();
        return true;
    });

    FileManager& computers = dictionary.file(FileId::Computers);
    Record computer(computers.layout());
    computers.select(inFileOrder, computer, [&] {
        const qint64 type = computer.number(dbo_comps::CodeID);
        if (type == 1 || type == 2) {
            code.buffer().setNumber(dbo_cod::CodeID, type);
            addToCodeRow(code, dbo_cod::KeyCodeID, computer.decimal(dbo_comps::Cost));
        }
        return true;
    });

    FileManager& devices = dictionary.file(FileId::Devices);
    Record device(devices.layout());
    devices.select(inFileOrder, device, [&] {
        code.buffer().setNumber(dbo_cod::CodeID, device.number(dbo_dev::CodeID));
        addToCodeRow(code, dbo_cod::KeyCodeID, device.decimal(dbo_dev::Cost));
        return true;
    });

    FileManager& printers = dictionary.file(FileId::Printers);
    Record printer(printers.layout());
    printers.select(inFileOrder, printer, [&] {
        code.buffer().setText(dbo_cod::Code, QStringLiteral("PRN"));
        code.buffer().setText(dbo_cod::CodeType, QStringLiteral("PRN"));
        addToCodeRow(code, dbo_cod::KeyCode_Type, printer.decimal(dbo_prn::Cost));
        return true;
    });
}

void SumAssets(ProgramThread& thread, Globals& globals)
{
    FileManager& code = ThreadDictionary::of(thread).file(FileId::Code);
    // The whole file is summed again on every call, in the driver, exactly.
    Decimal assets(0, 2);
    if (!code.sum(ViewQuery{}, dbo_cod::TotalAmount, assets))
        assets = Decimal(0, 2);
    globals.Assets = assets;
}
