/*
 * Turns a list description into a running browse window: the constructor passes orders, joins and
 * display settings to the base class, and the overrides supply the right, buttons, filter and
 * called form. The total has two paths: countTotal() sums in the background after a model reset,
 * while total() is awaited and tries again when a lock holds it up. Both end in showTotal() when
 * closing() needs a settled figure to store. m_totalsAsked numbers the counts, so that a late
 * background result is dropped.
 */
#include "registers/common/RegisterList.h"

#include "data/ThreadDictionary.h"
#include "platform/files/LockWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

// The base class is built first and reads spec; only then is spec moved into m_spec, so the body
// must use m_spec.
RegisterList::RegisterList(ProgramThread& thread, const Globals& globals, ListSpec spec)
    : BrowseProcedure(thread, spec.procedure, globals.Wallpaper,
                      ThreadDictionary::of(thread).relations(spec.file), spec.columns),
      m_globals(globals), m_spec(std::move(spec))
{
    setTitle(m_spec.title);
    setHeading(m_spec.heading);
    for (const OrderSpec& o : m_spec.orders)
        addSortOrder({o.tab, o.key, o.locator, o.letterThumb});
    for (size_t n = 0; n < m_spec.joins.size(); ++n) {
        View::Join join = viewJoin(thread, m_spec.joins[n]);
        // Column sources number the joins from 1: the first join (n = 0) collects the columns
        // whose source is 1. A join that names its own fields keeps them unchanged.
        if (join.fields.empty()) {
            // A joined record is only shown: its columns (and its key, for the
            // order) are all that is read of it.
            for (const BrowseColumn& c : m_spec.columns)
                if (c.source == int(n) + 1)
                    join.fields.push_back(c.field);
            if (join.key)
                for (FieldRef c : join.file->layout().key(*join.key).components)
                    join.fields.push_back(c);
        }
        addJoin(join);
    }
    setRowColours(m_spec.colours);
    setRowColour(m_spec.rowColour);
    setRowIcon(m_spec.rowIcon);
    setHeaderSort(m_spec.headerSort);
    setResizeStrategy(m_spec.resize);
    setViewWithoutRight(m_spec.viewWithoutRight);
    setWithoutActions(m_spec.withoutActions);
    setSelectAndCloseOnly(m_spec.selectAndCloseOnly);
    if (m_spec.openingSize.isValid())
        setOpeningSize(m_spec.openingSize.width(), m_spec.openingSize.height());
}

QCoro::Task<bool> RegisterList::openFilesAsync()
{
    const std::optional<bool> granted =
        co_await m_rights.open(thread(), m_globals.UserID, m_spec.right);
    if (!granted)
        co_return false;
    // A refused right does not stop the list: false is passed on to setRight() and the list opens,
    // while nullopt has already ended the opening above.
    if (m_spec.right.any())
        setRight(*granted);
    co_return true;
}

QCoro::Task<> RegisterList::closing()
{
    if (FilesOpened() && m_spec.total && m_spec.total->store) {
        // A count still under way is made here, so that what is stored is
        // the list as it is.
        if (!m_lastTotal || m_totalPending) {
            Decimal sum(0, 2);
            QCoro::Task<Status> counting = total(sum);
            const Status counted = co_await std::move(counting);
            if (counted) {
                // If count 3 is still running, the counter becomes 4 here, and the callback of
                // count 3 finds the mismatch and returns.
                ++m_totalsAsked; // the count on its way comes too late
                m_totalPending = false;
                showTotal(sum);
            }
        }
        QCoro::Task<> stored = m_spec.total->store(*this);
        co_await std::move(stored);
    }
}

void RegisterList::closeFiles()
{
    // An attempt of total() still waiting for a lock reads this flag and ends with FileNotOpen
    // instead of reading a closed file.
    m_filesClosed = true;
    m_rights.close(thread());
}

void RegisterList::windowBuilt()
{
    // Connected even when there is no prompt: the total is then counted without a label, for the
    // description's callbacks and lastTotal().
    if (m_spec.total)
        connect(model(), &QAbstractItemModel::modelReset, this, &RegisterList::countTotal);
    const bool prompt = m_spec.total && !m_spec.total->prompt.isEmpty();
    if (!m_spec.headerText && !prompt)
        return;
    auto* strip = new QWidget(window());
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_spec.headerText) {
        m_headerEntry = new QLineEdit(m_spec.headerText(*this), strip);
        m_headerEntry->setReadOnly(true);
        row->addWidget(m_headerEntry);
    }
    row->addStretch();
    if (prompt) {
        QFont big = strip->font();
        big.setPointSize(14);
        big.setBold(true);
        auto* label = new QLabel(m_spec.total->prompt, strip);
        label->setFont(big);
        m_totalLabel = new QLabel(strip);
        m_totalLabel->setFont(big);
        m_totalLabel->setObjectName(QStringLiteral("total"));
        row->addWidget(label);
        row->addWidget(m_totalLabel);
    }
    addHeader(strip);
}

