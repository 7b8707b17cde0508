#pragma once

#include "registers/common/RegisterList.h"
#include "registers/equipment/DeviceForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

// The devices register: the devices of one device type, chosen from the drop
// list of the "DVC" codes above the list (none when the window opens, so the
// list starts empty), with the cost total of the listed devices. Each refill
// recounts the total shown, and GLO:TotalAccessoriesValue, as one aggregate
// over the list's filter; whenever the type list takes the focus again while
// a type is listed, the type's total is counted again as it is written into
// the type's Code row, so neither another browse's count (the global is
// shared) nor a stale one reaches the row. Insert, Change and
// Delete call UpdateDevices with the chosen type and need dbo_usr_lvl:Devices;
// without it Change stays and shows the device read-only.
class DevicesBrowse : public RegisterList
{
    Q_OBJECT
public:
    DevicesBrowse(ProgramThread& thread, Globals& globals);

    QComboBox* typeList() const { return m_types; }
    QLabel* totalControl() const { return m_total; }
    // Loc:Description, Loc:CodeType, Loc:Code and Loc:CodeID; blank and 0
    // until a type is chosen.
    const DeviceType& chosenType() const { return m_type; }
    // As the user choosing entry `index` of the type list.
    void chooseType(int index);

signals:
    // A write of the type's total has ended.
    void writtenBack();

protected:
    int Init() override;
    QCoro::Task<bool> openFilesAsync() override;
    QCoro::Task<> closing() override;
    void closeFiles() override;
    ProgramThread::Procedure formProcedure(int number) override;

private:
    // The device types, read as the window's reads are, waiting for another
    // station's commit.
    QCoro::Task<> fillTypes();
    // The total shown and GLO:TotalAccessoriesValue := the costs of the
    // listed devices, once a count that another station's commit holds up
    // has waited for it.
    QCoro::Task<> recount();
    QCoro::Task<> writeBack();

    Globals& m_mutableGlobals;
    Decimal m_listedTotal{0, 2};
    bool m_writing = false;
    quint64 m_recounts = 0;
    DeviceType m_type;
    std::vector<Record> m_typeRows;
    QPointer<QComboBox> m_types;
    QPointer<QLabel> m_total;
    bool m_codeOpen = false;
};

// Started on a thread of its own.
QCoro::Task<> BrowseDevices(ProgramThread& thread, Globals& globals);

// The select list of the devices whose dbo_dev:CodeType is `codeType` (its
// first 3 characters), whatever computer they are attached to; called with
// ThreadRequest 4, it opens on the device in the Devices buffer and leaves
// the chosen device there.
QCoro::Task<> SelectDevices(ProgramThread& thread, const Globals& globals, QString codeType);
ListSpec SelectDevicesSpec(const QString& codeType);
