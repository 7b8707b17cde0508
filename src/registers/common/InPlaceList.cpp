/*
 * Shows the child rows of one owner record in a table and edits them in its cells. refill() reads
 * the rows into m_rows, where the index is the table row. To edit, a row is first fetched, or
 * primed for an insert, into the file's buffer; openEditors() fills entries from that buffer, and
 * saveRow() takes them back, writes and refills. An insert's reserved row is settled by saveRow(),
 * abandonRow() or dropRow(). These steps may wait, so they test a QPointer before using members
 * again, while m_fetching, m_busy and m_fills keep overlapping ones apart.
 */
#include "registers/common/InPlaceList.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"
#include "platform/values/DayDate.h"
#include "platform/windows/DatePicker.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/WindowProcedure.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The room a list cell or an entry leaves around its text.
constexpr int TextRoom = 12;

// Chooses the formatter by the picture's kind: dates and times come from the stored whole number,
// plain numbers from the decimal. The result is trimmed, as padding would otherwise count when
// fitColumns() measures the cell.
QString shown(const Picture& p, const Record& record, FieldRef field)
{
    switch (p.kind()) {
    case Picture::Kind::Text:
        return p.formatText(record.text(field)).trimmed();
    case Picture::Kind::Date:
        return p.formatDate(qint32(record.number(field))).trimmed();
    case Picture::Kind::Time:
        return p.formatTime(qint32(record.number(field))).trimmed();
    case Picture::Kind::Number:
        break;
    }
    return p.formatNumber(record.decimal(field)).trimmed();
}

} // namespace

