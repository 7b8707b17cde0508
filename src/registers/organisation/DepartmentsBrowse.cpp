/*
 * Shows the departments with a second list beside them, holding the sub-departments of the
 * highlighted one. The base class runs the first list; besideList() builds the second, and
 * refillSubs() reads it again when the highlight moves or a row may have changed. Buttons, keys,
 * menu and double click all end in insertSub(), changeSub() or deleteSub(), which run form 2 and
 * then refill the list. List and form share the thread's Sub_Depts buffer, so a row must be primed
 * or read into it before the form starts.
 */
#include "registers/organisation/DepartmentsBrowse.h"

#include "data/ThreadDictionary.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/StandardButton.h"
#include "registers/organisation/DepartmentForms.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

ListSpec departmentsSpec()
{
    return {
        .procedure = QStringLiteral("Departments"),
        .title = QStringLiteral("Department"),
        .file = FileId::Department,
        .columns = {{QStringLiteral("Dept ID"), dbo_dep::DepartmentID, QStringLiteral("@n03"), 28,
                     Qt::AlignCenter},
                    {QStringLiteral("Department"), dbo_dep::Department, QStringLiteral("@s35"),
                     80}},
        .orders = {{QStringLiteral("&1) Department"), dbo_dep::KeyDepartmentID,
                    dbo_dep::DepartmentID, false}},
        .colours = BrowseModel::RowColours::Alternating,
        .headerSort = true,
        .resize = ResizeStrategy::Lists,
        .form = [](RegisterList&, int) { return formOf(UpdateDepartmentSpec()); },
    };
}

// The position in this table is also the column number in the view: besideList() takes the widths
// and sortSubs() the sort field by it.
const std::vector<BrowseColumn> SubColumns = {
    {QStringLiteral("Sub Dept ID"), dbo_sub::SubDeptID, QStringLiteral("@n03"), 44,
     Qt::AlignCenter},
    {QStringLiteral("Sub Department"), dbo_sub::Sub_Department, QStringLiteral("@s20"), 80},
};

} // namespace

DepartmentsBrowse::DepartmentsBrowse(ProgramThread& thread, const Globals& globals)
    : RegisterList(thread, globals, departmentsSpec())
{
}

// Returns 0 for no department: no model yet, an empty list or a current row outside the loaded
// ones. The callers count on that, as Insert is refused for 0 and the sub list is read with 0 as
// its range.
qint32 DepartmentsBrowse::departmentId() const
{
    const int row = currentRow();
    if (!model() || model()->isEmpty() || row < 0 || row >= model()->rowCount())
        return 0;
    return qint32(model()->recordAt(row).number(dbo_dep::DepartmentID));
}

// Number 2 is the sub-department form that Run(2, ...) asks for; other numbers go to the base. The
// department is read here and copied, so the new row keeps its owner even if the highlight moves
// later.
ProgramThread::Procedure DepartmentsBrowse::formProcedure(int number)
{
    if (number != 2)
        return RegisterList::formProcedure(number);
    const Globals& g = globals();
    const qint32 department = departmentId();
    return [&g, department](ProgramThread& t) { return UpdateSubDepartment(t, g, department); };
}

