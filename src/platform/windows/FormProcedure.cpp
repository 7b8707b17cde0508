/*
 * Runs a form that inserts, changes, deletes or views one record. InitFiles() opens the files and
 * prepares the record, Init() builds and shows the window, and Kill() gives up an unfinished
 * insert and closes the files. The bindings collected while the window is built carry values
 * between the record buffer and the controls. OK takes the entries, validates them and writes;
 * Cancel asks about changes and puts the buffer back. Both measure changes against m_saved, the
 * record as the form started from it, so it has to be set before the user can act.
 */
#include "platform/windows/FormProcedure.h"

#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/Resizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const Message ChangesWillBeLost{
    QStringLiteral("Changes will be lost!"), QStringLiteral("Are you sure you want to cancel?"),
    MessageIcon::Question, MessageButton::Yes | MessageButton::No, MessageButton::No};

} // namespace

FormProcedure::FormProcedure(ProgramThread& thread, QString name, QString wallpaper,
                             RelationManager& file)
    : WindowProcedure(thread, std::move(name), std::move(wallpaper)), m_relations(file),
      m_saved(file.fileManager().layout())
{
}

QWidget* FormProcedure::control(FieldRef field) const
{
    // If a field is bound twice, the control bound first is returned; a field without a binding
    // gives null.
    for (const FieldBinding& b : m_bindings)
        if (b.field() == field)
            return b.control();
    return nullptr;
}

QLabel* FormProcedure::prompt(FieldRef field) const
{
    // A control may share its row with buttons or a unit: the row is the
    // widget the form's layout holds.
    for (QWidget* c = control(field); c && c != m_body; c = c->parentWidget())
        for (QFormLayout* form : m_body->findChildren<QFormLayout*>()) {
            // The row stays at -1 when this layout does not itself hold the widget, and the search
            // goes on with the next layout, then with the widget's parent.
            const int row = [&] {
                int r = -1;
                QFormLayout::ItemRole role;
                form->getWidgetPosition(c, &r, &role);
                return r;
            }();
            if (row >= 0)
                if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
                    return qobject_cast<QLabel*>(item->widget());
        }
    return nullptr;
}

void FormProcedure::setOpeningSize(int width, int height)
{
    m_openingSize = QSize(width, height);
}

QFormLayout* FormProcedure::currentForm()
{
    // The plain page is made on first use, so a form that begins with addTab() does not get one.
    // Index 0 puts it above the button row.
    if (!m_form) {
        m_page = new QWidget(m_body);
        auto* column = new QVBoxLayout(m_page);
        m_form = new QFormLayout;
        column->addLayout(m_form);
        static_cast<QVBoxLayout*>(m_body->layout())->insertWidget(0, m_page);
    }
    return m_form;
}

QWidget* FormProcedure::addTab(const QString& caption)
{
    if (!m_tabs) {
        m_tabs = new QTabWidget(m_body);
        static_cast<QVBoxLayout*>(m_body->layout())->insertWidget(0, m_tabs);
    }
    // Rows and groups added from here on go to this tab, because m_page and m_form now point at
    // it.
    m_page = new QWidget(m_tabs);
    auto* column = new QVBoxLayout(m_page);
    m_form = new QFormLayout;
    column->addLayout(m_form);
    // A row of groups belongs to one page. If it were kept, the next group would land on the
    // previous tab.
    m_groupRow = nullptr;
    m_tabs->addTab(m_page, caption);
    return m_page;
}

QGroupBox* FormProcedure::addGroup(const QString& title)
{
    // Makes sure that m_page exists before the row of groups is added to its layout.
    currentForm();
    if (!m_groupRow) {
        m_groupRow = new QHBoxLayout;
        static_cast<QVBoxLayout*>(m_page->layout())->addLayout(m_groupRow);
    }
    auto* group = new QGroupBox(title, m_page);
    // Later rows fill this group until another group or tab is added.
    m_form = new QFormLayout(group);
    m_groupRow->addWidget(group, 0, Qt::AlignTop);
    return group;
}

