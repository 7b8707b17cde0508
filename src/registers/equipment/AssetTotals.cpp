#include "registers/equipment/AssetTotals.h"

#include "data/Globals.h"
#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/storage/FieldRef.h"
#include "platform/storage/Transaction.h"

#include <QPointer>

namespace {

// A failure names the file it happened on, for the message.
Status on(FileManager& file, Status failed)
{
    return failed.fileName().isEmpty() ? failed.setFileName(file.fileName()) : failed;
}

// One addition of the recount: read the Code row the buffer's key names, add
// the cost, write the row back. A row that is not there takes nothing, so no
// other row's total can be touched. The write goes over the row as read, so
// only the total (and no key of Code) is rewritten.
Status addToCodeRow(FileManager& code, KeyRef key, const Decimal& cost)
{
    if (Status found = code.fetch(key); !found)
        return found.code() == ErrorCode::RecordNotFound ? Status() : on(code, found);
    Record& row = code.buffer();
    // A total beyond the field's digits is not written: the row keeps the
    // sum of the costs before this one.
    if (!row.setDecimal(dbo_cod::TotalAmount, row.decimal(dbo_cod::TotalAmount) + cost))
        return {};
    return on(code, code.update(code.asRead()));
}

// Every record of a register in record order, with only the fields a pass
// takes (all when none are named); a read that another station's commit
// holds up waits for it. The first failure, of the read or of `each`, ends
// the pass and is its result.
QCoro::Task<Status> eachRecord(FileManager& file, Record& row, std::vector<FieldRef> fields,
                               std::function<Status()> each)
{
    ViewQuery query;
    query.fields = std::move(fields);
    Status failed;
    std::function<bool()> take = [&each, &failed] {
        failed = each();
        return failed.isOk();
    };
    const Status read = co_await file.selectAsync(query, row, std::move(take));
    if (!failed)
        co_return failed;
    co_return on(file, read);
}

// A recount that fails is rolled back whole: the totals stay as they were
// stored, rather than zeroed or half added, and the user is told why.
Status notRecounted(ProgramThread& thread, Transaction& recount, Status failed)
{
    recount.rollback();
    thread.errors().show(Message{
        QStringLiteral("Asset Totals Not Recounted"),
        QStringLiteral("The asset totals could not be recounted, so they stay as they were.\n"
                       "File: %1\nError: %2.")
            .arg(failed.fileName(), failed.errorText()),
        MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
    return failed;
}

} // namespace

QCoro::Task<Status> RecalculateCodeTotals(ProgramThread& thread)
{
    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    // Every open waits for another station's hold as a window's does; a file
    // that cannot be opened has shown its message and ended the program.
    for (FileId id : {FileId::Code, FileId::Computers, FileId::Devices, FileId::Printers}) {
        const Status opened = co_await dictionary.relations(id).openAsync();
        opened.ignore(); // reported by its file manager, as above
    }
    FileManager& code = dictionary.file(FileId::Code);
    // Reported by the file manager, as above.
    if (Status s = co_await code.useFileAsync(); !s)
        co_return s;

    Transaction recount;
    std::vector<DataFile*> recounted{&code.file()};
    if (Status s = co_await LockWait::begin(recount, std::move(recounted), RecountWaitMs); !s)
        co_return notRecounted(thread, recount, on(code, s));

    // Code is read and written inside the recount's own transaction, which
    // holds its write lock: those steps need no wait.
    Record row(code.layout());
    std::function<Status()> zero = [&] {
        code.buffer() = row;
        // 0 fits any total.
        code.buffer().setDecimal(dbo_cod::TotalAmount, Decimal(0, 2)).ignore();
        return on(code, code.update(row));
    };
    std::vector<FieldRef> allFields;
    if (Status s = co_await eachRecord(code, row, std::move(allFields), std::move(zero)); !s)
        co_return notRecounted(thread, recount, s);

    FileManager& computers = dictionary.file(FileId::Computers);
    Record computer(computers.layout());
    std::function<Status()> addComputer = [&] {
        const qint64 type = computer.number(dbo_comps::CodeID);
        if (type != 1 && type != 2)
            return Status();
        code.buffer().setNumber(dbo_cod::CodeID, type).ignore(); // 1 or 2 fits
        return addToCodeRow(code, dbo_cod::KeyCodeID, computer.decimal(dbo_comps::Cost));
    };
    std::vector<FieldRef> computerFields{dbo_comps::CodeID, dbo_comps::Cost};
    if (Status s = co_await eachRecord(computers, computer, std::move(computerFields),
                                       std::move(addComputer));
        !s)
        co_return notRecounted(thread, recount, s);

    FileManager& devices = dictionary.file(FileId::Devices);
    Record device(devices.layout());
    std::function<Status()> addDevice = [&] {
        // Both are LONG, so the device's id fits the Code row's.
        code.buffer().setNumber(dbo_cod::CodeID, device.number(dbo_dev::CodeID)).ignore();
        return addToCodeRow(code, dbo_cod::KeyCodeID, device.decimal(dbo_dev::Cost));
    };
    std::vector<FieldRef> deviceFields{dbo_dev::CodeID, dbo_dev::Cost};
    if (Status s =
            co_await eachRecord(devices, device, std::move(deviceFields), std::move(addDevice));
        !s)
        co_return notRecounted(thread, recount, s);

    FileManager& printers = dictionary.file(FileId::Printers);
    Record printer(printers.layout());
    std::function<Status()> addPrinter = [&] {
        code.buffer().setText(dbo_cod::Code, QStringLiteral("PRN"));
        code.buffer().setText(dbo_cod::CodeType, QStringLiteral("PRN"));
        return addToCodeRow(code, dbo_cod::KeyCode_Type, printer.decimal(dbo_prn::Cost));
    };
    std::vector<FieldRef> printerFields{dbo_prn::Cost};
    if (Status s =
            co_await eachRecord(printers, printer, std::move(printerFields), std::move(addPrinter));
        !s)
        co_return notRecounted(thread, recount, s);

    if (Status s = co_await LockWait::commit(recount); !s)
        co_return notRecounted(thread, recount, on(code, s));
    co_return Status();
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

QCoro::Task<> SumAssets(ProgramThread& thread, Globals& globals, QObject* owner)
{
    FileManager& code = ThreadDictionary::of(thread).file(FileId::Code);
    const bool owned = owner != nullptr;
    const QPointer<QObject> alive(owner);
    // The whole file is summed again on every call, in the driver, exactly.
    Decimal assets(0, 2);
    // Tried again, whole, while another station's commit holds the file up;
    // never once the window it is for (and with it its open of the file) is gone.
    LockWait::Attempt read = [&] {
        if (owned && !alive)
            return Status();
        assets = Decimal(0, 2);
        return code.sum(ViewQuery{}, dbo_cod::TotalAmount, assets);
    };
    const Status summed = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    if (owned && !alive)
        co_return;
    // It runs on every event of the frame: a sum that another station's
    // commit still holds up after the wait keeps the last one, without a
    // word, until the next event reads again, rather than showing 0.
    if (summed.code() == ErrorCode::FileIsLocked)
        co_return;
    globals.Assets = summed ? assets : Decimal(0, 2);
}
