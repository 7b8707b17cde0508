/*
 * Turns a FormSpec value into a working edit form. Opening the files comes first: it also decides
 * whether the form becomes a view, and building the pages reads that decision and starts reading
 * the child lists. Typed values reach the form's record through field bindings, and look-ups, the
 * calendar and drop lists first write to that record and then display it again. Several steps are
 * coroutines that may outlast the form or its controls, so they check for both after waiting.
 * Closing undoes exactly the opens that were counted, even after an opening that stopped halfway.
 */
#include "registers/common/RegisterForm.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/values/FixedText.h"
#include "platform/windows/DatePicker.h"
#include "platform/windows/IconMap.h"
#include "registers/common/InPlaceList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace {

// Runs `use` when the user starts to work in a control: focus or a click.
class UseWatcher : public QObject
{
public:
    UseWatcher(QObject* parent, std::function<void()> use) : QObject(parent), m_use(std::move(use))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A click can bring both a focus event and a press, so `m_use` may run twice in a row and
        // must bear that.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            m_use();
        // False lets the event go on to the control, which still takes the focus or opens its
        // list.
        return false;
    }

private:
    std::function<void()> m_use;
};

// The choices of a drop list as its text field will hold them: a longer
// description is offered cut to the field, so that what the list shows is
// what is stored.
QStringList asStored(QStringList texts, const Record& record, FieldRef field)
{
    const auto& f = record.layout().field(field);
    // Fields that are not text pass through unchanged. The refill in fillChoices() finds the
    // current choice by its text, so old and new texts must be cut in the same way.
    if (isText(f.type))
        for (QString& t : texts)
            t = FixedText::clip(FixedText::cutToWidth(t, f.width));
    return texts;
}

} // namespace

// The base class is initialised before the members, so spec.procedure and spec.file are read
// before `spec` is moved into m_spec.
RegisterForm::RegisterForm(ProgramThread& thread, const Globals& globals, FormSpec spec)
    : FormProcedure(thread, spec.procedure, globals.Wallpaper,
                    ThreadDictionary::of(thread).relations(spec.file)),
      m_globals(globals), m_spec(std::move(spec))
{
}

namespace {

// The files that the form's look-ups and drop lists read while it is open.
std::vector<FileId> readFiles(const FormSpec& spec)
{
    std::vector<FileId> files;
    // A file used by several drop lists is taken once, in the order first met, so it gets one open
    // and one matching close.
    const auto take = [&files](FileId id) {
        if (std::find(files.begin(), files.end(), id) == files.end())
            files.push_back(id);
    };
    // A look-up without `fetchBy` reads nothing itself; only its file's record buffer is used, so
    // the form needs no open for it.
    for (const LookupSpec& lookup : spec.lookups)
        if (lookup.fetchBy)
            take(lookup.file);
    const auto takeChoices = [&](const std::vector<FieldSpec>& fields) {
        for (const FieldSpec& f : fields)
            if (f.choices)
                take(f.choices->file);
    };
    for (const TabSpec& tab : spec.tabs) {
        takeChoices(tab.fields);
        for (const GroupSpec& group : tab.groups)
            takeChoices(group.fields);
    }
    return files;
}

} // namespace

// Stops at the first failure and leaves what was opened so far to closeFiles(), which therefore
// has to run after a false result too.
QCoro::Task<bool> RegisterForm::openFilesAsync()
{
    // The files read while the form is open are opened now, with the waits
    // of an open, so that no read of a look-up or a drop list meets a holder
    // it cannot wait for.
    for (FileId id : readFiles(m_spec)) {
        const Status opened = co_await ThreadDictionary::of(thread()).file(id).openNowAsync();
        m_readFilesOpen.push_back(id); // counted also when it fails
        if (!opened)
            co_return false;
    }
    for (const InPlaceListSpec& list : m_spec.lists) {
        const Status opened =
            co_await ThreadDictionary::of(thread()).relations(list.file).openAsync();
        // Counted also when it fails: closeFiles() undoes it either way.
        ++m_listFilesOpen;
        if (!opened)
            co_return false;
    }
    // There are three outcomes: empty means the right could not be determined and the form does
    // not open, false turns the form into a view, and true leaves the request as it is.
    const std::optional<bool> granted =
        co_await m_rights.open(thread(), m_globals.UserID, m_spec.right);
    if (!granted)
        co_return false;
    if (!*granted)
        changeToView();
    co_return true;
}