void FormProcedure::addRow(const QString& prompt, QWidget* control)
{
    // Without a prompt the control spans both columns of the form, as a check box with its own
    // text does.
    if (prompt.isEmpty())
        currentForm()->addRow(control);
    else
        currentForm()->addRow(new QLabel(prompt), control);
}

void FormProcedure::addBinding(const FieldBinding& binding, bool history)
{
    m_bindings.push_back(binding);
    // The position in m_bindings is kept rather than a pointer, as it stays right when the vector
    // grows and moves its elements.
    if (history)
        m_historyFields.push_back(int(m_bindings.size()) - 1);
}

QLineEdit* FormProcedure::addEntry(const QString& prompt, FieldRef field, const QString& picture,
                                   bool history)
{
    auto* e = new QLineEdit;
    addRow(prompt, e);
    addBinding(FieldBinding::entry(e, field, Picture::of(picture)), history);
    return e;
}

QLineEdit* FormProcedure::addPasswordEntry(const QString& prompt, FieldRef field,
                                           const QString& picture)
{
    QLineEdit* e = addEntry(prompt, field, picture, false);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QComboBox* FormProcedure::addDropList(const QString& prompt, FieldRef field,
                                      const QStringList& choices, bool history)
{
    auto* box = new QComboBox;
    box->addItems(choices);
    addRow(prompt, box);
    addBinding(FieldBinding::dropList(box, field), history);
    return box;
}

QCheckBox* FormProcedure::addCheckBox(const QString& text, FieldRef field, qint64 on, qint64 off)
{
    auto* box = new QCheckBox(text);
    addRow(QString(), box);
    addBinding(FieldBinding::checkBox(box, field, on, off), false);
    return box;
}

QSpinBox* FormProcedure::addSpinBox(const QString& prompt, FieldRef field, int minimum, int maximum,
                                    bool history)
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    addRow(prompt, box);
    addBinding(FieldBinding::spinBox(box, field), history);
    return box;
}

QLabel* FormProcedure::addDisplay(const QString& prompt, FieldRef field, const QString& picture)
{
    auto* label = new QLabel;
    addRow(prompt, label);
    addBinding(FieldBinding::display(label, field, Picture::of(picture)), false);
    return label;
}

QPlainTextEdit* FormProcedure::addTextBox(const QString& prompt, FieldRef field, bool history)
{
    auto* box = new QPlainTextEdit;
    addRow(prompt, box);
    addBinding(FieldBinding::textBox(box, field), history);
    return box;
}

QPushButton* FormProcedure::addButton(const QString& text)
{
    auto* button = new QPushButton(text, m_body);
    // In a dialog, an auto-default button becomes the default when it gets the focus, in place of
    // OK.
    button->setAutoDefault(false);
    // Each new button goes directly before OK, so added buttons keep the order of the calls. m_ok
    // must exist by then, which holds from build() on.
    m_buttonRow->insertWidget(m_buttonRow->indexOf(m_ok), button);
    return button;
}

void FormProcedure::displayAll()
{
    for (const FieldBinding& b : m_bindings)
        b.display(record());
}

