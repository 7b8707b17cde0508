#include "registers/equipment/DevicesBrowse.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/values/Picture.h"
#include "registers/equipment/AssetTotals.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

ListSpec devicesList()
{
    // The password fields are never carried in a list row.
    return {
        .procedure = QStringLiteral("BrowseDevices"),
        .title = QStringLiteral("Devices"),
        .file = FileId::Devices,
        .columns = {{QStringLiteral("Code Type"), dbo_dev::CodeType, QStringLiteral("@s3"), 22},
                    {QStringLiteral("Description"), dbo_dev::Description, QStringLiteral("@s35"),
                     80},
                    {QStringLiteral("Type"), dbo_dev::Type, QStringLiteral("@s20"), 45},
                    {QStringLiteral("Status"), dbo_dev::Status, QStringLiteral("@s20"), 30},
                    {QStringLiteral("Teg number"), dbo_dev::Teg_Number, QStringLiteral("@s20"), 50},
                    {QStringLiteral("Building"), dbo_dev::Building, QStringLiteral("@s35"), 70},
                    {QStringLiteral("Location"), dbo_dev::Location, QStringLiteral("@s30"), 70},
                    {QStringLiteral("Department"), dbo_dev::Department, QStringLiteral("@s35"), 70},
                    {QStringLiteral("Cost"), dbo_dev::Cost, QStringLiteral("@N$-10.2"), 40,
                     Qt::AlignRight}},
        .orders = {{QString(), dbo_dev::KeyCodeID, std::nullopt, false}},
        .filter =
            [](RegisterList& list) {
                const qint64 codeId = static_cast<DevicesBrowse&>(list).chosenType().codeId;
                // Until a type is chosen no device is listed (no id is 0).
                return codeId != 0 ? Filter::equal(dbo_dev::CodeID, codeId)
                                   : Filter::equal(dbo_dev::DeviceID, 0);
            },
        .right = {.flag = dbo_usr_lvl::Devices},
        .viewWithoutRight = true,
        .resize = ResizeStrategy::Lists,
        .total = TotalSpec{dbo_dev::Cost, {}},
    };
}

} // namespace

DevicesBrowse::DevicesBrowse(ProgramThread& thread, Globals& globals)
    : RegisterList(thread, globals, devicesList()), m_mutableGlobals(globals)
{
}

QCoro::Task<bool> DevicesBrowse::openFilesAsync()
{
    const Status opened =
        co_await ThreadDictionary::of(thread()).relations(FileId::Code).openAsync();
    m_codeOpen = true; // counted also when it fails
    if (!opened)
        co_return false;
    co_return co_await RegisterList::openFilesAsync();
}

void DevicesBrowse::closeFiles()
{
    RegisterList::closeFiles();
    if (m_codeOpen)
        ThreadDictionary::of(thread()).relations(FileId::Code).close();
    m_codeOpen = false;
}

int DevicesBrowse::Init()
{
    const int result = RegisterList::Init();
    auto* layout = qobject_cast<QVBoxLayout*>(window()->layout());
    m_types = new QComboBox(window());
    m_types->setObjectName(QStringLiteral("typeList"));
    m_types->setToolTip(QStringLiteral("Devices"));
    m_types->setFont(PinnedFonts::font(QStringLiteral("Arial")));
    m_types->setMinimumContentsLength(35);
    m_total = new QLabel(window());
    m_total->setObjectName(QStringLiteral("total"));
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Total Amount:"), window()));
    totalRow->addWidget(m_total);
    if (layout) {
        layout->insertWidget(0, m_types);
        layout->insertLayout(layout->count() - 1, totalRow);
    }
    list()->setToolTip(QStringLiteral("Browsing the Keyboards file"));
    if (!InsertControl() && Request() != RecordRequest::View)
        changeButton()->setToolTip(QStringLiteral("View Record"));
    fillTypes();
    connect(m_types, &QComboBox::activated, this, &DevicesBrowse::chooseType);
    // Every refill of the list recounts the total, before the rows show.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { recount(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now == m_types)
            writeBack();
    });
    recount();
    return result;
}

QCoro::Task<> DevicesBrowse::fillTypes()
{
    m_typeRows.clear();
    m_types->clear();
    FileManager& code = ThreadDictionary::of(thread()).file(FileId::Code);
    ViewQuery q;
    q.filter = Filter::equal(dbo_cod::Code, QStringLiteral("DVC"));
    Record row(code.layout());
    const QPointer<DevicesBrowse> alive(this);
    std::vector<Record> rows;
    // Tried again, whole, while another station's commit holds the file
    // up; never once the list (and with it its open of the file) is gone.
    LockWait::Attempt read = [&] {
        if (!alive)
            return Status();
        rows.clear();
        return code.select(q, row, [&] {
            rows.push_back(row);
            return true;
        });
    };
    const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    if (!alive)
        co_return;
    m_typeRows = std::move(rows);
    if (!s)
        thread().errors().showReadError(code.fileName(), s.errorText());
    for (size_t i = 0; i < m_typeRows.size(); ++i) {
        m_types->addItem(m_typeRows[i].text(dbo_cod::Description));
        // The first, third ... entries on blue, the others on white.
        m_types->setItemData(int(i), i % 2 == 0 ? QColor(176, 176, 255) : QColor(Qt::white),
                             Qt::BackgroundRole);
    }
    m_types->setCurrentIndex(-1);
}