// Rows in edit are dropped first, while the child files are still open, because a new row's
// reserved row has to be released in its file. The count and the list of files are then reset, so
// a second call does not close them again.
void RegisterForm::closeFiles()
{
    // A row still being added is given up; the saved ones stay whatever the
    // form's own OK or Cancel did.
    for (const QPointer<InPlaceList>& list : m_lists)
        if (list)
            list->dropRow();
    // Lists are opened in the order of the spec, so the count alone tells which ones to close: if
    // the second of three fails, the count is 2 and entries 0 and 1 are closed.
    for (int i = 0; i < m_listFilesOpen; ++i)
        ThreadDictionary::of(thread()).relations(m_spec.lists[size_t(i)].file).close();
    m_listFilesOpen = 0;
    for (FileId id : m_readFilesOpen)
        ThreadDictionary::of(thread()).file(id).close();
    m_readFilesOpen.clear();
    m_rights.close(thread());
}

void RegisterForm::build()
{
    setTitle(m_spec.title);
    setResizeStrategy(m_spec.resize);
    // One empty slot per list of the spec keeps list(number) in the order of the spec, whichever
    // page is built first.
    m_lists.assign(m_spec.lists.size(), nullptr);
    for (size_t t = 0; t < m_spec.tabs.size(); ++t) {
        const TabSpec& tab = m_spec.tabs[t];
        // A tab without a caption adds no page; its fields go straight onto the form, and tabs()
        // may then be null, which is why it is tested below.
        if (!tab.caption.isEmpty())
            addTab(tab.caption);
        for (const FieldSpec& f : tab.fields)
            addField(f);
        for (const GroupSpec& g : tab.groups) {
            m_groups.push_back(addGroup(g.title));
            m_groups.back()->setObjectName(g.name);
            for (const FieldSpec& f : g.fields)
                addField(f);
        }
        for (size_t l = 0; l < m_spec.lists.size(); ++l)
            if (m_spec.lists[l].tab == int(t)) {
                addList(m_spec.lists[l]);
                // addList() appends, so the new list is moved from the end into its own slot. With
                // list 0 on the second page and list 1 on the first, list 1 is built first, goes
                // to slot 1, and slot 0 stays empty until its page comes.
                m_lists[l] = m_lists.back();
                m_lists.pop_back();
            }
    }
    if (m_spec.tabsHidden && tabs())
        tabs()->tabBar()->hide();
}

void RegisterForm::addList(const InPlaceListSpec& spec)
{
    auto* list = new InPlaceList(thread(), m_globals, spec, record());
    addRow(QString(), list);
    list->setViewOnly(Request() == RecordRequest::View);
    // The handler is set before the refill below, which may finish at once and would otherwise
    // hand its sum to nobody.
    if (spec.sumInto) {
        const FieldRef into = *spec.sumInto;
        list->onSummed([this, into](const Decimal& total) { showSum(into, total); });
    }
    m_lists.push_back(list);
    // The task is not awaited: it starts at once and runs on by itself, and the list reports a
    // failed read.
    list->refill();
}

void RegisterForm::showSum(FieldRef into, const Decimal& total)
{
    // The field's earlier entry goes first, so there is at most one per field, and a later sum
    // that fits, for instance after a row is deleted, lets OK pass again.
    std::erase_if(m_unfitSums, [into](const auto& unfit) { return unfit.first == into; });
    // A sum the field cannot hold is never stored in its place (the record
    // keeps what it held): OK refuses to save until the rows' sum fits.
    const bool fits = bool(record().setDecimal(into, total));
    if (!fits)
        m_unfitSums.emplace_back(into, total);
    // Only the total is shown again: the other fields keep what was typed.
    for (const FieldBinding& b : bindings())
        if (b.field() == into) {
            if (fits)
                b.display(record());
            else
                b.displayOverflow();
        }
}

