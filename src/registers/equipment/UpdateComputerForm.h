#pragma once

#include "registers/common/RegisterForm.h"

class BlobImage;
struct DeviceType;
class QLabel;
class QLineEdit;

// The form on one computer: identity, class, hardware, software and network
// data, the attached mouse, monitor and keyboard, the picture, and on a
// second page (reached by its buttons; the pages show no tabs) the
// maintenance total, the next maintenance date and the maintenance list.
// The five code drop lists offer the Code rows of one category each and
// copy the chosen description cut to the field's width. Without the
// computers right of the computer's class a change becomes a view.
//
// As ViewingComputer (the staff form's "View Computer") the same window is
// called without a request on the computer in the thread's buffer: it
// becomes a change, or a view without the right; the staff names can be
// typed in but are not stored, and the thread's Staff buffer is not touched.
class UpdateComputerForm : public RegisterForm
{
    Q_OBJECT
public:
    enum class Kind { Form, Viewing };

    UpdateComputerForm(ProgramThread& thread, const Globals& globals, Kind kind, QString header,
                       QString classDescription, QString classCode, qint32 classId);

    Kind kind() const { return m_kind; }
    // The form's own buttons by their object names, which the view form
    // keeps where it captions them otherwise: "AttachMouse", "ViewMouse",
    // "AttachMonitor", "ViewMonitor", "AttachKeyboard", "ViewKeyboard",
    // "AttachPicture", and "ToMaintenance" and "ToInformation", which
    // switch the pages.
    QPushButton* button(const QString& name) const;
    QLineEdit* headerEntry() const { return m_header; }
    QLineEdit* staffFirstName() const { return m_firstName; }
    QLineEdit* staffLastName() const { return m_lastName; }
    QLabel* picture() const { return m_picture; }
    BlobImage* image() const { return m_image; }
    // "Attach Picture": a picture file into dbo_comps:Picture, shown at once.
    QCoro::Task<> attachPicture();
    // The device type the last attach button used ("MCE", "CRT" or "KYB").
    const QString& deviceType() const { return m_deviceType; }

    // "  (New)" for an insert; "  (description model cpu-model+speed)" for
    // a change or delete; nothing for a view.
    static QString captionSuffix(RecordRequest request, const Record& computer);

    // The attach buttons: the device select list of the type; a chosen
    // device's id goes into the field, a closed list leaves it.
    QCoro::Task<> attach(const QString& type, FieldRef field);
    // The view buttons: the attached device in the device form, or the
    // attach button's select list when `askWhenNone` and none is attached.
    QCoro::Task<> viewDevice(const QString& type, FieldRef field, bool askWhenNone);

protected:
    void build() override;
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;

private:
    QPushButton* makeButton(const char* name, const QString& text, const char* icon = nullptr);
    // The first staff member holding the computer, read before the window
    // opens (waiting for another station's commit) and shown beside the
    // form's own fields.
    QCoro::Task<> readStaff();
    void showStaff();
    void showPage(int page);
    // The device type's Code row and the attached device (into the Devices
    // buffer), read for the device form, waiting for another station's
    // commit; the type as the form is called with it. `type` is a copy: the
    // read outlives the caller's argument when it waits.
    QCoro::Task<DeviceType> readDevice(QString type, qint32 deviceId);

    const Kind m_kind;
    QString m_headerText;
    QString m_deviceType;
    QLineEdit* m_header = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLabel* m_picture = nullptr;
    BlobImage* m_image = nullptr;
    std::vector<QPushButton*> m_buttons;
    bool m_staffOpen = false;
    QString m_staffFirstName;
    QString m_staffLastName;
    std::vector<FileId> m_opened; // relation managers opened with the form's own
};