// Until this has run, the pointers to the second list, its model and its buttons are null, which
// is why newSelection(), Kill(), hasSub(), updateSubButtons() and TakeEvent() test them first.
QWidget* DepartmentsBrowse::besideList(QWidget* body)
{
    auto* panel = new QWidget(body);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_subList = new QTableView(panel);
    m_subModel = new BrowseModel(ThreadDictionary::of(thread()).file(FileId::Sub_Depts), SubColumns,
                                 m_subList);
    // The range that refillSubs() sets is a single value, the department id, and it is meant for
    // this key.
    m_subModel->setKey(dbo_sub::KeyDepartmentID);
    // A refill that waited for another station's commit shows its row then.
    connect(m_subModel, &BrowseModel::filled, this, &DepartmentsBrowse::setSubCurrent);
    m_subModel->setRowColours(BrowseModel::RowColours::Alternating);
    m_subList->setModel(m_subModel);
    m_subList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_subList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_subList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_subList->setTabKeyNavigation(false);
    m_subList->verticalHeader()->hide();
    m_subList->horizontalHeader()->setStretchLastSection(true);
    m_subList->horizontalHeader()->setSectionsClickable(true);
    // A row is highlighted whole: headings drawn bold for it would be cut.
    m_subList->horizontalHeader()->setHighlightSections(false);
    // Takes the larger of the planned width and the heading's own width plus 12 pixels, so the
    // heading fits. A planned width of 60 pixels and a heading of 70 give max(60, 82) = 82.
    for (int c = 0; c < int(SubColumns.size()); ++c)
        m_subList->setColumnWidth(
            c, std::max(DialogUnits::x(m_subList->font(), SubColumns[c].width),
                        m_subList->fontMetrics().horizontalAdvance(SubColumns[c].header) + 12));
    layout->addWidget(m_subList);

    auto* buttons = new QHBoxLayout;
    const auto make = [&](StandardButton::Kind kind, const char* name) {
        QPushButton* b = StandardButton::make(kind, panel);
        StandardButton::decorate(kind, b);
        // The departments' own buttons keep the hot keys.
        b->setShortcut(QKeySequence());
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_subInsert = make(StandardButton::Insert, "SubInsert");
    m_subChange = make(StandardButton::Change, "SubChange");
    m_subDelete = make(StandardButton::Delete, "SubDelete");
    buttons->addStretch();
    layout->addLayout(buttons);

    // The tasks returned here are dropped; a QCoro task starts when called and goes on by itself.
    // Each of the three therefore checks subAllowed() on its own.
    connect(m_subInsert, &QPushButton::clicked, this, [this] { insertSub(); });
    connect(m_subChange, &QPushButton::clicked, this, [this] { changeSub(); });
    connect(m_subDelete, &QPushButton::clicked, this, [this] { deleteSub(); });
    connect(m_subList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            changeSub();
    });
    // Both connections are needed, because a model reset clears the current row without a
    // currentChanged signal. The selection model must be fetched after setModel(), which installs
    // a new one.
    connect(m_subList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DepartmentsBrowse::updateSubButtons);
    connect(m_subModel, &BrowseModel::modelReset, this, &DepartmentsBrowse::updateSubButtons);
    connect(m_subList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DepartmentsBrowse::sortSubs);
    return panel;
}

// m_subActions is set before the base starts, so that an updateSubButtons() during its Init()
// already finds the right value.
int DepartmentsBrowse::Init()
{
    m_subActions = Request() != RecordRequest::View;
    const int refused = RegisterList::Init();
    // An emptied departments list shows no sub-departments either.
    connect(model(), &BrowseModel::modelReset, this, [this] {
        if (model()->isEmpty())
            refillSubs();
    });
    // The connection above misses resets that happened during the base's Init(), so the first fill
    // is asked for here.
    refillSubs();
    return refused;
}

// The base may report a selection before the panel beside the list exists; there is nothing to
// refill then.
void DepartmentsBrowse::newSelection()
{
    RegisterList::newSelection();
    if (m_subModel)
        refillSubs();
}

// Reads the second list again for the highlighted department. With a record given that has a
// position above 0 the list is reset on that row, otherwise to its start. The steps keep their
// order: set the range, stop a background read still going on, drop the old order, read the first
// page and only then take the full order.
void DepartmentsBrowse::refillSubs(const Record* on)
{
    m_subModel->setRange({QVariant(qint64(departmentId()))});
    const std::optional<Record> kept = on ? std::optional<Record>(*on) : std::nullopt;
    const auto reset = [this, kept] {
        setSubCurrent(kept && kept->position() > 0 ? m_subModel->resetOnRecord(*kept)
                                                   : m_subModel->resetToStart());
    };
    // Sorted by a heading, the first page is read sorted at once; the order
    // of every row of the department is taken beside the window, and then
    // the list is read again through it, so that it pages as far as it goes.
    m_subModel->background().cancel();
    // An order taken for another department or another heading does not fit the rows now asked
    // for, so it goes before the first read.
    m_subModel->forgetOrder();
    reset();
    if (m_subModel->needsOrder())
        m_subModel->takeOrder([this](bool taken) {
            // Without a full order the first page, already sorted, stays as it is.
            if (!taken)
                return;
            // On the row highlighted meanwhile.
            const std::optional<Record> now =
                hasSub() ? std::optional(m_subModel->recordAt(m_subList->currentIndex().row()))
                         : std::nullopt;
            setSubCurrent(now ? m_subModel->resetOnRecord(*now) : m_subModel->resetToStart());
        });
}

