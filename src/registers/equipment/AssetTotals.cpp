#include "registers/equipment/AssetTotals.h"

#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/storage/FieldRef.h"
#include "platform/storage/Transaction.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds RetryEvery{20};

// One addition of the recount: read the Code row the buffer's key names, add
// the cost, write the row back. A row that is not there takes nothing, so no
// other row's total can be touched. The write goes over the row as read, so
// only the total (and no key of Code) is rewritten.
void addToCodeRow(FileManager& code, KeyRef key, const Decimal& cost)
{
    if (!code.fetch(key))
        return;
    Record& row = code.buffer();
    if (row.setDecimal(dbo_cod::TotalAmount, row.decimal(dbo_cod::TotalAmount) + cost)) {
        // A failed write is passed over; the pass goes on with the next record.
        const Status written = code.update(code.asRead());
        Q_UNUSED(written);
    }
}

// Begins the write transaction on Code, trying again on a timer while another
// station holds the file's write lock.
QCoro::Task<Status> beginWhenFree(Transaction& transaction, DataFile& code)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Status s = transaction.begin({&code}, 0);
        if (s || s.code() != ErrorCode::FileIsLocked || waited.elapsed() >= RecountWaitMs)
            co_return s;
        co_await QCoro::sleepFor(RetryEvery);
    }
}

// Every record of a register in record order, with only the fields a pass
// takes (all when none are named); a failed read ends its pass.
void eachRecord(FileManager& file, Record& row, std::vector<FieldRef> fields,
                const std::function<void()>& each)
{
    ViewQuery query;
    query.fields = std::move(fields);
    const Status read = file.select(query, row, [&] {
        each();
        return true;
    });
    Q_UNUSED(read);
}

} // namespace

QCoro::Task<Status> RecalculateCodeTotals(ProgramThread& thread)
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    for (FileId id : {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers}) {
        const Status opened = dictionary.relations(id).open();
        Q_UNUSED(opened);
    }
    FileManager& code = dictionary.file(FileId::Code);
    if (Status s = code.useFile(); !s)
        co_return s;

    Transaction recount;
    if (Status s = co_await beginWhenFree(recount, code.file()); !s)
        co_return s;

    Record row(code.layout());
    eachRecord(code, row, {}, [&] {
        code.buffer() = row;
        if (code.buffer().setDecimal(dbo_cod::TotalAmount, Decimal(0, 2))) {
            const Status written = code.update(row);
            Q_UNUSED(written);
        }
    });

    FileManager& computers = dictionary.file(FileId::Computers);
    Record computer(computers.layout());
    eachRecord(computers, computer, {dbo_comps::CodeID, dbo_comps::Cost}, [&] {
        const qint64 type = computer.number(dbo_comps::CodeID);
        if (type == 1 || type == 2) {
            code.buffer().setNumber(dbo_cod::CodeID, type).ignore(); // 1 or 2 fits
            addToCodeRow(code, dbo_cod::KeyCodeID, computer.decimal(dbo_comps::Cost));
        }
    });

    FileManager& devices = dictionary.file(FileId::Devices);
    Record device(devices.layout());
    eachRecord(devices, device, {dbo_dev::CodeID, dbo_dev::Cost}, [&] {
        // Both are LONG, so the device's id fits the Code row's.
        code.buffer().setNumber(dbo_cod::CodeID, device.number(dbo_dev::CodeID)).ignore();
        addToCodeRow(code, dbo_cod::KeyCodeID, device.decimal(dbo_dev::Cost));
    });

    FileManager& printers = dictionary.file(FileId::Printers);
    Record printer(printers.layout());
    eachRecord(printers, printer, {dbo_prn::Cost}, [&] {
        code.buffer().setText(dbo_cod::Code, QStringLiteral("PRN"));
        code.buffer().setText(dbo_cod::CodeType, QStringLiteral("PRN"));
        addToCodeRow(code, dbo_cod::KeyCode_Type, printer.decimal(dbo_prn::Cost));
    });

    co_return recount.commit();
}

CodeTotal computersTotal(qint64 classId)
{
    return {FileId::Computers, dbo_comps::Cost, Filter::equal(dbo_comps::CodeID, classId),
            dbo_cod::KeyCodeID, Filter::equal(dbo_cod::CodeID, classId)};
}

CodeTotal devicesTotal(qint64 typeId)
{
    return {FileId::Devices, dbo_dev::Cost, Filter::equal(dbo_dev::CodeID, typeId),
            dbo_cod::KeyCodeID, Filter::equal(dbo_cod::CodeID, typeId)};
}

CodeTotal printersTotal()
{
    return {FileId::Printers, dbo_prn::Cost, Filter{}, dbo_cod::KeyCode_Type,
            Filter::equal(dbo_cod::Code, QStringLiteral("PRN")) &&
                Filter::equal(dbo_cod::CodeType, QStringLiteral("PRN"))};
}

QCoro::Task<Status> WriteCodeTotal(ProgramThread& thread, CodeTotal total)
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    FileManager& code = dictionary.file(FileId::Code);
    FileManager& counted = dictionary.file(total.file);
    if (Status s = co_await code.useFileAsync(); !s)
        co_return s;
    if (Status s = co_await counted.useFileAsync(); !s)
        co_return s;
    std::function<Status()> write = [&]() -> Status {
        Decimal sum(0, 2);
        ViewQuery costs;
        costs.filter = total.counted;
        if (Status s = counted.file().sum(costs, total.cost, sum); !s)
            return s;
        ViewQuery rowQuery;
        rowQuery.key = total.rowKey;
        rowQuery.filter = total.row;
        rowQuery.limit = 1;
        Record row(code.layout());
        bool found = false;
        if (Status s = code.file().select(rowQuery, row,
                                          [&] {
                                              found = true;
                                              return false;
                                          });
            !s)
            return s;
        if (!found)
            return Status(ErrorCode::RecordNotFound, {}, code.fileName());
        const Record asRead = row;
        if (Status s = row.setDecimal(dbo_cod::TotalAmount, sum); !s)
            return s.setFileName(code.fileName());
        // Over the row as read: only the total is rewritten.
        return code.file().put(row, &asRead);
    };
    std::vector<DataFile*> further{&counted.file()};
    co_return co_await code.writeWaiting(std::move(write), std::move(further));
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