InPlaceList* RegisterForm::list(int number) const
{
    // Numbers start at 1. The result is also null for a list whose `tab` matches no page, since
    // its slot was never filled.
    if (number < 1 || number > int(m_lists.size()))
        return nullptr;
    return m_lists[size_t(number - 1)];
}

// Used for both the first fill and later refills. `choices` is taken by value because the
// coroutine may wait longer than the caller's copy lives. The box's items and m_choiceRows[index]
// must change together: a chosen item's position is used as the index of its row.
QCoro::Task<> RegisterForm::fillChoices(QComboBox* box, size_t index, ChoicesSpec choices,
                                        FieldRef field)
{
    const QPointer<RegisterForm> alive(this);
    const QPointer<QComboBox> control(box);
    QStringList now;
    std::vector<Record> fresh;
    QCoro::Task<bool> reading = readChoices(choices, now, fresh);
    // Must be asked before the await: afterwards a read that had to wait can no longer be told
    // from one that finished at once.
    const bool late = !reading.isReady();
    const bool read = co_await std::move(reading);
    // An open list keeps what it offers: the user is choosing from it.
    if (!alive || !control || box->view()->isVisible())
        co_return;
    // When nothing has been offered yet there is nothing to keep, so a failed first read goes on;
    // the next use of the box reads again.
    if (!read && !m_choiceRows[index].empty())
        co_return; // a failed read keeps what was offered
    now = asStored(std::move(now), record(), field);
    if (box->count() == 0) {
        // Qt makes the first item current when an empty box is filled, so a late fill has to
        // display the record's own value again.
        box->addItems(now);
        m_choiceRows[index] = std::move(fresh);
        // A fill that waited comes after the form showed its record.
        if (late)
            for (const FieldBinding& b : bindings())
                if (b.control() == box)
                    b.display(record());
        co_return;
    }
    const int at = box->currentIndex();
    const QString current = at >= 0 ? box->itemText(at) : QString();
    const QString typedText = box->currentText();
    // Emptying and refilling moves the current index; with signals blocked, nobody takes that for
    // a change by the user.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(now);
    // The choice is found by text because its position may move: with A and C listed and C current
    // at 1, an added B puts C at 2. A choice that is no longer in the file gives -1, and the
    // record is not touched.
    box->setCurrentIndex(at >= 0 ? box->findText(current) : -1);
    if (box->isEditable())
        box->setEditText(typedText); // what was typed stays
    m_choiceRows[index] = std::move(fresh);
}

// `texts` and `rows` are filled across a wait, so the caller must keep them alive until the task
// ends. Entry i of each comes from the same record.
QCoro::Task<bool> RegisterForm::readChoices(const ChoicesSpec& choices, QStringList& texts,
                                            std::vector<Record>& rows)
{
    FileManager& source = ThreadDictionary::of(thread()).file(choices.file);
    if (!source.open())
        co_return false;
    ViewQuery q;
    q.key = choices.key;
    q.filter = choices.filter;
    Record row(source.layout());
    const QPointer<RegisterForm> alive(this);
    // Tried again, whole, while another station's commit holds the file
    // up; never once the form (and with it its open of the file) is gone.
    LockWait::Attempt read = [&] {
        if (!alive)
            return Status();
        // Each attempt starts empty; otherwise the rows read before an interrupted attempt would
        // be listed twice.
        rows.clear();
        texts.clear();
        return source.select(q, row, [&] {
            rows.push_back(row);
            texts << row.text(choices.shown);
            return true;
        });
    };
    const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    if (!alive)
        co_return false;
    if (!s)
        thread().errors().showReadError(source.fileName(), s.errorText());
    // Matches the open() above; the form's own open from openFilesAsync() is separate and stays.
    source.close();
    co_return bool(s);
}

