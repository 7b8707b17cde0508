/*
 * Runs the browse of one computer class as a RegisterList that is described by a ListSpec, and
 * holds the rule for the right to it. ComputersOfClass opens Code, reads the class's row and
 * awaits Computers, which runs a ComputersBrowse. The class id travels in the spec's callbacks to
 * the filter, the form and the total, so computers and servers share one list. The browse opens
 * Code itself besides the list's own files, because the total goes into it at the end.
 */
#include "registers/equipment/ComputersBrowse.h"

#include "data/ThreadDictionary.h"
#include "registers/equipment/AssetTotals.h"
#include "registers/equipment/ComputerWindows.h"

#include <QPushButton>

namespace {

// The class's total into its Code row as the browse closes; neither a
// missing row nor a failed write is shown (the next start recounts it).
QCoro::Task<> writeBack(ProgramThread& thread, qint32 classId)
{
    // Computers and Code must both still be open here, so this has to finish before closeFiles
    // releases them.
    CodeTotal total = computersTotal(classId);
    const Status written = co_await WriteCodeTotal(thread, std::move(total));
    written.ignore();
}

// The callbacks copy the class id and the texts but hold `globals` by reference, so it must
// outlive the list.
ListSpec computersList(Globals& globals, const QString& description, const QString& code,
                       qint32 classId)
{
    // Two lines per computer: each column group shows one field over another.
    const auto group = [](const char* header, FieldRef field, const char* picture,
                          const char* belowHeader, FieldRef below, int width) {
        BrowseColumn c{QString::fromUtf8(header), field, QString::fromUtf8(picture), width};
        c.below = below;
        c.belowHeader = QString::fromUtf8(belowHeader);
        return c;
    };
    using namespace dbo_comps;
    // Status keeps its dbo_comps qualifier because the bare name would also match the result type
    // Status.
    return {
        .procedure = QStringLiteral("Computers"),
        .title = QStringLiteral("Computers Information"),
        .file = FileId::Computers,
        .columns = {group("ID", ComputerID, "@n04", "Comp Id#", Comp_ID, 35),
                    group("Description", Description, "@s20", "Status", dbo_comps::Status, 50),
                    group("Model", Model, "@s20", "Teg Number", Teg_Number, 71),
                    group("Operating System(OS)", Operating_System, "@s20", "Service Pack(SP)",
                          Service_Pack, 76),
                    {QStringLiteral("Cost"), Cost, QStringLiteral("@N$-10.2"), 40, Qt::AlignRight}},
        .orders = {{QStringLiteral("&1) Record Order"), std::nullopt, std::nullopt, false}},
        // One row per staff member holding the computer, one when none does.
        .joins = {{FileId::Staff,
                   dbo_sta::KeyComputerID,
                   {{dbo_comps::ComputerID, dbo_sta::ComputerID}},
                   View::Join::Kind::Outer,
                   false}},
        .filter = [classId](RegisterList&) { return Filter::equal(CodeID, classId); },
        .right = computersRight(classId),
        .viewWithoutRight = true,
        .colours = BrowseModel::RowColours::Alternating,
        .headerSort = true,
        .resize = ResizeStrategy::Lists,
        .total =
            TotalSpec{dbo_comps::Cost,
                      [classId](RegisterList& list) { return writeBack(list.thread(), classId); },
                      [&globals](const Decimal& sum, RegisterList&) {
                          globals.TotalComputersValue = sum;
                      },
                      QStringLiteral("Computers Value:"), QStringLiteral("@N$-13.2b")},
        .headerText = [description](RegisterList&) { return description; },
        .form = [description, code, classId](RegisterList&, int) -> RegisterProcedure {
            // The inner procedure already carries the class, so its caller passes only the thread
            // and the globals.
            return [description, code, classId](ProgramThread& t, const Globals& g) {
                return UpdateComputer(t, g, description, code, classId);
            };
        },
    };
}

} // namespace

// Both texts are cut the same way for the spec and for the members. They are copied, not moved,
// because each is needed twice.
ComputersBrowse::ComputersBrowse(ProgramThread& thread, Globals& globals, QString classDescription,
                                 QString classCode, qint32 classId)
    : RegisterList(thread, globals,
                   computersList(globals, classDescription.left(35), classCode.left(20), classId)),
      m_description(classDescription.left(35)), m_code(classCode.left(20)), m_classId(classId)
{
    setOpeningSize(420, 200); // every column of the row shown
}

// When Code does not open, the list's own files are not tried. The flag is set before that test,
// so closeFiles releases Code on this path too.
QCoro::Task<bool> ComputersBrowse::openFilesAsync()
{
    const Status opened =
        co_await ThreadDictionary::of(thread()).relations(FileId::Code).openAsync();
    m_codeOpen = true; // counted also when it failed
    if (!opened)
        co_return false;
    co_return co_await RegisterList::openFilesAsync();
}

// A missing insert control is taken as the sign that the right is missing. A browse itself opened
// for viewing keeps its tooltip.
int ComputersBrowse::Init()
{
    const int result = RegisterList::Init();
    // Without the right the change button stands for viewing.
    if (result == 0 && Request() != RecordRequest::View && !InsertControl())
        changeButton()->setToolTip(QStringLiteral("View Record"));
    return result;
}

// Closes in the reverse order of openFilesAsync; the flag keeps a second call from closing Code
// twice.
void ComputersBrowse::closeFiles()
{
    RegisterList::closeFiles();
    if (m_codeOpen) {
        ThreadDictionary::of(thread()).relations(FileId::Code).close();
        m_codeOpen = false;
    }
}

// With Computers 1 and Servers 0, class 1 is granted and class 2 is not; Servers 1 without
// Computers grants neither. A cleared row has 0 in both flags and grants nothing.
bool computersGranted(const Record& levels, qint64 classId)
{
    return levels.number(dbo_usr_lvl::Computers) != 0 &&
           (classId != 2 || levels.number(dbo_usr_lvl::Servers) != 0);
}

// A rule instead of a single flag, since class 2 depends on two fields of the row.
RightSpec computersRight(qint32 classId)
{
    return {.rule = [classId](const Record& levels) { return computersGranted(levels, classId); }};
}

QCoro::Task<> Computers(ProgramThread& thread, Globals& globals, QString classDescription,
                        QString classCode, qint32 classId)
{
    ComputersBrowse browse(thread, globals, std::move(classDescription), std::move(classCode),
                           classId);
    co_await browse.Run();
}

QCoro::Task<> ComputersOfClass(ProgramThread& thread, Globals& globals, qint32 classId)
{
    RelationManager& codes = ThreadDictionary::of(thread).relations(FileId::Code);
    const Status opened = co_await codes.openAsync();
    QString description, code;
    if (opened) {
        Record& row = codes.fileManager().buffer();
        // A class row that is missing leaves the header blank; the list still opens.
        Status found = row.setNumber(dbo_cod::CodeID, classId);
        if (found)
            found = co_await codes.fileManager().fetchAsync(dbo_cod::KeyCodeID);
        if (found) {
            description = row.text(dbo_cod::Description);
            // The class's code is the row's CodeType; the field Code holds the category.
            code = row.text(dbo_cod::CodeType);
        }
    }
    if (opened) {
        // Named first: no temporary with a destructor inside the co_await.
        QCoro::Task<> browse = Computers(thread, globals, description, code, classId);
        co_await std::move(browse);
    }
    // Outside the test, because a failed open counts as well and needs its close.
    codes.close();
}
