/*
 * Builds the description of a maintenance history list from an owner kind and a tab number. The
 * facts that differ between owners (key, linking fields, total field, widths and one heading) are
 * looked up first, then merged into a layout shared by them all. Nothing is read or opened here;
 * the result is data plus one callback, which runs a pick list when it is called.
 */
#include "registers/equipment/MaintenanceList.h"

#include "registers/organisation/Controls_CodesBrowse.h"

namespace {

// The key and link belong to MaintenanceFile, while ownerId and total are fields of the owner's
// own record; mixing the two sides would tie rows to the wrong record.
struct OwnerFacts
{
    KeyRef key;
    FieldRef link;
    FieldRef ownerId;
    FieldRef total;
    // With the fixed 40 of the Cost column, the widths add up to 306 for a printer, 286 for a
    // computer and 295 for a device.
    int dateWidth, descriptionWidth, performedWidth;
    const char* descriptionHeading;
};

// The switch has no default, so a compiler that checks enum switches can report an owner added
// without a case; such an owner would otherwise get the device's facts.
OwnerFacts factsOf(MaintenanceOwner owner)
{
    switch (owner) {
    case MaintenanceOwner::Printer:
        return {Mfile::KeyPrinterID,
                Mfile::PrinterID,
                dbo_prn::Printer_ID,
                dbo_prn::TotalMaintenance,
                50,
                136,
                80,
                "Description"};
    case MaintenanceOwner::Computer:
    // Both computer kinds get the same list; nothing in the spec tells them apart.
    case MaintenanceOwner::ComputerView:
        return {Mfile::KeyComputerID,
                Mfile::ComputerID,
                dbo_comps::ComputerID,
                dbo_comps::TotalMaintenance,
                58,
                123,
                65,
                "Maintenance Description"};
    case MaintenanceOwner::Device:
        break;
    }
    return {Mfile::KeyDeviceID,
            Mfile::DeviceID,
            dbo_dev::DeviceID,
            dbo_dev::TotalMaintenance,
            50,
            125,
            80,
            "Maintenance Description"};
}

} // namespace

InPlaceListSpec MaintenanceList(MaintenanceOwner owner, int tab)
{
    const OwnerFacts f = factsOf(owner);
    // Captures nothing, so the callback stays valid after this function has returned.
    const RegisterProcedure pickDescription = [](ProgramThread& t, const Globals& g) {
        return SelectControls_Codes(t, g, QStringLiteral("MTC"));
    };
    // The cell buttons name their columns by position, 0 for Date and 1 for the description, so
    // reordering the columns means renumbering the buttons.
    return {
        .tab = tab,
        .file = FileId::MaintenanceFile,
        .key = f.key,
        .link = f.link,
        .ownerId = f.ownerId,
        .columns = {{QStringLiteral("Date"), Mfile::Date, QStringLiteral("@D02"), f.dateWidth,
                     Qt::AlignRight},
                    {QString::fromLatin1(f.descriptionHeading), Mfile::Description,
                     QStringLiteral("@s255"), f.descriptionWidth},
                    {QStringLiteral("Performed By"), Mfile::PerformedBy, QStringLiteral("@s20"),
                     f.performedWidth},
                    {QStringLiteral("Cost"), Mfile::Cost, QStringLiteral("@N$-10.2"), 40,
                     Qt::AlignRight}},
        .summed = Mfile::Cost,
        .sumInto = f.total,
        .cellButtons = {{0, CellButtonSpec::Kind::Calendar, QStringLiteral("~calendar.ico")},
                        {1, CellButtonSpec::Kind::Lookup, QStringLiteral("~Lookup.ico"),
                         FileId::Code, pickDescription, dbo_cod::Description}},
        // The device form's page has no room for them: its list is worked by
        // keys, its popup and a double click.
        .buttonsHidden = owner == MaintenanceOwner::Device,
    };
}