bool FormProcedure::takeAll(Record& into, bool tell)
{
    // Stops at the first binding that refuses its input. Fields taken before it are already in
    // `into`, so a caller that must keep the buffer as it was passes a copy. Without `tell` a
    // refusal shows no message and moves no focus.
    for (const FieldBinding& b : m_bindings) {
        QString problem;
        if (b.take(into, problem))
            continue;
        if (tell) {
            thread().errors().show(Message{QStringLiteral("Invalid Entry"), problem,
                                           MessageIcon::Exclamation, MessageButton::Ok,
                                           MessageButton::Ok});
            b.control()->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    return true;
}

QCoro::Task<bool> FormProcedure::openFilesAsync()
{
    co_return openFiles();
}

QCoro::Task<bool> FormProcedure::InitFiles()
{
    m_history = &thread().history(name(), file().layout());
    // Every open is counted, also one that fails: Kill closes them all.
    const Status opened = co_await m_relations.openAsync();
    m_filesOpen = true;
    if (!opened)
        co_return false;
    setFilesOpened(true);
    const bool further = co_await openFilesAsync();
    if (!further)
        co_return false;
    if (Request() != RecordRequest::View) {
        m_changeAction = 2;
        // This value makes mayGiveUp() ask before changed entries are dropped.
        m_cancelAction = 2;
        co_return co_await prepare();
    }
    m_insertAction = m_changeAction = m_deleteAction = 1;
    m_cancelAction = 0;
    co_return true;
}

int FormProcedure::Init()
{
    WindowProcedure::Init();
    buildWindow();
    m_okControl = Request() == RecordRequest::View ? nullptr : m_ok;
    displayAll();
    openWindow();
    // Has to come before the search for the first field and before DecorateWindow(), since both go
    // by the read-only state.
    if (Request() == RecordRequest::View)
        for (const FieldBinding& b : m_bindings)
            b.setReadOnly(true);
    for (const FieldBinding& b : m_bindings)
        if (b.isEditable()) {
            setFirstField(b.control());
            break;
        }
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const FieldBinding& b = m_bindings[i];
        // Number entries are redrawn through their picture when editing ends. The lambda keeps the
        // index, not a reference into m_bindings.
        if (b.kind() == FieldBinding::Kind::Entry && b.picture().kind() == Picture::Kind::Number)
            connect(static_cast<QLineEdit*>(b.control()), &QLineEdit::editingFinished, this,
                    [this, i] { showAsStored(i); });
    }
    Resizer::apply(window(), m_strategy, m_openingSize);
    DecorateWindow(window(), m_title,
                   {{StandardButton::Ok, m_ok},
                    {StandardButton::Cancel, m_cancel},
                    {StandardButton::Help, m_help}},
                   m_ok);
    m_cancelAction = Request() == RecordRequest::View ? 0 : 2;
    focusFirstField();
    return 0;
}

QCoro::Task<bool> FormProcedure::prepare()
{
    // Brings the buffer to its starting state for the request and copies it to m_saved. True lets
    // the form open. False, which InitFiles() passes on, follows a failed priming or a delete that
    // needs no form.
    switch (Request()) {
    case RecordRequest::Insert:
        // A browse primes before calling; a form called on its own primes here.
        if (!file().isPrimed()) {
            const Status primed = co_await file().primeRecordAsync();
            if (!primed)
                co_return false;
        }
        // The initial values go in before the copy is made, so defaults the user never touched do
        // not count as changes.
        PrimeFields();
        m_saved = record();
        co_return true;
    case RecordRequest::Change:
        m_saved = record();
        co_return true;
    case RecordRequest::Delete: {
        if (m_deleteShowsForm) {
            m_saved = record();
            co_return true;
        }
        // Without a form there is no OK to report the outcome, so the delete runs here and sets
        // the response itself.
        const Status deleted = co_await m_relations.deleteRecordAsync(m_deleteAction == 2);
        setResponse(deleted ? RequestResult::Completed : RequestResult::Cancelled);
        co_return false;
    }
    default:
        m_saved = record();
        co_return true;
    }
}

void FormProcedure::buildWindow()
{
    m_body = new QWidget;
    auto* layout = new QVBoxLayout(m_body);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch();
    m_ok = StandardButton::make(StandardButton::Ok, m_body);
    m_cancel = StandardButton::make(StandardButton::Cancel, m_body);
    m_help = StandardButton::make(StandardButton::Help, m_body);
    m_buttonRow->addWidget(m_ok);
    m_buttonRow->addWidget(m_cancel);
    m_buttonRow->addWidget(m_help);
    layout->addLayout(m_buttonRow);
    setWindow(m_body);
    // The button row and its standard buttons must already be there: addButton() places its button
    // by the position of m_ok, and pages are inserted above the row.
    build();
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, &FormProcedure::cancel);
}

void FormProcedure::Kill()
{
    // An insert that ends without OK, however it ends (also when its opening
    // failed), must not leave its reserved row.
    if (OriginalRequest() == RecordRequest::Insert && Response() != RequestResult::Completed &&
        file().isPrimed())
        if (Status s = giveUpInsert(); !s)
            reservedRowKept(file(), s);
    // Follows the removal of the reserved row, which is done while the files are still open.
    // Clearing m_filesOpen keeps a repeated call from closing them twice.
    if (m_filesOpen) {
        closeFiles();
        m_relations.close();
        m_filesOpen = false;
    }
    WindowProcedure::Kill();
}

