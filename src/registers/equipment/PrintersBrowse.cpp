/*
 * Describes and runs the printers list. The spec holds the columns, sort orders, toner join and
 * total hooks; the browse class adds the Code file to the files the list opens and closes, and the
 * entry procedure runs one browse to its end. A finished count goes into the shared globals, while
 * a separate hook writes the printers' total through WriteCodeTotal.
 */
#include "registers/equipment/PrintersBrowse.h"

#include "data/ThreadDictionary.h"
#include "registers/common/RegisterForm.h"
#include "registers/equipment/AssetTotals.h"
#include "registers/equipment/UpdatePrintersForm.h"

namespace {

// Width 0 gives the column no room on screen while its field stays among the list's columns. The
// picture defaults to 20 characters of text, so a numeric field such as Printer_ID must pass its
// own.
BrowseColumn hidden(const QString& header, FieldRef field, const QString& picture = "@s20")
{
    return {header, field, picture, 0};
}

// Takes no figure from the list or the globals: the total to write comes from printersTotal()
// alone. The thread is held by reference across the wait, so it must outlive the write.
QCoro::Task<> writeBack(ProgramThread& thread)
{
    CodeTotal total = printersTotal();
    const Status written = co_await WriteCodeTotal(thread, std::move(total));
    // As the browse shows no message, a row that is missing or cannot be
    // written is passed over; the next start recounts it.
    written.ignore();
}

} // namespace

// The counted hook keeps a reference to `globals`, so that object must outlive every list built
// from this spec.
ListSpec PrintersListSpec(Globals& globals)
{
    // The toner join is an outer one: a printer with three toners gives three rows, and one with
    // none still gives a single row with no toner model. Toner Model is written out rather than
    // made with hidden() because it also needs the trailing join number 1, which hidden() cannot
    // pass. The form callback ignores its number, so every request leads to UpdatePrinters.
    return {
        .procedure = QStringLiteral("Printers"),
        .title = QStringLiteral("Printers"),
        .file = FileId::Printers,
        .columns = {hidden(QStringLiteral("Prn ID"), dbo_prn::Printer_ID, QStringLiteral("@n03")),
                    {QStringLiteral("Model"), dbo_prn::Model, QStringLiteral("@s20"), 50},
                    {QStringLiteral("Status"), dbo_prn::Status, QStringLiteral("@s20"), 45},
                    {QStringLiteral("Port Type"), dbo_prn::Port_Type, QStringLiteral("@s20"), 37},
                    {QStringLiteral("IP Address"), dbo_prn::IP_Address, QStringLiteral("@s20"), 67},
                    {QStringLiteral("Building"), dbo_prn::Building, QStringLiteral("@s20"), 45},
                    {QStringLiteral("Location"), dbo_prn::Location, QStringLiteral("@s20"), 50},
                    {QStringLiteral("Department"), dbo_prn::Department, QStringLiteral("@s20"), 55},
                    hidden(QStringLiteral("Sub Department"), dbo_prn::Sub_Department),
                    {QStringLiteral("Cost"), dbo_prn::Cost, QStringLiteral("@N$-10.2"), 40,
                     Qt::AlignRight},
                    hidden(QStringLiteral("Share"), dbo_prn::Share),
                    hidden(QStringLiteral("Host Name Server"), dbo_prn::Host_Name_Server,
                           QStringLiteral("@s25")),
                    hidden(QStringLiteral("Tray 1"), dbo_prn::Tray1),
                    hidden(QStringLiteral("Tray 2"), dbo_prn::Tray2),
                    hidden(QStringLiteral("Tray 3"), dbo_prn::Tray3),
                    hidden(QStringLiteral("Bw"), dbo_prn::BW),
                    hidden(QStringLiteral("Color"), dbo_prn::Color),
                    hidden(QStringLiteral("Ip Adrress"), dbo_prn::IP_Adrress_Link),
                    {QStringLiteral("Toner Model"), dbo_ton::Model, QStringLiteral("@s20"), 0,
                     Qt::AlignLeft, 1}},
        .orders = {{QStringLiteral("&1) KeyPrinterID"), dbo_prn::KeyPrinterID, dbo_prn::Printer_ID},
                   {QStringLiteral("&2) KeyModel"), dbo_prn::KeyModel, dbo_prn::Model},
                   {QStringLiteral("&3) KeyBuilding"), dbo_prn::KeyBuilding, dbo_prn::Building},
                   {QStringLiteral("&4) KeyLocation"), dbo_prn::KeyLocation, dbo_prn::Location},
                   {QStringLiteral("&5) KeyDepartment"), dbo_prn::KeyDepartment,
                    dbo_prn::Department},
                   {QStringLiteral("&6) KeySubDepartment"), dbo_prn::KeySubDepartment,
                    dbo_prn::Sub_Department}},
        // Every toner of the printer gives a row of its own.
        .joins = {{FileId::Toners,
                   dbo_ton::KeyPrinterID,
                   {{dbo_prn::Printer_ID, dbo_ton::PrinterID}},
                   View::Join::Kind::Outer,
                   false,
                   {dbo_ton::Model}}},
        .right = {.flag = dbo_usr_lvl::Printers},
        .viewWithoutRight = true,
        .headerSort = true,
        .resize = ResizeStrategy::Lists,
        .total =
            TotalSpec{.field = dbo_prn::Cost,
                      .store = [](RegisterList& list) { return writeBack(list.thread()); },
                      .counted = [&globals](const Decimal& total,
                                            RegisterList&) { globals.TotalPrinterValue = total; },
                      .prompt = QStringLiteral("Total Value:"),
                      .picture = QStringLiteral("@N$-13.2")},
        .headerText = [](RegisterList&) { return QStringLiteral("Printers"); },
        .form = [](RegisterList&, int) -> RegisterProcedure { return UpdatePrinters; },
    };
}

// The same globals go in twice: to the base class, and to the spec, whose counted hook needs them
// writable to store the total.
PrintersBrowse::PrintersBrowse(ProgramThread& thread, Globals& globals)
    : RegisterList(thread, globals, PrintersListSpec(globals))
{
}

// The list's own files come first. If they fail, Code is not tried and m_codeOpen is left alone,
// so closeFiles() does not close an open that was never made.
QCoro::Task<bool> PrintersBrowse::openFilesAsync()
{
    const bool opened = co_await RegisterList::openFilesAsync();
    if (!opened)
        co_return false;
    const Status code = co_await ThreadDictionary::of(thread()).relations(FileId::Code).openAsync();
    m_codeOpen = true; // counted also when it fails
    // A failed Code open fails the whole step even though the list's files are open by then;
    // closeFiles() is what releases both.
    co_return bool(code);
}

// Releases in the reverse order of opening. The flag pairs the Code close with its one open.
void PrintersBrowse::closeFiles()
{
    RegisterList::closeFiles();
    if (m_codeOpen)
        ThreadDictionary::of(thread()).relations(FileId::Code).close();
    // Cleared so that a second call does not close Code again and take away an open counted for
    // another user of the file.
    m_codeOpen = false;
}

// The browse lives in this coroutine's frame, so it lasts until Run() has finished; the thread and
// globals are references and must last as long.
QCoro::Task<> Printers(ProgramThread& thread, Globals& globals)
{
    PrintersBrowse browse(thread, globals);
    co_await browse.Run();
}