// Takes the row number that a reset or a finished fill reports. A number outside the loaded rows
// leaves the highlight alone, but the buttons are still set, since Change and Delete must go off
// when the list is empty.
void DepartmentsBrowse::setSubCurrent(int row)
{
    if (row >= 0 && row < m_subModel->rowCount()) {
        const QModelIndex index = m_subModel->index(row, 0);
        m_subList->setCurrentIndex(index);
        m_subList->selectRow(row);
        m_subList->scrollTo(index);
    }
    updateSubButtons();
}

void DepartmentsBrowse::sortSubs(int column)
{
    if (column < 0 || column >= int(SubColumns.size()) || isWaiting() || isEnding())
        return;
    // A heading not sorted by so far starts ascending and each further click on it turns the order
    // round: reverse is false, then true, then false again.
    const bool reverse = column == m_subSortColumn && !m_subSortReversed;
    m_subSortColumn = column;
    m_subSortReversed = reverse;
    m_subModel->setSort(SubColumns[size_t(column)].field, reverse);
    QHeaderView* header = m_subList->horizontalHeader();
    // The arrow is set from the same flag the model was given, so heading and rows agree.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Copied before the refill, because the reset replaces the rows; the list then comes back on
    // the same row in its new place.
    const std::optional<Record> current =
        hasSub() ? std::optional(m_subModel->recordAt(m_subList->currentIndex().row()))
                 : std::nullopt;
    refillSubs(current ? &*current : nullptr);
}

void DepartmentsBrowse::Kill()
{
    // No read of the sub-departments goes on once the files close.
    if (m_subModel)
        m_subModel->background().cancel();
    RegisterList::Kill();
}

// Must hold before recordAt() is asked for the current row: the model is there, it has rows and
// one of them is current.
bool DepartmentsBrowse::hasSub() const
{
    return m_subModel && !m_subModel->isEmpty() && m_subList->currentIndex().row() >= 0;
}

// Insert depends on the department and not on a row, so it works in an empty list; Change and
// Delete need a highlighted row. In a view all three are off. The buttons are made together, so a
// null m_subInsert means that none exists yet.
void DepartmentsBrowse::updateSubButtons()
{
    if (!m_subInsert)
        return;
    // A sub-department needs a department to belong to.
    m_subInsert->setEnabled(m_subActions && departmentId() != 0);
    m_subChange->setEnabled(m_subActions && hasSub());
    m_subDelete->setEnabled(m_subActions && hasSub());
}

// The common gate for keys, menu, double clicks and buttons. Keys and double clicks do not pass
// through the button, so its enabled state is asked here; the tests for waiting and ending keep a
// second action from starting while one is awaited or the window closes.
bool DepartmentsBrowse::subAllowed(QPushButton* control) const
{
    return m_subActions && control->isEnabled() && !isWaiting() && !isEnding();
}

// Reads the highlighted row again by its position, so the form starts from what the file holds now
// and not from the list's copy. Only a row that was read gives true. A row that is gone refills
// the list and gives false; any other outcome gives false and leaves the list as it is.
QCoro::Task<bool> DepartmentsBrowse::fetchSub()
{
    if (!hasSub())
        co_return false;
    const Record shown = m_subModel->recordAt(m_subList->currentIndex().row());
    FileManager& subs = ThreadDictionary::of(thread()).file(FileId::Sub_Depts);
    QCoro::Task<RowReadAgain> read = readRowAgain(subs, shown.position());
    const RowReadAgain got = co_await std::move(read);
    if (got == RowReadAgain::Gone)
        refillSubs(&shown); // another station deleted it
    co_return got == RowReadAgain::Read;
}

