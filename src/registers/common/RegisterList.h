#pragma once

#include "platform/windows/BrowseProcedure.h"
#include "registers/common/RegisterDescription.h"
#include "registers/common/RightsCheck.h"

class QLabel;
class QLineEdit;

// A browse or select list run from its description: columns, orders with
// tabs and locators, joins, filter, right, row colours and icons, per-tab
// buttons, the total over the filtered list, and the form it calls. Request
// 4 makes it a select list, as for every BrowseProcedure.
class RegisterList : public BrowseProcedure
{
    Q_OBJECT
public:
    RegisterList(ProgramThread& thread, const Globals& globals, ListSpec spec);

    const ListSpec& spec() const { return m_spec; }
    const Globals& globals() const { return m_globals; }
    // The further buttons, in the order of the description.
    const std::vector<QPushButton*>& extraButtons() const { return m_buttons; }
    // The description's total over the rows the list's filter lets through.
    // A sum that another station's commit holds up waits for it (on a timer,
    // the event loop running) as the list's reads do; none is read once the
    // list is gone or has closed its files.
    QCoro::Task<Status> total(Decimal& sum);
    // The total as last counted; nullopt before the first count.
    const std::optional<Decimal>& lastTotal() const { return m_lastTotal; }
    // The header strip's text and total, null when the list has none.
    QLineEdit* headerEntry() const { return m_headerEntry; }
    QLabel* totalLabel() const { return m_totalLabel; }

protected:
    ProgramThread::Procedure formProcedure(int number) override;
    QCoro::Task<bool> openFilesAsync() override;
    QCoro::Task<> closing() override;
    void closeFiles() override;
    void orderSet() override;
    void newSelection() override;
    void windowBuilt() override;
    void addPopupActions(std::vector<ListAction>& actions) override;

private:
    void makeButtons();
    void countTotal();
    void showTotal(const Decimal& sum);

    const Globals& m_globals;
    ListSpec m_spec;
    std::vector<QPushButton*> m_buttons;
    RightsCheck m_rights;
    std::optional<Decimal> m_lastTotal;
    quint64 m_totalsAsked = 0;
    bool m_totalPending = false;
    QLineEdit* m_headerEntry = nullptr;
    QLabel* m_totalLabel = nullptr;
    bool m_filesClosed = false;
};

// The join of a description over the thread's file of the joined register.
View::Join viewJoin(ProgramThread& thread, const JoinSpec& spec);

// Runs the list of `spec` on the thread; a select list leaves the chosen row
// in the file's record buffer.
QCoro::Task<> runList(ProgramThread& thread, const Globals& globals, ListSpec spec);