void RegisterList::countTotal()
{
    // Summed over the whole filtered file in the background; the newest
    // count asked for is the one shown.
    const quint64 asked = ++m_totalsAsked;
    m_totalPending = true;
    // Shared by both lambdas, so the sum outlives this method until the result has been handled.
    // The reading lambda holds copies only and never touches the list.
    auto sum = std::make_shared<Decimal>(0, 2);
    const ViewQuery q = model()->view().sumQuery();
    const FieldRef field = m_spec.total->field;
    model()->background().run([q, field, sum](DataFile& f) { return f.sum(q, field, *sum); },
                              [this, asked, sum](const Status& counted) {
                                  if (asked != m_totalsAsked)
                                      return;
                                  m_totalPending = false;
                                  // A failed count leaves the earlier total in place.
                                  if (counted)
                                      showTotal(*sum);
                              });
}

void RegisterList::showTotal(const Decimal& sum)
{
    // Set before the callback, so that lastTotal() already gives the new sum there.
    m_lastTotal = sum;
    if (m_spec.total->counted)
        m_spec.total->counted(sum, *this);
    if (m_totalLabel)
        m_totalLabel->setText(Picture::of(m_spec.total->picture).formatNumber(sum).trimmed());
}

QCoro::Task<Status> RegisterList::total(Decimal& sum)
{
    if (!m_spec.total || !model())
        co_return Status(ErrorCode::EntryNotFound, QStringLiteral("total"));
    FileManager& file = ThreadDictionary::of(thread()).file(m_spec.file);
    const ViewQuery query = model()->view().sumQuery();
    const FieldRef field = m_spec.total->field;
    // The list may be destroyed during the wait, so each attempt checks this pointer before it
    // looks at the list. The attempt's other captures are locals of this coroutine.
    const QPointer<RegisterList> alive(this);
    Decimal counted(0, 2);
    // Tried again, whole, while another station's commit holds the file up.
    LockWait::Attempt read = [&] {
        if (!alive || alive->m_filesClosed)
            return Status(ErrorCode::FileNotOpen);
        // Each attempt starts from zero, so nothing from a failed one is added in.
        counted = Decimal(0, 2);
        return file.sum(query, field, counted);
    };
    const Status s = co_await LockWait::retry(LockWait::TransactionMs, std::move(read));
    // On failure the caller's sum stays as it was.
    if (s)
        sum = counted;
    co_return s;
}

void RegisterList::makeButtons()
{
    for (const ListButtonSpec& b : m_spec.buttons) {
        QPushButton* button = addButton(b.text);
        // Copied, so the click handler does not depend on the loop's reference.
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action && !isWaiting() && !isEnding())
                action(*this);
        });
        m_buttons.push_back(button);
    }
}

void RegisterList::addPopupActions(std::vector<ListAction>& actions)
{
    for (size_t i = 0; i < m_buttons.size() && i < m_spec.buttons.size(); ++i) {
        const ListButtonSpec& b = m_spec.buttons[i];
        // orderSet() hides the buttons that do not belong to the current tab, and the popup leaves
        // them out too.
        if (!b.inPopup || m_buttons[i]->isHidden())
            continue;
        QPushButton* button = m_buttons[i];
        // Going through click() keeps the handler's waiting and ending checks, and a disabled
        // button does nothing.
        actions.push_back({b.text, button, [button] { button->click(); }});
    }
}

void RegisterList::orderSet()
{
    // The buttons are made on the first call; later calls find the sizes equal and add no second
    // set.
    if (m_buttons.size() != m_spec.buttons.size())
        makeButtons();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const std::vector<int>& tabs = m_spec.buttons[i].tabs;
        // No tabs means every tab; with tabs 2 and 3, the button is hidden while sortOrder() is 1.
        m_buttons[i]->setVisible(tabs.empty() ||
                                 std::find(tabs.begin(), tabs.end(), sortOrder()) != tabs.end());
    }
    if (m_spec.filter)
        model()->setFilter(m_spec.filter(*this));
}

void RegisterList::newSelection()
{
    if (m_spec.newSelection)
        m_spec.newSelection(*this);
}

ProgramThread::Procedure RegisterList::formProcedure(int number)
{
    // Without a form the caller still gets a procedure it can run, one that finishes at once.
    if (!m_spec.form)
        return [](ProgramThread&) -> QCoro::Task<> { co_return; };
    RegisterProcedure form = m_spec.form(*this, number);
    // A local reference lets the lambda capture the globals without capturing this list.
    const Globals& globals = m_globals;
    return [form, &globals](ProgramThread& t) { return form(t, globals); };
}

View::Join viewJoin(ProgramThread& thread, const JoinSpec& spec)
{
    View::Join join;
    join.file = &ThreadDictionary::of(thread).file(spec.file);
    join.key = spec.key;
    join.links = spec.links;
    join.kind = spec.kind;
    join.firstOnly = spec.firstOnly;
    join.fields = spec.fields;
    return join;
}

QCoro::Task<> runList(ProgramThread& thread, const Globals& globals, ListSpec spec)
{
    RegisterList list(thread, globals, std::move(spec));
    co_await list.Run();
}