// Returns what goes into the form's row: the control alone, or a widget holding it and its
// buttons. The binding is made to the control itself in either case.
QWidget* RegisterForm::withButtons(const FieldSpec& f, QWidget* control)
{
    if (!f.lookup && !f.calendar && f.buttons.empty())
        return control;
    // The field's buttons sit beside it, in its row.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    const bool view = Request() == RecordRequest::View;
    // A field with both a look-up and a calendar gets the look-up button only.
    if (f.lookup) {
        auto* button = new QPushButton(f.buttonText, row);
        button->setObjectName(f.buttonText);
        // An auto-default button in a dialog would be pressed by Enter in an entry field and open
        // the list unasked.
        button->setAutoDefault(false);
        // A look-up changes the record: a view has none.
        button->setEnabled(!view);
        layout->addWidget(button);
        const int number = *f.lookup;
        m_lookupButtons.emplace_back(number, button);
        connect(button, &QPushButton::clicked, this, [this, number] { Run(number); });
    } else if (f.calendar) {
        auto* button = new QPushButton(f.buttonText, row);
        button->setObjectName(f.buttonText);
        button->setAutoDefault(false);
        layout->addWidget(button);
        const FieldRef field = f.field;
        button->setIcon(IconMap::icon(QStringLiteral("Calendar.ico")));
        m_calendarButtons.emplace_back(field, button);
        // pickDate() itself turns away a view, so the button needs no test here.
        connect(button, &QPushButton::clicked, this, [this, field] { pickDate(field); });
    }
    for (const FieldButtonSpec& b : f.buttons) {
        auto* button = new QPushButton(b.text, row);
        button->setObjectName(b.text);
        button->setAutoDefault(false);
        button->setToolTip(b.tip);
        button->setEnabled(!view || b.inView);
        layout->addWidget(button);
        m_fieldButtons.push_back(button);
        const auto action = b.action;
        // The action is held back while the form waits for a called procedure or is closing, since
        // it could change the record in the middle of either.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action && !isWaiting() && !isEnding())
                action(*this);
        });
    }
    return row;
}

void RegisterForm::addField(const FieldSpec& f)
{
    QWidget* control = nullptr;
    switch (f.kind) {
    case FieldSpec::Kind::Entry:
    case FieldSpec::Kind::Password: {
        auto* entry = new QLineEdit;
        if (f.kind == FieldSpec::Kind::Password)
            entry->setEchoMode(QLineEdit::Password);
        addRow(f.prompt, withButtons(f, entry));
        // A password is never kept in the field history.
        addBinding(FieldBinding::entry(entry, f.field, Picture::of(f.picture)),
                   f.history && f.kind == FieldSpec::Kind::Entry);
        control = entry;
        break;
    }
    case FieldSpec::Kind::DisplayOnly:
        addDisplay(f.prompt, f.field, f.picture);
        // Returns before the common end of the method, so `readOnly` and `tip` have no effect on a
        // display field.
        return;
    case FieldSpec::Kind::CheckBox:
        // Without a `checkedText` the plain check box below is used, and `box` and `history` are
        // not looked at.
        if (!f.checkedText.isEmpty()) {
            auto* box = new QCheckBox(f.box);
            addRow(f.prompt, box);
            addBinding(FieldBinding::checkBox(box, f.field, f.checkedText, f.uncheckedText),
                       f.history);
            control = box;
        } else {
            control = addCheckBox(f.prompt, f.field);
        }
        break;
    case FieldSpec::Kind::DropList: {
        auto* box = new QComboBox;
        addRow(f.prompt, withButtons(f, box));
        addBinding(FieldBinding::dropList(box, f.field), f.history);
        control = box;
        if (f.typed) {
            // The entry takes what fits the field; a longer choice is cut to it.
            box->setEditable(true);
            // Enter in a typed box would otherwise add an item that has no row in m_choiceRows,
            // and the positions would no longer agree.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->lineEdit()->setMaxLength(record().layout().field(f.field).width);
        }
        if (f.choices) {
            // An index is kept, not a reference, because later drop lists make m_choiceRows grow
            // and may move its elements.
            const size_t index = m_choiceRows.size();
            m_choiceRows.emplace_back();
            const ChoicesSpec choices = *f.choices;
            // Filled now (at once unless another station's commit holds the
            // file up), and read again whenever the user works in the list,
            // so that codes added meanwhile are offered; the choice shown stays.
            const FieldRef field = f.field;
            fillChoices(box, index, choices, field);
            // The watcher is a child of the box and goes with it. An open list is tested here to
            // save the read, and again in fillChoices() because it may open during the wait.
            box->installEventFilter(new UseWatcher(box, [this, box, index, choices, field] {
                if (!box->view()->isVisible())
                    fillChoices(box, index, choices, field);
            }));
            const auto copy = f.choices->copy;
            // Qt sends `activated` only for a choice made by the user, so refilling or displaying
            // the record never copies the further fields.
            connect(box, &QComboBox::activated, this, [this, index, copy](int chosen) {
                if (chosen < 0 || chosen >= int(m_choiceRows[index].size()))
                    return;
                const Record& from = m_choiceRows[index][size_t(chosen)];
                // Copying ends at the first value the form's field does not take; the fields
                // copied before it keep their new values.
                for (const auto& [fromField, toField] : copy)
                    if (!record().setValue(toField, from.value(fromField)))
                        return;
            });
        }
        break;
    }
    }
    // Bindings are found by their control, so this has to come after the binding was added above.
    if (f.readOnly)
        for (const FieldBinding& b : bindings())
            if (b.control() == control)
                b.setReadOnly(true);
    if (control && !f.tip.isEmpty())
        control->setToolTip(f.tip);
}

