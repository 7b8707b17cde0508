#pragma once

#include "registers/common/RegisterForm.h"

class BlobImage;
class QLabel;

// The printer form: its first page holds the network, place and tray data
// with seven drop lists that offer codes of one category or the rows of a
// register (a value may also be typed), and ">>", which opens the typed IP
// address in the web browser; its second page holds the maintenance list
// with the maintenance total. The tab headings are hidden: "Printer
// Maintenance" and "Printer Information" switch the pages; "   Picture"
// takes a picture file into the record, shown beside Status. Without
// dbo_usr_lvl:Printers a change becomes a view; a view disables the page
// buttons and the drop lists, but ">>" stays usable.
class UpdatePrintersForm : public RegisterForm
{
    Q_OBJECT
public:
    UpdatePrintersForm(ProgramThread& thread, const Globals& globals);

    QPushButton* maintenanceButton() const { return m_toMaintenance; }
    QPushButton* informationButton() const { return m_toInformation; }
    QPushButton* pictureButton() const { return m_pictureButton; }
    const BlobImage& picture() const { return *m_image; }
    // ">>": the address beside the button, as typed, opened only as a web
    // address; anything else opens nothing and one message says why.
    void openAddress();

protected:
    void build() override;
    int Init() override;
    QCoro::Task<bool> openFilesAsync() override;

private:
    QCoro::Task<> choosePicture();

    QPushButton* m_toMaintenance = nullptr;
    QPushButton* m_toInformation = nullptr;
    QPushButton* m_pictureButton = nullptr;
    QLabel* m_pictureArea = nullptr;
    BlobImage* m_image = nullptr;
};

FormSpec UpdatePrintersSpec();

// Called with ThreadRequest 1, 2, 3 or 6.
QCoro::Task<> UpdatePrinters(ProgramThread& thread, const Globals& globals);