QCoro::Task<> FormProcedure::ok()
{
    // A click or Enter that arrives while the form is ending or waiting is dropped, so a save
    // cannot be started twice.
    if (isEnding() || isWaiting())
        co_return;
    // A view has nothing to store, so OK closes it with the same response as Cancel.
    if (Request() == RecordRequest::View) {
        post(RequestResult::Cancelled);
        co_return;
    }
    // The entries go straight into the live buffer. When one is refused, those before it stay
    // taken, and gaveUp() can still put m_saved back.
    if (!takeAll(record()))
        co_return;
    // The history keeps only what Ctrl+H can recall: a password entry, which
    // is never a history field, leaves no copy of its value behind.
    m_history->clear();
    for (int index : m_historyFields) {
        const FieldRef field = m_bindings[size_t(index)].field();
        m_history->setValue(field, record().value(field)).ignore(); // same layout, so it fits
    }
    // Validation sees the buffer with the entries already taken. The history is filled by then,
    // even if validation refuses the record.
    if (!validate()) {
        focusFirstField();
        co_return;
    }
    // While the write waits for a lock the form takes no input, so neither
    // a second OK nor Cancel can cross it.
    QCoro::Task<bool> save = saveRecord();
    const bool saved = co_await holding(std::move(save));
    if (saved)
        post(RequestResult::Completed);
    else
        focusFirstField(); // the window takes input again only now
}

QCoro::Task<bool> FormProcedure::saveRecord()
{
    // True means that the row is stored or needed no write. After a failed insert the form stays
    // open with its entries, ready for another OK.
    if (Request() == RecordRequest::Insert) {
        const Status inserted = co_await file().insertAsync();
        if (inserted)
            co_return true;
        focusFirstField();
        co_return false;
    }
    // A record equal to its starting state is not written at all, and OK still completes.
    if (record() == m_saved)
        co_return true;
    // The relation manager writes only over the row as read, inside its
    // transaction, and says "Record Was Not Updated" when another station
    // changed it; the form then shows the row as it is stored now.
    const Status s = co_await m_relations.updateAsync();
    if (s)
        co_return true;
    if (s.code() == ErrorCode::RecordChanged) {
        const qint64 position = record().position();
        // A row deleted meanwhile leaves the entries as typed, to save again.
        QCoro::Task<Status> read = file().fetchPositionAsync(position);
        const Status fetched = co_await std::move(read);
        // The form may have been ended during the wait, in which case its controls are left alone.
        if (isEnding())
            co_return false;
        if (fetched.code() == ErrorCode::FileIsLocked)
            thread().errors().showReadError(file().fileName(), fetched.errorText());
        m_saved = record();
    }
    displayAll(); // a restricted link was put back
    focusFirstField();
    co_return false;
}

Status FormProcedure::giveUpInsert()
{
    // Kill() and giveUp() use this blocking way because they are not coroutines and need the
    // result at once; cancel() awaits giveUpInsertAsync() instead.
    return file().cancelPrimed();
}

QCoro::Task<Status> FormProcedure::giveUpInsertAsync()
{
    co_return co_await file().cancelPrimedAsync();
}

QCoro::Task<> FormProcedure::cancel()
{
    // mayGiveUp() is tested last, so its question does not appear while the form is ending or
    // waiting.
    if (isEnding() || isWaiting() || !mayGiveUp())
        co_return;
    if (Request() != RecordRequest::View && OriginalRequest() == RecordRequest::Insert &&
        file().isPrimed()) {
        // While the reserved row is removed the form takes no input, so
        // neither OK nor a second Cancel can cross it.
        QCoro::Task<Status> removal = giveUpInsertAsync();
        const Status removed = co_await holding(std::move(removal));
        if (!removed) {
            // The form stays, so that Cancel can be tried again.
            reservedRowKept(file(), removed);
            focusFirstField();
            co_return;
        }
    }
    gaveUp();
}