// Primes a new row, runs the form on it and refills the list: on the added row when the form
// completed, otherwise on the row highlighted before. Each way out after priming returns the focus
// to the list.
QCoro::Task<> DepartmentsBrowse::insertSub()
{
    if (!subAllowed(m_subInsert) || departmentId() == 0)
        co_return;
    FileManager& subs = ThreadDictionary::of(thread()).file(FileId::Sub_Depts);
    // Taken before the first wait, while the highlight is still the one the user started from.
    const std::optional<Record> before =
        hasSub() ? std::optional(m_subModel->recordAt(m_subList->currentIndex().row()))
                 : std::nullopt;
    QCoro::Task<Status> prime = subs.primeRecordAsync();
    const Status primed = co_await holding(std::move(prime));
    if (!primed) {
        m_subList->setFocus();
        co_return;
    }
    const quint8 result = co_await Run(2, RecordRequest::Insert);
    // A form that was not completed leaves the row reserved by the priming behind; it is given up
    // before the list is read again.
    if (RequestResult(result) != RequestResult::Completed)
        co_await giveUpReservedRow(subs);
    if (RequestResult(result) == RequestResult::Completed) {
        // Copied out of the buffer first, as the refill reads through the same file and may
        // overwrite it.
        const Record added = subs.buffer();
        refillSubs(&added);
    } else {
        refillSubs(before ? &*before : nullptr);
    }
    m_subList->setFocus();
}

// fetchSub() must succeed first, since the form works on the row it leaves in the buffer. The
// form's result is not looked at: the list is refilled on the buffer's row whether the change was
// completed or not.
QCoro::Task<> DepartmentsBrowse::changeSub()
{
    if (!subAllowed(m_subChange))
        co_return;
    // Named first: GCC 12 mishandles a co_await inside ||.
    QCoro::Task<bool> fetch = fetchSub();
    if (!co_await std::move(fetch))
        co_return;
    co_await Run(2, RecordRequest::Change);
    const Record changed = ThreadDictionary::of(thread()).buffer(FileId::Sub_Depts);
    refillSubs(&changed);
    m_subList->setFocus();
}

QCoro::Task<> DepartmentsBrowse::deleteSub()
{
    if (!subAllowed(m_subDelete))
        co_return;
    // Named first: GCC 12 mishandles a co_await inside ||.
    QCoro::Task<bool> fetch = fetchSub();
    if (!co_await std::move(fetch))
        co_return;
    // Copied before the form runs, while the buffer surely holds the row. After a cancelled delete
    // the list returns to that same row.
    const Record doomed = ThreadDictionary::of(thread()).buffer(FileId::Sub_Depts);
    co_await Run(2, RecordRequest::Delete);
    refillSubs(&doomed);
    m_subList->setFocus();
}

// Handles the second list and its viewport, as Qt delivers key events to the view but mouse and
// context menu events to the viewport. Events of other targets go to the base.
bool DepartmentsBrowse::TakeEvent(QObject* target, QEvent* event)
{
    if (!m_subList || (target != m_subList && target != m_subList->viewport()))
        return RegisterList::TakeEvent(target, event);
    if (event->type() == QEvent::ContextMenu) {
        // In view mode the menu offers nothing, as the buttons do nothing.
        const std::vector<ListAction> actions =
            m_subActions
                ? std::vector<ListAction>{{"&Insert", m_subInsert, [this] { insertSub(); }},
                                          {"&Change", m_subChange, [this] { changeSub(); }},
                                          {"&Delete", m_subDelete, [this] { deleteSub(); }}}
                : std::vector<ListAction>{};
        QMenu* menu = actionMenu(m_subList, actions);
        // popup() returns at once, so the menu has to delete itself when it closes. It is deleted
        // later and not on the spot, because aboutToHide comes before the chosen action is
        // triggered.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (listKey(static_cast<QKeyEvent*>(event), false)) {
    case ListKey::Change:
        changeSub();
        return true;
    case ListKey::Insert:
        insertSub();
        return true;
    case ListKey::Delete:
        deleteSub();
        return true;
    // First and Last reset the model instead of moving the highlight, because the list is read in
    // pages and the row wanted may not be loaded.
    case ListKey::First:
        setSubCurrent(m_subModel->resetToStart());
        return true;
    case ListKey::Last:
        setSubCurrent(m_subModel->resetAtEnd());
        return true;
    default:
        break;
    }
    // Keys that none of the cases takes get the base's treatment.
    return RegisterList::TakeEvent(target, event);
}

// The window lives in this coroutine's frame, so it lasts until Run() has finished.
QCoro::Task<> Departments(ProgramThread& thread, const Globals& globals)
{
    DepartmentsBrowse browse(thread, globals);
    co_await browse.Run();
}
