#include "registers/equipment/AssetTotals.h"

#include "data/Globals.h"
#include "data/ThreadDictionary.h"

namespace {

// Keeps the first failure of a pass that goes on over the next records.
void keepFirst(Status& first, Status s)
{
    if (first && !s)
        first = std::move(s);
}

// One addition of the recount: read the Code row the buffer's key names, add
// the cost, write the row back. A row that is not there takes nothing, so no
// other row's total can be touched.
Status addToCodeRow(FileManager& code, KeyRef key, const Decimal& cost)
{
    if (Status s = code.fetch(key); !s)
        return s.code() == ErrorCode::RecordNotFound ? Status() : s;
    Record& row = code.buffer();
    if (Status s = row.setDecimal(dbo_cod::TotalAmount, row.decimal(dbo_cod::TotalAmount) + cost);
        !s)
        return s.setFileName(code.fileName());
    return code.update();
}

} // namespace

Status RecalculateCodeTotals(ProgramThread& thread)
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    Status first;
    for (FileId id : {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers})
        keepFirst(first, dictionary.relations(id).open());
    FileManager& code = dictionary.file(FileId::Code);

    const ViewQuery inFileOrder;
    Record row(code.layout());
    keepFirst(first, code.select(inFileOrder, row, [&] {
        code.buffer() = row;
        // Zero always fits the field.
        code.buffer().setDecimal(dbo_cod::TotalAmount, Decimal(0, 2)).ignore();
        keepFirst(first, code.update());
        return true;
    }));

    FileManager& computers = dictionary.file(FileId::Computers);
    Record computer(computers.layout());
    keepFirst(first, computers.select(inFileOrder, computer, [&] {
        const qint64 type = computer.number(dbo_comps::CodeID);
        if (type == 1 || type == 2) {
            code.buffer().setNumber(dbo_cod::CodeID, type).ignore(); // 1 or 2 fits
            keepFirst(first,
                      addToCodeRow(code, dbo_cod::KeyCodeID, computer.decimal(dbo_comps::Cost)));
        }
        return true;
    }));

    FileManager& devices = dictionary.file(FileId::Devices);
    Record device(devices.layout());
    keepFirst(first, devices.select(inFileOrder, device, [&] {
        // Both are LONG, so the device's id fits the Code row's.
        code.buffer().setNumber(dbo_cod::CodeID, device.number(dbo_dev::CodeID)).ignore();
        keepFirst(first, addToCodeRow(code, dbo_cod::KeyCodeID, device.decimal(dbo_dev::Cost)));
        return true;
    }));

    FileManager& printers = dictionary.file(FileId::Printers);
    Record printer(printers.layout());
    keepFirst(first, printers.select(inFileOrder, printer, [&] {
        code.buffer().setText(dbo_cod::Code, QStringLiteral("PRN"));
        code.buffer().setText(dbo_cod::CodeType, QStringLiteral("PRN"));
        keepFirst(first, addToCodeRow(code, dbo_cod::KeyCode_Type, printer.decimal(dbo_prn::Cost)));
        return true;
    }));
    return first;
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