void DevicesBrowse::chooseType(int index)
{
    if (index < 0 || index >= int(m_typeRows.size()) || isWaiting() || isEnding())
        return;
    const Record& row = m_typeRows[size_t(index)];
    m_type = {row.text(dbo_cod::Description), row.text(dbo_cod::CodeType), row.text(dbo_cod::Code),
              row.number(dbo_cod::CodeID)};
    if (m_types->currentIndex() != index)
        m_types->setCurrentIndex(index);
    list()->setFocus(Qt::OtherFocusReason);
    setSortOrder(sortOrder());
}

QCoro::Task<> DevicesBrowse::recount()
{
    if (!m_total)
        co_return;
    const quint64 asked = ++m_recounts;
    const QPointer<DevicesBrowse> alive(this);
    Decimal sum(0, 2);
    QCoro::Task<Status> counting = total(sum);
    const Status counted = co_await std::move(counting);
    // A newer count, asked for while this one waited, shows instead.
    if (!alive || asked != m_recounts || !m_total)
        co_return;
    // A failed count keeps the total it had, without a word: the list's own
    // read of the same rows says what is wrong.
    if (counted) {
        m_listedTotal = sum;
        m_mutableGlobals.TotalAccessoriesValue = sum;
    }
    m_total->setText(Picture::of(QStringLiteral("@N$-13.2")).formatNumber(m_listedTotal));
}

QCoro::Task<> DevicesBrowse::writeBack()
{
    // While a write waits for another station, no second one starts.
    if (m_type.codeId == 0 || m_writing)
        co_return;
    m_writing = true;
    CodeTotal counted = devicesTotal(m_type.codeId);
    const Status written = co_await WriteCodeTotal(thread(), std::move(counted));
    // The total is rewritten at the next start in any case: a failed write
    // is passed over.
    written.ignore();
    m_writing = false;
    emit writtenBack();
}

QCoro::Task<> DevicesBrowse::closing()
{
    // The browse and its thread outlive a write that is still waiting.
    if (m_writing)
        co_await qCoro(this, &DevicesBrowse::writtenBack);
    co_await RegisterList::closing();
}

ProgramThread::Procedure DevicesBrowse::formProcedure(int)
{
    const Globals& g = globals();
    const DeviceType type = m_type;
    return [&g, type](ProgramThread& t) { return UpdateDevices(t, g, type); };
}

QCoro::Task<> BrowseDevices(ProgramThread& thread, Globals& globals)
{
    DevicesBrowse browse(thread, globals);
    co_await browse.Run();
}

ListSpec SelectDevicesSpec(const QString& codeType)
{
    const QString filter = codeType.left(3);
    return {
        .procedure = QStringLiteral("SelectDevices"),
        .title = QStringLiteral("Devices"),
        .file = FileId::Devices,
        .columns = {{QStringLiteral("Teg number"), dbo_dev::Teg_Number, QStringLiteral("@s20"), 50},
                    {QStringLiteral("Description"), dbo_dev::Description, QStringLiteral("@s35"),
                     80},
                    {QStringLiteral("Type"), dbo_dev::Type, QStringLiteral("@s20"), 25},
                    {QStringLiteral("Status"), dbo_dev::Status, QStringLiteral("@s20"), 25},
                    {QStringLiteral("Model"), dbo_dev::Model, QStringLiteral("@s30"), 50},
                    {QStringLiteral("Purchase Date"), dbo_dev::Purchase_Date,
                     QStringLiteral("@D02"), 55},
                    {QStringLiteral("Cost"), dbo_dev::Cost, QStringLiteral("@N$-10.2"), 40,
                     Qt::AlignRight},
                    {QStringLiteral("Building"), dbo_dev::Building, QStringLiteral("@s35"), 50},
                    {QStringLiteral("Location"), dbo_dev::Location, QStringLiteral("@s30"), 50},
                    {QStringLiteral("Department"), dbo_dev::Department, QStringLiteral("@s35"), 50},
                    {QStringLiteral("Sub Department"), dbo_dev::SubDepartment,
                     QStringLiteral("@s30"), 50}},
        .orders = {{QStringLiteral("&1) KeyDeviceID"), dbo_dev::KeyDeviceID, dbo_dev::DeviceID,
                    false}},
        // The type is a bound value of a structured filter, never filter text.
        .filter = [filter](RegisterList&) { return Filter::equal(dbo_dev::CodeType, filter); },
        // Select and Close are its only actions: the list offers no other button.
        .selectAndCloseOnly = true,
        // Three buttons alone would leave it narrower than its first columns.
        .openingSize = {320, 160},
    };
}

QCoro::Task<> SelectDevices(ProgramThread& thread, const Globals& globals, QString codeType)
{
    // A caller that names the attached device by its id alone sees it
    // highlighted: the device is read by its id before the list opens on it.
    RelationManager& devices = ThreadDictionary::of(thread).relations(FileId::Devices);
    FileManager& file = devices.fileManager();
    const qint64 id = file.buffer().number(dbo_dev::DeviceID);
    const Status opened = co_await devices.openAsync();
    if (opened && id != 0 && file.buffer().position() == 0) {
        const Status found = co_await file.fetchAsync(dbo_dev::KeyDeviceID);
        if (!found) // gone: the list starts at the top
            file.buffer().setNumber(dbo_dev::DeviceID, id).ignore(); // read from this field
    }
    ListSpec spec = SelectDevicesSpec(codeType);
    co_await runList(thread, globals, std::move(spec));
    devices.close(); // every open is counted, also one that failed
}
