#pragma once

#include "platform/windows/FormProcedure.h"
#include "registers/common/RegisterDescription.h"
#include "registers/common/RightsCheck.h"

#include <QPointer>

class InPlaceList;
class QComboBox;
class QGroupBox;

// A form run from its description: tabs of fields with pictures, drop lists
// filled from a file, look-ups through Run(number), a right that turns a
// change into a view, and the description's priming and validation.
class RegisterForm : public FormProcedure
{
    Q_OBJECT
public:
    RegisterForm(ProgramThread& thread, const Globals& globals, FormSpec spec);

    const FormSpec& spec() const { return m_spec; }
    const Globals& globals() const { return m_globals; }
    // Runs look-up `number` (1 for the first): copies its `before` fields,
    // calls its select list and, when a row was chosen, copies the `after`
    // fields into the record and shows them. Returns the list's response.
    QCoro::Task<quint8> Run(int number);
    using FormProcedure::Run;
    // The button beside the field of look-up `number`, null when none.
    QPushButton* lookupButton(int number) const;
    // The edit-in-place list `number` (1 for the first), null when none.
    InPlaceList* list(int number) const;
    // The further buttons beside the fields, in the order of the description.
    const std::vector<QPushButton*>& fieldButtons() const { return m_fieldButtons; }
    // The button beside the date entry of `field`, null when none.
    QPushButton* calendarButton(FieldRef field) const;
    // Opens the calendar on the date of `field` and puts a chosen date into
    // the record and its entry; what was typed elsewhere is kept.
    QCoro::Task<> pickDate(FieldRef field);
    // The group box of the description's group named `name`, null when none.
    QGroupBox* group(const QString& name) const;
    using FormProcedure::addButton;
    using FormProcedure::addRow;

protected:
    void build() override;
    void PrimeFields() override;
    bool validate() override;
    QCoro::Task<bool> openFilesAsync() override;
    void closeFiles() override;

private:
    void addField(const FieldSpec& field);
    // `control` alone, or in a row with the field's look-up and further buttons.
    QWidget* withButtons(const FieldSpec& field, QWidget* control);
    void addList(const InPlaceListSpec& list);
    // A list's sum into its field of the record, or, when the field cannot
    // hold it, the picture's overflow shown and the sum kept for OK to refuse.
    void showSum(FieldRef into, const Decimal& total);
    QStringList readChoices(const ChoicesSpec& choices, std::vector<Record>& rows);

    const Globals& m_globals;
    FormSpec m_spec;
    std::vector<std::pair<int, QPushButton*>> m_lookupButtons;
    std::vector<QPushButton*> m_fieldButtons;
    std::vector<std::pair<FieldRef, QPushButton*>> m_calendarButtons;
    std::vector<QGroupBox*> m_groups;
    // The rows behind each file-filled drop list, by choice index.
    std::vector<std::vector<Record>> m_choiceRows;
    std::vector<QPointer<InPlaceList>> m_lists;
    // The sums of lists that their fields cannot hold, by field.
    std::vector<std::pair<FieldRef, Decimal>> m_unfitSums;
    int m_listFilesOpen = 0;             // how many of the lists' files are counted open
    std::vector<FileId> m_readFilesOpen; // the look-ups' and drop lists' files counted open
    RightsCheck m_rights;
};

// Runs the form of `spec` with the thread's request.
QCoro::Task<> runForm(ProgramThread& thread, const Globals& globals, FormSpec spec);
// The form as the procedure a list calls.
RegisterProcedure formOf(FormSpec spec);