bool FormProcedure::letGo()
{
    // A form that is already ending agrees without asking again.
    if (isEnding())
        return true;
    // A form that waits for a window it called is left to the program's end;
    // its question is asked all the same.
    return giveUp(!isWaiting());
}

bool FormProcedure::mayGiveUp()
{
    if (Request() == RecordRequest::View)
        return true;
    // The entries are taken into a copy, so asking leaves the live buffer untouched. An entry that
    // cannot be taken counts as a change, because it cannot be compared with m_saved.
    Record probe = record();
    const bool changed = !takeAll(probe, false) || !(probe == m_saved);
    // Any answer other than Yes keeps the form open, and No is the default button.
    if (changed && m_cancelAction == 2 &&
        thread().errors().show(ChangesWillBeLost) != MessageButton::Yes) {
        focusFirstField();
        return false;
    }
    return true;
}

void FormProcedure::gaveUp()
{
    if (Request() != RecordRequest::View) {
        // Undoes what takeAll() put into the live buffer. After an insert the buffer is then
        // emptied, so the primed values do not stay behind.
        record() = m_saved;
        if (OriginalRequest() == RecordRequest::Insert)
            record().clear();
    }
    post(RequestResult::Cancelled);
}

bool FormProcedure::giveUp(bool end)
{
    if (!mayGiveUp())
        return false;
    // Without `end` only the question is asked: the reserved row stays and no response is posted.
    if (!end)
        return true;
    // A reserved row that cannot be removed keeps the form open, and the false result tells the
    // caller that it did not end.
    if (Request() != RecordRequest::View && OriginalRequest() == RecordRequest::Insert &&
        file().isPrimed() && !giveUpInsert()) {
        focusFirstField();
        return false;
    }
    gaveUp();
    return true;
}

void FormProcedure::closeRequested()
{
    cancel();
}

void FormProcedure::showAsStored(size_t binding)
{
    const FieldBinding& b = m_bindings[binding];
    auto* entry = qobject_cast<QLineEdit*>(b.control());
    if (!entry || !b.isEditable())
        return;
    // What cannot be taken stays as typed, for OK to say why.
    Record taken = record();
    QString problem;
    if (!b.take(taken, problem))
        return;
    // Kept so that the typed text can be put back if the formatted one turns out to lose the
    // value.
    const QString typed = entry->text();
    b.display(taken);
    // A value the picture cannot show (its '#' marks) is left as typed too.
    Record again = taken;
    // Reads the formatted text back; it must parse and give the same value that was taken from the
    // typed text.
    if (!b.take(again, problem) || again.value(b.field()) != taken.value(b.field()))
        entry->setText(typed);
}

void FormProcedure::recallHistory(QObject* control)
{
    for (int index : m_historyFields) {
        const FieldBinding& b = m_bindings[index];
        // Controls that are not history fields, and read-only ones, match nothing here, so the key
        // leaves them unchanged.
        if (b.control() != control || !b.isEditable())
            continue;
        // What has been typed so far is taken without messages first; then only the recalled field
        // is overwritten and redrawn.
        takeAll(record(), false);
        // The history holds a value the same field took before, so it fits.
        record().setValue(b.field(), m_history->value(b.field())).ignore();
        b.display(record());
        return;
    }
}

bool FormProcedure::TakeEvent(QObject* target, QEvent* event)
{
    // Returns true for the keys handled here, which are the history key, Escape and Enter; other
    // events are left to their usual handling.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) == m_historyKey) {
        // The focus sits in the inner editor, while the bindings know only the outer control, so
        // the search needs the parent.
        QObject* control = target;
        // A spin box's or drop list's editor is a child of the bound control.
        if (qobject_cast<QLineEdit*>(target) && target->parent() &&
            (qobject_cast<QSpinBox*>(target->parent()) ||
             qobject_cast<QComboBox*>(target->parent())))
            control = target->parent();
        recallHistory(control);
        return true;
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        cancel();
        return true;
    }
    // Enter starts a new line in a text box and belongs to the button that has the focus, so both
    // are left out. Elsewhere it acts as OK.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier && !qobject_cast<QPlainTextEdit*>(target) &&
        !qobject_cast<QPushButton*>(target)) {
        ok();
        return true;
    }
    return false;
}
