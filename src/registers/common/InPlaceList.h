#pragma once

#include "platform/windows/FieldBinding.h"
#include "registers/common/RegisterDescription.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QMenu;
class QPushButton;
class QTableWidget;

// The rows of a child file that belong to one owner record, edited in the
// list itself: Insert primes a row with the owner's id, Change opens the
// highlighted row's cells for editing, Enter saves the row and Esc abandons
// it, Delete removes the row at once. Each saved or deleted row is in the
// file straight away; the list then refills and hands on the new sum. A
// cell may carry a button (the calendar, a select list) while it is edited.
class InPlaceList : public QWidget
{
public:
    // `owner` is the owner form's record, read for its id at each fill;
    // `globals` go to the select lists of the cell buttons.
    InPlaceList(ProgramThread& thread, const Globals& globals, InPlaceListSpec spec,
                const Record& owner, QWidget* parent = nullptr);

    const InPlaceListSpec& spec() const { return m_spec; }
    QTableWidget* table() const { return m_table; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }
    // Called with the sum of the summed field after each fill.
    void onSummed(std::function<void(const Decimal&)> summed) { m_summed = std::move(summed); }
    // A view shows the rows but changes none.
    void setViewOnly(bool viewOnly);
    // "&Insert", "&Change" and "&Delete" for the highlighted row, each
    // enabled when it can act; the list shows it on a right click.
    QMenu* popupMenu();

    // The child file is opened and closed by the owner form, with its own.
    // Reads the owner's rows in key order, waiting as the window's reads do
    // for another station's commit; false when the read failed (reported;
    // the sum then keeps its previous value) or when a later refill or an
    // edit came first.
    QCoro::Task<bool> refill();
    QCoro::Task<bool> insertRow();
    // Reads the row again, waiting as the refill does, and opens its cells;
    // false when it cannot be read (a lock that outlasts the wait is said).
    QCoro::Task<bool> changeRow(int row);
    // Keys while editing: Tab and Shift+Tab move between the cells, Tab on
    // the last cell and Enter save, Up and Down save and go on editing the
    // row above or below in the same column, Esc abandons.
    // Writes the row being edited: a new one into its reserved row, a
    // changed one through the relation manager. It stays in edit on failure.
    QCoro::Task<bool> saveRow();
    // Drops the edit; a new row's reserved row is released.
    QCoro::Task<> abandonRow();
    // The same as the owner form closes: at once, and nothing is read again.
    void dropRow();
    QCoro::Task<bool> deleteRow(int row);
    bool isEditing() const { return m_editRow >= 0; }
    // The line edit over column `column` of the row being edited.
    QWidget* cellEditor(int column) const;
    // The button beside that cell, null when it has none.
    QAbstractButton* cellButton(int column) const;
    // What the button of `column` does: the cell's text is kept, the calendar
    // or the select list runs, and a choice replaces the cell's value.
    QCoro::Task<bool> runCellButton(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Saves the row and goes on editing the row `step` away, in `column`.
    QCoro::Task<> saveAndMove(int step, int column);
    // Opens row `row` for editing with the focus in `column`.
    QCoro::Task<> editCell(int row, int column, Qt::FocusReason reason);
    int editorColumn(QObject* editor) const;
    void showRow(int row, const Record& record);
    // Widens the date and number columns to what they show and the cells
    // with a button to a whole value beside it, and the list to its columns.
    void fitColumns();
    // Brings the first column back into sight once a row's cells are closed.
    void scrollToStart();
    void openEditors(int row);
    void closeEditors();
    FileManager& file();
    const CellButtonSpec* cellButtonSpec(int column) const;
    // Reads row `row` again into the buffer, so that a write applies to it
    // as stored now; no other action starts meanwhile.
    QCoro::Task<bool> fetchRow(int row);
    void showReadError(const Status& status);

    ProgramThread& m_thread;
    const Globals& m_globals;
    InPlaceListSpec m_spec;
    const Record& m_owner;
    QTableWidget* m_table = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    std::vector<int> m_leastWidths; // what each column is never narrower than
    std::vector<Record> m_rows;
    std::vector<FieldBinding> m_editors;
    std::vector<QAbstractButton*> m_cellButtons;
    std::function<void(const Decimal&)> m_summed;
    int m_editRow = -1;
    qint64 m_savedPosition = -1; // where the last saved row is held in the file
    bool m_inserting = false;
    bool m_viewOnly = false;
    bool m_busy = false;     // a cell button's calendar or select list is open
    bool m_fetching = false; // a row is being read again for Change or Delete
    quint64 m_fills = 0;     // refills asked for: only the newest shows its rows
};
