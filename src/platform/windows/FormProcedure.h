#pragma once

#include "platform/files/RelationManager.h"
#include "platform/windows/FieldBinding.h"
#include "platform/windows/Resizer.h"
#include "platform/windows/WindowProcedure.h"

#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// A form on one record of one file: insert, change, delete or view it, as
// the caller asks through ThreadRequest. A form declares itself in build():
//
//     void build() override
//     {
//         setTitle(QStringLiteral("Code Parameters"));
//         addTab(QStringLiteral("Code Parameters"));
//         addEntry(QStringLiteral("Code:"), dbo_cod::Code, QStringLiteral("@s3"));
//         ...
//     }
//
// Entries are bound to fields through their pictures and take part in the
// field history (Ctrl+H) in the order they are added. The opening sequence,
// the preparation for each request and the OK and Cancel protocol are the
// same for every form; a form adds PrimeFields and, where needed, validate().
class FormProcedure : public WindowProcedure
{
    Q_OBJECT
public:
    FormProcedure(ProgramThread& thread, QString name, QString wallpaper, RelationManager& file);

    RelationManager& relations() { return m_relations; }
    FileManager& file() { return m_relations.fileManager(); }
    Record& record() { return file().buffer(); }
    Record& history() { return *m_history; }

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }
    QTabWidget* tabs() const { return m_tabs; }
    // The control bound to `field`, null when none.
    QWidget* control(FieldRef field) const;
    const std::vector<FieldBinding>& bindings() const { return m_bindings; }

    // Shows every bound field from the record buffer.
    void displayAll();
    // Takes every editable control into `into`; false (with a message and the
    // focus on the control) when a value cannot be taken.
    bool takeAll(Record& into, bool tell = true);

    // What the form does for each request: 0 nothing, 1 the plain step, 2
    // the guarded one (Cancel asks before it drops changes, Delete asks
    // before it deletes). Set from the request when the form opens.
    int InsertAction() const { return m_insertAction; }
    int ChangeAction() const { return m_changeAction; }
    int DeleteAction() const { return m_deleteAction; }
    int CancelAction() const { return m_cancelAction; }
    QPushButton* OkControl() const { return m_okControl; }
    QKeySequence HistoryKey() const { return m_historyKey; }

    // The program is ending: a form with unsaved changes asks its cancel
    // question. True when the form may go (no changes, or Yes): it then ends
    // as Cancel ends it; false when the user keeps it (No).
    bool letGo();

protected:
    // Declares the window: title, tabs, fields, further buttons.
    virtual void build() = 0;
    // Fills further fields of a primed new record (after numbering).
    virtual void PrimeFields() {}
    // After the screen values are taken on OK: false keeps the form open.
    virtual bool validate() { return true; }
    // Further files to open with the form's, and what the form reads once
    // they are open (before its record is prepared); false when the window
    // must not open. closeFiles() undoes it.
    virtual bool openFiles() { return true; }
    // Its awaitable form, for a form whose further files or reads may have
    // to wait; by default openFiles().
    virtual QCoro::Task<bool> openFilesAsync();
    virtual void closeFiles() {}
    // OK's write, once the screen values are taken and validated: true
    // closes the form completed, false keeps it open. The base writes as the
    // request asks: into the reserved row of an insert, or a change through
    // the relation manager.
    virtual QCoro::Task<bool> saveRecord();
    // Removes what an insert that ends without OK has written: the reserved
    // row, and what a form writes for it before OK (a new user's rights
    // rows), so that a cancelled insert leaves nothing of itself. Run by
    // Cancel and by Kill while the row is still reserved.
    virtual Status giveUpInsert();

    // After Init: 0 lets Cancel close without asking (a form that writes
    // nothing before OK).
    void setCancelAction(int action) { m_cancelAction = action; }
    // Before Init: 1 deletes without asking "Confirm Delete".
    void setDeleteAction(int action) { m_deleteAction = action; }
    // Before Init: a delete request shows the form, and its OK deletes
    // (saveRecord() with the delete request), instead of deleting at once.
    void setDeleteShowsForm(bool shows) { m_deleteShowsForm = shows; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& title() const { return m_title; }
    void setResizeStrategy(ResizeStrategy strategy) { m_strategy = strategy; }
    // The opening (and minimum) size in dialog units.
    void setOpeningSize(int width, int height);
    // Further fields go onto a new tab with this caption.
    QWidget* addTab(const QString& caption);
    // Further fields go into a titled group beside the current page's other
    // groups, below the fields added to the page before its first group.
    QGroupBox* addGroup(const QString& title);
    QLineEdit* addEntry(const QString& prompt, FieldRef field, const QString& picture,
                        bool history = true);
    QLineEdit* addPasswordEntry(const QString& prompt, FieldRef field, const QString& picture);
    QComboBox* addDropList(const QString& prompt, FieldRef field, const QStringList& choices,
                           bool history = true);
    QCheckBox* addCheckBox(const QString& text, FieldRef field, qint64 on = 1, qint64 off = 0);
    QSpinBox* addSpinBox(const QString& prompt, FieldRef field, int minimum, int maximum,
                         bool history = true);
    QLabel* addDisplay(const QString& prompt, FieldRef field, const QString& picture);
    QPlainTextEdit* addTextBox(const QString& prompt, FieldRef field, bool history = true);
    // A control of the form's own on the current tab; `binding` when bound.
    void addRow(const QString& prompt, QWidget* control);
    void addBinding(const FieldBinding& binding, bool history);
    // A further button in the button row, before OK.
    QPushButton* addButton(const QString& text);
    // The prompt label of the row of `field`, null when none.
    QLabel* prompt(FieldRef field) const;

    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    void closeRequested() override;

    // The OK and Cancel protocol; public to the derived form's own buttons.
    QCoro::Task<> ok();
    void cancel();
    // Cancel's protocol; `end` false only asks and leaves the form open.
    bool giveUp(bool end);

private:
    QFormLayout* currentForm();
    void buildWindow();
    QCoro::Task<bool> prepare();
    void recallHistory(QObject* control);
    // A number entry, once left, shows its value as it will be stored
    // ("777" as "$777.00"), without touching the record buffer.
    void showAsStored(size_t binding);

    RelationManager& m_relations;
    int m_insertAction = 2;
    int m_changeAction = 2;
    int m_deleteAction = 2;
    int m_cancelAction = 2;
    bool m_deleteShowsForm = false;
    QPushButton* m_okControl = nullptr;
    QKeySequence m_historyKey = QKeySequence(Qt::CTRL | Qt::Key_H);
    Record* m_history = nullptr;
    Record m_saved;
    QString m_title;
    ResizeStrategy m_strategy = ResizeStrategy::ListsAndEntries;
    QSize m_openingSize;
    std::vector<FieldBinding> m_bindings;
    std::vector<int> m_historyFields; // indexes into m_bindings
    QWidget* m_body = nullptr;
    QTabWidget* m_tabs = nullptr;
    QFormLayout* m_form = nullptr;
    QWidget* m_page = nullptr;
    QHBoxLayout* m_groupRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    bool m_filesOpen = false;
};