QPushButton* RegisterForm::calendarButton(FieldRef field) const
{
    for (const auto& [f, button] : m_calendarButtons)
        if (f == field)
            return button;
    return nullptr;
}

QGroupBox* RegisterForm::group(const QString& name) const
{
    // Groups without a name all have an empty object name, so an empty `name` finds none instead
    // of the first of them.
    for (QGroupBox* g : m_groups)
        if (!name.isEmpty() && g->objectName() == name)
            return g;
    return nullptr;
}

QCoro::Task<> RegisterForm::pickDate(FieldRef field)
{
    if (isWaiting() || isEnding() || Request() == RecordRequest::View)
        co_return;
    // Takes over what was typed but not yet stored, so that the calendar opens on the date the
    // user sees.
    takeAll(record(), false);
    const qint32 day = qint32(record().number(field));
    const QString title = QString::fromLatin1(DatePicker::DefaultTitle);
    const QPointer<RegisterForm> alive(this);
    QCoro::Task<std::optional<qint32>> picking = DatePicker::pick(window(), title, day);
    const std::optional<qint32> chosen = co_await std::move(picking);
    if (!alive || !window() || isEnding())
        co_return;
    // Closing the calendar without a choice leaves the field alone; only this field is shown again
    // after a choice.
    if (chosen && record().setNumber(field, *chosen))
        for (const FieldBinding& b : bindings())
            if (b.field() == field)
                b.display(record());
    focusFirstField();
}

QPushButton* RegisterForm::lookupButton(int number) const
{
    for (const auto& [n, button] : m_lookupButtons)
        if (n == number)
            return button;
    return nullptr;
}

