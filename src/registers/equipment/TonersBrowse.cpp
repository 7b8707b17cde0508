/*
 * Shows the toners with their printers, two text lines to a row, and hands their cost total to the
 * globals. TonersListSpec() describes the data, the first lines and the join, and RegisterList
 * works from that description. Once the base has built the window, windowBuilt() adds the delegate
 * that draws the second lines. The two column lists belong together by position, so a change to
 * one has to be made in the other.
 */
#include "registers/equipment/TonersBrowse.h"

#include "platform/windows/SecondLineDelegate.h"
#include "registers/equipment/UpdateTonersForm.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// The first line of each column group; the second lines are below().
std::vector<BrowseColumn> firstLines()
{
    // The printer columns carry a trailing 1, while the toner's own columns leave that member at
    // its default. A header with a line break names both values of its column, as "Model\nBarcode"
    // does.
    return {
        {QStringLiteral("ID"), dbo_ton::TonerID, QStringLiteral("@n03"), 20, Qt::AlignHCenter},
        {QStringLiteral("Model\nBarcode"), dbo_ton::Model, QStringLiteral("@s20"), 82},
        {QStringLiteral("Qty"), dbo_ton::Qty, QStringLiteral("@n7"), 34, Qt::AlignHCenter},
        {QStringLiteral("Cost"), dbo_ton::Cost, QStringLiteral("@N$9.2"), 38, Qt::AlignRight},
        {QStringLiteral("PrinterID\nModel"), dbo_ton::PrinterID, QStringLiteral("@n03"), 64},
        {QStringLiteral("Status\nPort type"), dbo_prn::Status, QStringLiteral("@s20"), 80,
         Qt::AlignLeft, 1},
        {QStringLiteral("Building\nIp address"), dbo_prn::Building, QStringLiteral("@s20"), 80,
         Qt::AlignLeft, 1},
        {QStringLiteral("Printer_ID"), dbo_prn::Printer_ID, QStringLiteral("@n-14"), 0,
         Qt::AlignLeft, 1},
    };
}

// Under ID, Qty and Cost the second line stays empty.
std::vector<std::optional<BrowseColumn>> secondLines()
{
    // Entry n is drawn under column n of firstLines(), so both lists have eight entries. Barcode
    // at index 1 stands under the toner's Model, and the printer's Model at index 4 under
    // PrinterID. A column inserted in one list alone would shift each later pair.
    return {
        std::nullopt,
        BrowseColumn{QStringLiteral("Barcode"), dbo_ton::Barcode, QStringLiteral("@s20")},
        std::nullopt,
        std::nullopt,
        BrowseColumn{QStringLiteral("Model"), dbo_prn::Model, QStringLiteral("@s20"), 0,
                     Qt::AlignLeft, 1},
        BrowseColumn{QStringLiteral("Port type"), dbo_prn::Port_Type, QStringLiteral("@s20"), 0,
                     Qt::AlignLeft, 1},
        BrowseColumn{QStringLiteral("Ip address"), dbo_prn::IP_Address, QStringLiteral("@s20"), 0,
                     Qt::AlignLeft, 1},
        std::nullopt,
    };
}

} // namespace

ListSpec TonersListSpec(Globals& globals)
{
    // The outer join keeps a toner whose PrinterID matches no printer. Model, Port_Type and
    // IP_Address appear on second lines only, so the join has to name them itself. The total's
    // callback holds globals by reference, so they must outlive the browse.
    return {
        .procedure = QStringLiteral("Toners"),
        .title = QStringLiteral("Toners"),
        .file = FileId::Toners,
        .columns = firstLines(),
        .orders = {{QStringLiteral("&1) KeyTonerID"), dbo_ton::KeyTonerID, dbo_ton::TonerID},
                   {QStringLiteral("&2) KeyModel"), dbo_ton::KeyModel, dbo_ton::Model},
                   {QStringLiteral("&3) KeyPrinterID"), dbo_ton::KeyPrinterID, dbo_ton::PrinterID},
                   {QStringLiteral("&4) KeyBarcode"), dbo_ton::KeyBarcode, dbo_ton::Barcode}},
        .joins = {{FileId::Printers,
                   dbo_prn::KeyPrinterID,
                   {{dbo_ton::PrinterID, dbo_prn::Printer_ID}},
                   View::Join::Kind::Outer,
                   true,
                   // What the two lines show of the printer.
                   {dbo_prn::Model, dbo_prn::Status, dbo_prn::Port_Type, dbo_prn::Building,
                    dbo_prn::IP_Address}}},
        .colours = BrowseModel::RowColours::Alternating,
        .buttons = {{QStringLiteral("&View"), {}, [](RegisterList& list) { list.viewRecord(); }}},
        // Shown only: the toners' total is written nowhere.
        .total =
            TotalSpec{.field = dbo_ton::Cost,
                      .counted = [&globals](const Decimal& total,
                                            RegisterList&) { globals.TotalTonerValue = total; },
                      .prompt = QStringLiteral("Total Value:"),
                      .picture = QStringLiteral("@N$-13.2B")},
        .form = [](RegisterList&, int) -> RegisterProcedure { return UpdateToners; },
    };
}

TonersBrowse::TonersBrowse(ProgramThread& thread, Globals& globals)
    : RegisterList(thread, globals, TonersListSpec(globals))
{
}

void TonersBrowse::windowBuilt()
{
    // The base goes first, because the delegate needs the model and the list view it sets up.
    RegisterList::windowBuilt();
    m_rows = new SecondLineDelegate(*model(), secondLines(), list());
    // The view does not take ownership of a delegate set this way.
    list()->setItemDelegate(m_rows);
    // Room for two text lines and 6 pixels of spacing: a font height of 16 gives rows of 2 * 16 +
    // 6 = 38 pixels. At the usual one-line height the second line would not fit.
    list()->verticalHeader()->setDefaultSectionSize(2 * list()->fontMetrics().height() + 6);
}

QCoro::Task<> Toners(ProgramThread& thread, Globals& globals)
{
    // The browse lives in the coroutine's frame, so it stays alive while Run() is suspended.
    TonersBrowse browse(thread, globals);
    co_await browse.Run();
}