InPlaceList::InPlaceList(ProgramThread& thread, const Globals& globals, InPlaceListSpec spec,
                         const Record& owner, QWidget* parent)
    : QWidget(parent), m_thread(thread), m_globals(globals), m_spec(std::move(spec)), m_owner(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, int(m_spec.columns.size()), this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells change only through the row's editors, which write the row.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    QStringList headers;
    const QFontMetrics metrics = m_table->fontMetrics();
    for (size_t c = 0; c < m_spec.columns.size(); ++c) {
        const BrowseColumn& col = m_spec.columns[c];
        headers << col.header;
        // The larger of the column's set width and its header with room. A set width of 60 pixels
        // under a header of 70 gives 70 + 12 = 82.
        int least = std::max(DialogUnits::size(m_table, col.width, 0).width(),
                             metrics.horizontalAdvance(col.header) + TextRoom);
        if (const CellButtonSpec* b = cellButtonSpec(int(c))) {
            // While the row is edited the cell holds its entry and button: a
            // whole value has to fit beside the button.
            QToolButton probe;
            // Never shown: this button exists to give its size hint under the table's font and
            // icon.
            probe.setFont(m_table->font());
            probe.setIcon(IconMap::icon(b->icon));
            probe.setText(QStringLiteral("..."));
            const Picture p = Picture::of(col.picture);
            // This day and month have two digits each, so the sample is as long as a numeric date
            // gets. For other kinds the sample is empty, and just the text room and the button are
            // reserved.
            const QString widest = p.kind() == Picture::Kind::Date
                                       ? p.formatDate(DayDate::fromDate(QDate(2000, 12, 28)))
                                       : QString();
            least = std::max(least, metrics.horizontalAdvance(widest.trimmed()) + TextRoom +
                                        probe.sizeHint().width());
        }
        // Kept as the floor for fitColumns(), which goes up from it as rows come in.
        m_leastWidths.push_back(least);
        m_table->setColumnWidth(int(c), least);
    }
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = popupMenu();
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(m_table->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout;
    m_insert = new QPushButton(QStringLiteral("&Insert"), this);
    m_change = new QPushButton(QStringLiteral("&Change"), this);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    for (QPushButton* b : {m_insert, m_change, m_delete}) {
        // Keeps Enter in a surrounding dialog from pressing one of these when it has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    if (m_spec.buttonsHidden)
        for (QPushButton* b : {m_insert, m_change, m_delete})
            b->hide();
    fitColumns();

    // The tasks returned here are dropped: each coroutine runs on by itself and makes its own
    // checks after a wait.
    connect(m_insert, &QPushButton::clicked, this, [this] { insertRow(); });
    // With no row chosen currentRow() is -1, which fetchRow() refuses.
    connect(m_change, &QPushButton::clicked, this, [this] { changeRow(m_table->currentRow()); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRow(m_table->currentRow()); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { editCell(row, column, Qt::OtherFocusReason); });
    // The table's keys come to eventFilter() this way; the entries of an edited row get the same
    // filter in openEditors().
    m_table->installEventFilter(this);
}

FileManager& InPlaceList::file()
{
    return ThreadDictionary::of(m_thread).file(m_spec.file);
}

// Greying the buttons is not enough, as keys and double clicks go past them; insertRow() and
// fetchRow() therefore test the flag too.
void InPlaceList::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    for (QPushButton* b : {m_insert, m_change, m_delete})
        b->setEnabled(!viewOnly);
}

// Builds a new menu at each call, with its entries set for the present state. The table is its
// parent, so a caller that does not delete it leaves it there until the table goes.
QMenu* InPlaceList::popupMenu()
{
    auto* menu = new QMenu(m_table);
    // Insert needs just a free list; Change and Delete also need a row backed by m_rows. An empty
    // list therefore offers Insert alone.
    const bool free = !m_viewOnly && !isEditing() && !m_busy;
    const int row = m_table->currentRow();
    const bool onRow = free && row >= 0 && row < int(m_rows.size());
    QAction* insert = menu->addAction(QStringLiteral("&Insert"));
    insert->setEnabled(free);
    connect(insert, &QAction::triggered, this, [this] { insertRow(); });
    QAction* change = menu->addAction(QStringLiteral("&Change"));
    change->setEnabled(onRow);
    connect(change, &QAction::triggered, this, [this] { changeRow(m_table->currentRow()); });
    QAction* remove = menu->addAction(QStringLiteral("&Delete"));
    remove->setEnabled(onRow);
    connect(remove, &QAction::triggered, this, [this] { deleteRow(m_table->currentRow()); });
    return menu;
}

void InPlaceList::fitColumns()
{
    const QFontMetrics metrics = m_table->fontMetrics();
    int total = 0;
    for (size_t c = 0; c < m_spec.columns.size(); ++c) {
        int want = m_leastWidths[c];
        // A date or a sum is never cut; a text may be, as in every list.
        if (Picture::of(m_spec.columns[c].picture).kind() != Picture::Kind::Text)
            for (int r = 0; r < m_table->rowCount(); ++r)
                if (const QTableWidgetItem* item = m_table->item(r, int(c)))
                    want = std::max(want, metrics.horizontalAdvance(item->text()) + TextRoom);
        // Columns are widened here, never narrowed. With a floor of 60 and a longest amount of 75
        // pixels the want is 75 + 12 = 87; a column already at 100 stays there, though 87 is what
        // counts towards the table's minimum.
        if (m_table->columnWidth(int(c)) < want)
            m_table->setColumnWidth(int(c), want);
        total += want;
    }
    // Room for the bar the rows may need, so that it never covers a column.
    const int frame = 2 * m_table->frameWidth();
    m_table->setMinimumWidth(total + frame + m_table->verticalScrollBar()->sizeHint().width());
}

void InPlaceList::scrollToStart()
{
    m_table->horizontalScrollBar()->setValue(0);
}

// The table must already have this row. setItem() takes ownership of the new item and deletes the
// one it replaces.
void InPlaceList::showRow(int row, const Record& record)
{
    for (size_t c = 0; c < m_spec.columns.size(); ++c) {
        const BrowseColumn& col = m_spec.columns[c];
        auto* item = new QTableWidgetItem(shown(Picture::of(col.picture), record, col.field));
        item->setTextAlignment(col.alignment | Qt::AlignVCenter);
        m_table->setItem(row, int(c), item);
    }
}

QCoro::Task<bool> InPlaceList::refill()
{
    // Editors belong to a row number, and the new rows may put another record there.
    closeEditors();
    // Numbers this fill. When fills 7 and 8 overlap, fill 7 finds m_fills at 8 after its wait and
    // returns false without touching the table.
    const quint64 fill = ++m_fills;
    const QPointer<InPlaceList> alive(this);
    FileManager& child = file();
    ViewQuery q;
    q.key = m_spec.key;
    // Only the owner's rows, by a filter on the link rather than any SQL text.
    q.filter = Filter::equal(m_spec.link, m_owner.number(m_spec.ownerId));
    std::vector<Record> rows;
    Record row(child.layout());
    Decimal total;
    // Tried again, whole, while another station's commit holds the file
    // up; never once the list (and with it the form and its files) is gone.
    LockWait::Attempt read = [&] {
        // A success ends the retries; the test after the wait then returns before the empty result
        // is used.
        if (!alive)
            return Status();
        // Each try starts from nothing. Two rows read before a lock and five on the next try would
        // otherwise show as seven, with their sum too high.
        rows.clear();
        total = Decimal();
        return child.select(q, row, [&] {
            rows.push_back(row);
            if (m_spec.summed)
                total += row.decimal(*m_spec.summed);
            return true;
        });
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    // Comes before the returns below, or the wait cursor would stay on the application.
    QGuiApplication::restoreOverrideCursor();
    // A newer refill, or an edit begun meanwhile, keeps what it shows.
    if (!alive || fill != m_fills || isEditing())
        co_return false;
    if (!s) {
        // After a failed read the table keeps its old rows, since m_rows is replaced further down.
        showReadError(s);
        co_return false;
    }
    // Read before the row count changes, which could move it. The row number is kept, not the
    // record: with row 5 of six highlighted and one row deleted, the clamp gives 4. With nothing
    // highlighted, -1 becomes 0.
    const int current = m_table->currentRow();
    m_rows = std::move(rows);
    m_table->setRowCount(int(m_rows.size()));
    for (size_t r = 0; r < m_rows.size(); ++r)
        showRow(int(r), m_rows[r]);
    if (!m_rows.empty())
        m_table->selectRow(std::clamp(current, 0, int(m_rows.size()) - 1));
    fitColumns();
    scrollToStart();
    // The owner gets a sum only from a fill that is now on the screen, so the two agree.
    if (m_spec.summed && m_summed)
        m_summed(total);
    co_return true;
}

QWidget* InPlaceList::cellEditor(int column) const
{
    if (!isEditing() || column < 0 || column >= int(m_editors.size()))
        return nullptr;
    return m_editors[size_t(column)].control();
}

// Null also for a column without a button, as m_cellButtons has an entry for each column.
QAbstractButton* InPlaceList::cellButton(int column) const
{
    if (!isEditing() || column < 0 || column >= int(m_cellButtons.size()))
        return nullptr;
    return m_cellButtons[size_t(column)];
}

// The first spec for a column wins. The pointer leads into m_spec, so it is not the caller's to
// delete.
const CellButtonSpec* InPlaceList::cellButtonSpec(int column) const
{
    for (const CellButtonSpec& b : m_spec.cellButtons)
        if (b.column == column)
            return &b;
    return nullptr;
}

// The file's buffer must already hold this row: the entries are filled from it, not from the cells
// beneath them.
void InPlaceList::openEditors(int row)
{
    m_editRow = row;
    m_editors.clear();
    m_cellButtons.clear();
    for (size_t c = 0; c < m_spec.columns.size(); ++c) {
        const BrowseColumn& col = m_spec.columns[c];
        auto* entry = new QLineEdit;
        // Without the filter Enter, Esc, Tab and the arrows would get the entry's own handling
        // instead of the row's.
        entry->installEventFilter(this);
        QToolButton* button = nullptr;
        if (const CellButtonSpec* b = cellButtonSpec(int(c))) {
            // The entry and its button share the cell; Tab passes the button.
            auto* cell = new QWidget;
            auto* layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            button = new QToolButton(cell);
            button->setIcon(IconMap::icon(b->icon));
            button->setText(QStringLiteral("..."));
            button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(entry);
            layout->addWidget(button);
            // The table takes over the cell widget, so removing it in closeEditors() also disposes
            // of the entry and the button inside.
            m_table->setCellWidget(row, int(c), cell);
            const int column = int(c);
            connect(button, &QToolButton::clicked, this, [this, column] { runCellButton(column); });
        } else {
            m_table->setCellWidget(row, int(c), entry);
        }
        // A null is stored for a column without a button, so that both vectors can be indexed by
        // column.
        m_cellButtons.push_back(button);
        m_editors.push_back(FieldBinding::entry(entry, col.field, Picture::of(col.picture)));
        m_editors.back().display(file().buffer());
    }
    if (!m_editors.empty())
        m_editors.front().control()->setFocus(Qt::TabFocusReason);
}

void InPlaceList::closeEditors()
{
    // No row is being edited at -1, and the upper test covers a row that the table no longer has.
    if (m_editRow >= 0 && m_editRow < m_table->rowCount())
        for (int c = 0; c < m_table->columnCount(); ++c)
            m_table->removeCellWidget(m_editRow, c);
    // The bindings refer to the widgets just removed, so they must not be kept beyond this point.
    m_editors.clear();
    m_cellButtons.clear();
    m_editRow = -1;
    scrollToStart();
}

// Lets a value be chosen from a calendar or from another list. It passes through the file's buffer
// into the entry and reaches the file only with saveRow(). True means that a value was chosen,
// false that the entry stays as it was.
QCoro::Task<bool> InPlaceList::runCellButton(int column)
{
    const CellButtonSpec* spec = cellButtonSpec(column);
    if (!spec || !isEditing() || m_busy || column >= int(m_editors.size()))
        co_return false;
    // The form around the list; in the frame's workspace window() is the frame.
    WindowProcedure* form = WindowProcedure::ownerOf(this);
    if (!form || form->isWaiting() || form->isEnding())
        co_return false;
    // Spec and binding are copied, because the editors may be closed while the choice is open.
    const CellButtonSpec button = *spec;
    const FieldBinding editor = m_editors[size_t(column)];
    FileManager& child = file();
    // What the cell holds so far goes into the buffer, where the choice starts.
    QString problem;
    // Text that does not fit the field is no error yet: the calendar is then given day 0, and the
    // problem is first reported when the row is saved.
    const bool taken = editor.take(child.buffer(), problem);
    const QPointer<InPlaceList> alive(this);
    // Turns away a second cell button and disables the popup's entries until this choice is over.
    m_busy = true;
    bool chosen = false;
    if (button.kind == CellButtonSpec::Kind::Calendar) {
        const qint32 day = taken ? qint32(child.buffer().number(editor.field())) : 0;
        const QString title = QString::fromLatin1(DatePicker::DefaultTitle);
        const std::optional<qint32> picked = co_await DatePicker::pick(this, title, day);
        // With the list gone there is no flag left to reset, so this return skips it.
        if (!alive)
            co_return false;
        // The edit may have ended during the wait, and the date then has no cell to go to. A date
        // the field does not accept counts as not chosen.
        if (picked && isEditing())
            chosen = bool(child.buffer().setNumber(editor.field(), *picked));
    } else if (button.procedure && button.shown) {
        const RegisterProcedure procedure = button.procedure;
        const Globals& globals = m_globals;
        ProgramThread::Procedure list = [procedure, &globals](ProgramThread& t) {
            return procedure(t, globals);
        };
        const quint8 result = co_await form->call(RecordRequest::Select, std::move(list));
        if (!alive)
            co_return false;
        if (RequestResult(result) == RequestResult::Completed && isEditing()) {
            // The list procedure leaves its choice in the buffer of button.file; the field named
            // by the spec is copied from there as text.
            const Record& picked = ThreadDictionary::of(m_thread).buffer(button.file);
            child.buffer().setText(editor.field(), picked.text(*button.shown));
            chosen = true;
        }
    }
    m_busy = false;
    if (chosen && isEditing() && column < int(m_editors.size()))
        m_editors[size_t(column)].display(child.buffer());
    // The focus returns to the entry after a cancelled choice too.
    if (QWidget* e = cellEditor(column))
        e->setFocus();
    co_return chosen;
}

QCoro::Task<bool> InPlaceList::insertRow()
{
    // An edit and a fetch both use the file's one buffer, which priming a new row would overwrite.
    if (m_viewOnly || isEditing() || m_fetching)
        co_return false;
    FileManager& child = file();
    const QPointer<InPlaceList> alive(this);
    const Status primed = co_await child.primeRecordAsync();
    if (!alive) {
        // The form closed meanwhile: the reserved row goes with it.
        if (primed)
            child.cancelPrimed().ignore();
        co_return false;
    }
    if (!primed)
        co_return false;
    if (!child.buffer().setNumber(m_spec.link, m_owner.number(m_spec.ownerId))) {
        // No row can belong to an owner whose id its link cannot hold. The
        // reserved row goes again; one that cannot be deleted stays blank.
        QCoro::Task<Status> removal = child.cancelPrimedAsync();
        const Status removed = co_await std::move(removal);
        removed.ignore(); // a row that stays is blank
        co_return false;
    }
    // Tells saveRow() to insert and abandonRow() to release the reserved row.
    m_inserting = true;
    // The new row comes after the last and has no counterpart in m_rows yet. With three rows it
    // gets index 3, which fetchRow() refuses until a refill has read it.
    const int row = m_table->rowCount();
    m_table->setRowCount(row + 1);
    // Makes the items of the new row, which the scrolling below looks up.
    showRow(row, child.buffer());
    m_table->selectRow(row);
    openEditors(row);
    // The new row is edited from its first cell: that cell is in sight.
    m_table->scrollToItem(m_table->item(row, 0));
    scrollToStart();
    co_return true;
}

void InPlaceList::showReadError(const Status& status)
{
    m_thread.errors().showReadError(file().fileName(), status.errorText());
}

// Brings the row into the file's buffer by its position, so that an edit or a delete starts from
// what the file holds now and not from the copy in m_rows. False means that the caller must not
// use the buffer.
QCoro::Task<bool> InPlaceList::fetchRow(int row)
{
    if (m_viewOnly || isEditing() || m_fetching || row < 0 || row >= int(m_rows.size()))
        co_return false;
    const QPointer<InPlaceList> alive(this);
    // Set across the wait, so that a second click or key cannot start another read into the same
    // buffer.
    m_fetching = true;
    QCoro::Task<Status> read = file().fetchPositionAsync(m_rows[size_t(row)].position());
    const Status fetched = co_await std::move(read);
    if (!alive)
        co_return false;
    m_fetching = false;
    // Of the failures, a lasting lock is the one reported here; for the others the caller simply
    // gets false.
    if (fetched.code() == ErrorCode::FileIsLocked)
        showReadError(fetched);
    co_return bool(fetched) && !isEditing();
}

QCoro::Task<bool> InPlaceList::changeRow(int row)
{
    const QPointer<InPlaceList> alive(this);
    QCoro::Task<bool> fetch = fetchRow(row);
    if (!co_await std::move(fetch) || !alive)
        co_return false;
    // Makes saveRow() update the fetched row, and leaves abandonRow() nothing to release.
    m_inserting = false;
    openEditors(row);
    co_return true;
}

// changeRow() puts the focus on the first entry, and it then moves to the column asked for. If
// that column has no editor, the focus stays where it was.
QCoro::Task<> InPlaceList::editCell(int row, int column, Qt::FocusReason reason)
{
    const QPointer<InPlaceList> alive(this);
    QCoro::Task<bool> change = changeRow(row);
    if (co_await std::move(change) && alive)
        if (QWidget* e = cellEditor(column))
            e->setFocus(reason);
}

QCoro::Task<bool> InPlaceList::saveRow()
{
    if (!isEditing())
        co_return false;
    FileManager& child = file();
    // The entries go into the buffer in column order. If the third is refused, the first two are
    // already in the buffer, but the file is unchanged.
    for (const FieldBinding& e : m_editors) {
        QString problem;
        if (!e.take(child.buffer(), problem)) {
            // Nothing is written: the row stays in edit at the cell to mend.
            m_thread.errors().show(Message{QStringLiteral("Invalid Entry"), problem,
                                           MessageIcon::Exclamation, MessageButton::Ok,
                                           MessageButton::Ok});
            if (e.control())
                e.control()->setFocus();
            co_return false;
        }
    }
    // A co_await inside ?: is miscompiled by GCC 12: each one stands alone.
    const QPointer<InPlaceList> alive(this);
    Status written;
    // A new row completes its reservation; a changed one goes through the file's relations, as a
    // delete does in deleteRow().
    if (m_inserting)
        written = co_await child.insertAsync();
    else
        written = co_await ThreadDictionary::of(m_thread).relations(m_spec.file).updateAsync();
    // After a failed write the editors stay open with what was typed and m_inserting is unchanged,
    // so Enter can try again.
    if (!alive || !written)
        co_return false;
    m_inserting = false;
    // Noted while the buffer still stands on the saved row; saveAndMove() finds the row again by
    // it after the refill.
    m_savedPosition = child.buffer().position();
    closeEditors();
    QCoro::Task<bool> filled = refill();
    // The row is written by now, so a refill that fails or is overtaken does not change the
    // answer.
    co_await std::move(filled);
    co_return true;
}

// Gives -1 for a widget that is not an entry of the edited row, such as the table; eventFilter()
// then leaves Tab and the arrows alone.
int InPlaceList::editorColumn(QObject* editor) const
{
    for (size_t c = 0; c < m_editors.size(); ++c)
        if (m_editors[c].control() == editor)
            return int(c);
    return -1;
}

// Saves the row and opens its neighbour in the same column. If row 2 is saved with step 1 and
// sorts to row 5, row 6 opens next. From the last row a step down just saves.
QCoro::Task<> InPlaceList::saveAndMove(int step, int column)
{
    const QPointer<InPlaceList> alive(this);
    const bool saved = co_await saveRow();
    if (!alive || !saved)
        co_return;
    // The refill puts the rows in key order: the step counts from where the
    // saved row now stands.
    int at = -1;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].position() == m_savedPosition)
            at = int(r);
    const int target = at + step;
    // A saved row that is not found needs its own test: at -1 with step 1 the target would be 0,
    // and the first row would open by mistake.
    if (at < 0 || target < 0 || target >= int(m_rows.size()))
        co_return;
    m_table->selectRow(target);
    QCoro::Task<> edit = editCell(target, column, Qt::TabFocusReason);
    co_await std::move(edit);
}

QCoro::Task<> InPlaceList::abandonRow()
{
    if (!isEditing())
        co_return;
    // The flag is cleared and the editors closed before the wait, so a second Esc in the meantime
    // does not release the reserved row again.
    const bool inserting = std::exchange(m_inserting, false);
    closeEditors();
    const QPointer<InPlaceList> alive(this);
    if (inserting) {
        // The failure has been reported; a reserved row that cannot be
        // deleted stays blank in the file, as above.
        [[maybe_unused]] const Status released = co_await file().cancelPrimedAsync();
        if (!alive)
            co_return;
    }
    // This also takes the unsaved row off the table, as the row count again follows the file.
    QCoro::Task<bool> filled = refill();
    co_await std::move(filled);
}

// Gives up the edit without waiting: the reserved row is released by the plain call and nothing is
// read again, so the table keeps its cells until the next refill().
void InPlaceList::dropRow()
{
    if (!isEditing())
        return;
    if (std::exchange(m_inserting, false)) {
        // The failure has been reported; a reserved row that cannot be
        // deleted stays blank in the file, as above.
        file().cancelPrimed().ignore();
    }
    closeEditors();
}

QCoro::Task<bool> InPlaceList::deleteRow(int row)
{
    const QPointer<InPlaceList> alive(this);
    QCoro::Task<bool> fetch = fetchRow(row);
    if (!co_await std::move(fetch) || !alive)
        co_return false;
    const Status deleted =
        co_await ThreadDictionary::of(m_thread).relations(m_spec.file).deleteRecordAsync(false);
    if (!alive)
        co_return false;
    // Refilled after a failed delete as well, so that the table shows what the file holds. The
    // answer returned is that of the delete, not of the refill.
    QCoro::Task<bool> filled = refill();
    co_await std::move(filled);
    co_return bool(deleted);
}

bool InPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    // While a row is edited, Esc and Enter are the row's: they must not
    // reach the owner form's Cancel and OK as its keys.
    if (event->type() == QEvent::ShortcutOverride && isEditing()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An accepted ShortcutOverride makes Qt send the key on as an ordinary KeyPress, which
            // the code below then handles.
            event->accept();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (isEditing()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The save runs on by itself, as a filter has to answer at once; true keeps the entry
            // from handling the key as well.
            saveRow();
            return true;
        }
        if (key == Qt::Key_Escape) {
            abandonRow();
            return true;
        }
        const int column = editorColumn(watched);
        const int last = int(m_editors.size()) - 1;
        // Tab steps through the entries and on the last one saves the row instead of leaving it.
        // With four columns, 0 to 2 move on and 3 saves.
        if (key == Qt::Key_Tab && column >= 0) {
            if (column == last)
                saveRow();
            else
                cellEditor(column + 1)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key == Qt::Key_Backtab && column >= 0) {
            // On the first entry the focus stays: max(0 - 1, 0) is 0.
            cellEditor(std::max(column - 1, 0))->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        // The column is passed along so that the neighbouring row opens under the same entry.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && column >= 0) {
            saveAndMove(key == Qt::Key_Up ? -1 : 1, column);
            return true;
        }
    } else if (watched == m_table) {
        // These keys act on rows only while none is being edited, so Delete inside an entry still
        // removes characters.
        if (key == Qt::Key_Insert) {
            insertRow();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteRow(m_table->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
