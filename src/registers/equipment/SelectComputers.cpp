/*
 * Lists the computers in one fixed order for looking at, without insert, change or delete.
 * runList() drives the browse from the description built here, and the "&View" button asks the
 * list for a View request, which the form entry answers by opening UpdateComputer on the
 * highlighted row.
 */
#include "registers/common/RegisterList.h"
#include "registers/equipment/ComputerWindows.h"

namespace {

ListSpec selectComputersList()
{
    using namespace dbo_comps;
    // Takes the width before the picture, the other way round from BrowseColumn. The ID column is
    // written out because it also needs an alignment, which this helper does not set.
    const auto column = [](const char* header, FieldRef field, int width, const char* picture) {
        return BrowseColumn{QString::fromUtf8(header), field, QString::fromUtf8(picture), width};
    };
    return {
        .procedure = QStringLiteral("SelectComputers"),
        .title = QStringLiteral("Computers Information"),
        .file = FileId::Computers,
        .columns = {{QStringLiteral("Computer ID"), ComputerID, QStringLiteral("@n-14"), 0,
                     Qt::AlignRight},
                    column("Comp", Comp_ID, 30, "@s20"),
                    column("Description", Description, 80, "@s20"),
                    column("Status", dbo_comps::Status, 32, "@s20"),
                    column("Model", Model, 35, "@s20"),
                    column("Teg number", Teg_Number, 45, "@s20"),
                    column("Operating system", Operating_System, 59, "@s20"),
                    column("Service pack", Service_Pack, 47, "@s20"),
                    column("Product key", Product_Key, 57, "@s40"),
                    column("Computer Name", Computer_Name, 76, "@s20")},
        .orders = {{QStringLiteral("&1) KeyComputerID"), KeyComputerID, ComputerID, false}},
        .withoutActions = true,
        .resize = ResizeStrategy::ListsAndEntries,
        // "&View", as a button and in the popup, shows the highlighted
        // computer in the computer form, read-only.
        .buttons = {{QStringLiteral("&View"),
                     {},
                     [](RegisterList& list) { list.Run(1, RecordRequest::View); },
                     true}},
        .form = [](RegisterList& list, int) -> RegisterProcedure {
            // The class id is read from the highlighted row now and captured by value, so the
            // started form does not depend on what the file buffer holds later.
            const qint64 shown = list.file().buffer().number(CodeID);
            return [shown](ProgramThread& t, const Globals& g) {
                return UpdateComputer(t, g, QString(), QString(), qint32(shown));
            };
        },
    };
}

} // namespace

QCoro::Task<> SelectComputers(ProgramThread& thread, const Globals& globals)
{
    QCoro::Task<> list = runList(thread, globals, selectComputersList());
    co_await std::move(list);
}