// Runs look-up `number`, counted from 1. The looked-up file's record buffer carries data both
// ways: `before` fills it, the select list leaves the chosen row in it, and `after` copies from
// it. Every refusal gives Cancelled, including a second call while the form is still waiting for
// the first.
QCoro::Task<quint8> RegisterForm::Run(int number)
{
    if (number < 1 || number > int(m_spec.lookups.size()) || isWaiting() || isEnding() ||
        Request() == RecordRequest::View)
        co_return quint8(RequestResult::Cancelled);
    const LookupSpec lookup = m_spec.lookups[size_t(number - 1)];
    // What the user typed so far is kept, and the copies start from it.
    takeAll(record(), false);
    FileManager& looked = ThreadDictionary::of(thread()).file(lookup.file);
    Record& target = looked.buffer();
    // Cleared so that key fields not set by `before` do not keep values from an earlier use of
    // this shared buffer.
    if (lookup.fetchBy)
        target.clear();
    for (const auto& [from, to] : lookup.before)
        if (!target.setValue(to, record().value(from)))
            co_return quint8(RequestResult::Cancelled);
    if (lookup.fetchBy && !target.keyIsBlank(*lookup.fetchBy)) {
        // A failed read may leave the buffer changed, so the values copied in are kept to be put
        // back.
        const Record wanted = target;
        Status found = co_await looked.openNowAsync();
        if (found)
            found = co_await looked.fetchAsync(*lookup.fetchBy);
        if (!found)
            target = wanted; // not there: the list opens on its first row
        looked.close();
    }
    // `procedureFor` is asked only after takeAll(), so a list limited by a field of the record
    // goes by what was just typed.
    const RegisterProcedure procedure =
        lookup.procedureFor ? lookup.procedureFor(*this) : lookup.procedure;
    if (!procedure)
        co_return quint8(RequestResult::Cancelled);
    const Globals& globals = m_globals;
    ProgramThread::Procedure list = [procedure, &globals](ProgramThread& t) {
        return procedure(t, globals);
    };
    const quint8 result = co_await call(RecordRequest::Select, std::move(list));
    if (RequestResult(result) == RequestResult::Completed) {
        for (const auto& [from, to] : lookup.after)
            if (!record().setValue(to, target.value(from)))
                break;
        if (lookup.chosen)
            lookup.chosen(*this);
    }
    if (lookup.closed)
        lookup.closed(*this);
    // The copies, `chosen` and `closed` may each have changed any field, so all are shown again;
    // typed text is not lost, as it was stored in the record before the call.
    displayAll();
    focusFirstField();
    co_return result;
}

void RegisterForm::PrimeFields()
{
    if (m_spec.prime)
        m_spec.prime(*this);
}

bool RegisterForm::validate()
{
    // A sum that does not fit is refused before the register's own check runs. Only the first one
    // is reported; another shows up at the next try.
    if (!m_unfitSums.empty()) {
        const auto& [field, sum] = m_unfitSums.front();
        const FieldDef& def = record().layout().field(field);
        // The message names the field by its prompt as the user sees it, "Total:" becoming
        // "Total", or by its field name when it has no prompt.
        const QLabel* label = prompt(field);
        QString name = label ? label->text().trimmed() : record().layout().fieldName(field);
        if (name.endsWith(u':'))
            name.chop(1);
        // Works out the greatest value in the field's smallest unit: 5 digits give 100000, less 1
        // is 99999, which with 2 places reads 999.99. A qint64 carries this up to 18 digits.
        qint64 largest = 1;
        for (int d = 0; d < Decimal::digitsForBytes(def.width); ++d)
            largest *= 10;
        thread().errors().show(Message{
            QStringLiteral("Invalid Entry"),
            QStringLiteral("%1 cannot hold %2, the sum of the listed rows: it holds at most %3.\n"
                           "The record is not saved until the sum fits.")
                .arg(name, sum.toString(), Decimal(largest - 1, def.places).toString()),
            MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
        return false;
    }
    return m_spec.validate ? m_spec.validate(*this) : true;
}

// `spec` is taken by value and the form lives in the coroutine's frame, so both last until Run()
// has ended, however often it waits.
QCoro::Task<> runForm(ProgramThread& thread, const Globals& globals, FormSpec spec)
{
    RegisterForm form(thread, globals, std::move(spec));
    co_await form.Run();
}

RegisterProcedure formOf(FormSpec spec)
{
    // The procedure keeps its own copy of the spec and passes a fresh one to each call, so it can
    // be run any number of times.
    return [spec](ProgramThread& thread, const Globals& globals) {
        return runForm(thread, globals, spec);
    };
}
