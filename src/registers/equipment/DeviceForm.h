#pragma once

#include "registers/common/RegisterForm.h"
#include "ui/BlobImage.h"

#include <QPointer>
#include <QPushButton>

// The device type a device form is opened for, as the devices browse hands
// it on: the type's description, its code (a DeviceType code such as "CRT"),
// its category ("DVC", not used by the forms) and its Code row's id.
struct DeviceType
{
    QString description;
    QString codeType;
    QString category;
    qint64 codeId = 0;
};

// The two forms on one Devices record. The device form (UpdateDevices)
// shows the device's fields with the page of its type (a monitor's size, a
// DSL device's connection, a phone's numbers, a router's LAN access), the
// type list from the type's own category of sub-types, the picture, and a
// second page with the maintenance history; a change without the Devices
// right opens it for viewing. The attached-device form (General_Devices) is
// the same without the maintenance history and without a rights check, with
// its sub-types always from "TYP", for the device a computer form shows.
// Password entries are masked; no password reaches a tip, a message or Ctrl+H.
class DeviceForm : public RegisterForm
{
    Q_OBJECT
public:
    enum class Kind { Device, Attached };
    // The type pages, each with the fields it shows.
    enum class Page { MT, KB, DS, PH, RT };

    DeviceForm(ProgramThread& thread, const Globals& globals, Kind kind, DeviceType type);

    static Page pageOf(Kind kind, const QString& codeType);
    // The category the type list offers for `codeType`.
    static QString subTypeCategory(Kind kind, const QString& codeType);
    static QString typePrompt(Kind kind, const QString& codeType);
    static FormSpec specOf(Kind kind, const DeviceType& type);

    Page page() const { return m_page; }
    using FormProcedure::prompt;
    QLabel* pictureControl() const { return m_picture; }
    BlobImage& image() { return m_image; }
    QPushButton* pictureButton() const { return m_pictureButton; }
    QPushButton* dateButton() const { return m_dateButton; }
    QPushButton* maintenanceButton() const { return m_maintenance; }
    QPushButton* deviceInformationButton() const { return m_information; }
    // Which of the form's two views shows: the device or its maintenance.
    bool showingMaintenance() const;
    void showMaintenance(bool on);

protected:
    void build() override;
    int Init() override;
    QCoro::Task<bool> openFilesAsync() override;
    QCoro::Task<bool> saveRecord() override;

private:
    QCoro::Task<> choosePicture();

    Kind m_kind;
    DeviceType m_type;
    Page m_page;
    BlobImage m_image;
    QPointer<QLabel> m_picture;
    QPointer<QPushButton> m_pictureButton;
    QPointer<QPushButton> m_dateButton;
    QPointer<QPushButton> m_maintenance;
    QPointer<QPushButton> m_information;
};

// UpdateDevices(description, code type, category, CodeID): called by the
// devices browse with ThreadRequest 1, 2, 3 or 6; a new device takes the
// type's id, code and description.
QCoro::Task<> UpdateDevices(ProgramThread& thread, const Globals& globals, DeviceType type);

// General_Devices(description, code type, category, device id, CodeID):
// shows the device the caller has put into the thread's Devices record
// buffer, as a computer form's "View ... Information" buttons do; called
// without a request it shows the device editable and OK and Cancel close it
// without writing. Returns dbo_dev:DeviceID as the buffer holds it at the end.
QCoro::Task<qint32> General_Devices(ProgramThread& thread, const Globals& globals, DeviceType type,
                                    qint32 deviceId = 0);
