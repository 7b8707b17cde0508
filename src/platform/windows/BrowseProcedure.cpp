#include "platform/windows/BrowseProcedure.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/LetterScrollBar.h"
#include "platform/windows/Resizer.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

BrowseProcedure::BrowseProcedure(ProgramThread& thread, QString name, QString wallpaper,
                                 RelationManager& file, std::vector<BrowseColumn> columns)
    : WindowProcedure(thread, std::move(name), std::move(wallpaper)), m_relations(file),
      m_columns(std::move(columns))
{
}

int BrowseProcedure::currentRow() const
{
    return m_list ? m_list->currentIndex().row() : -1;
}

QCoro::Task<bool> BrowseProcedure::openFilesAsync()
{
    co_return openFiles();
}

QCoro::Task<bool> BrowseProcedure::InitFiles()
{
    // Every open is counted, also one that fails: Kill closes them all.
    const Status opened = co_await m_relations.openAsync();
    m_filesOpen = true;
    if (!opened)
        co_return false;
    setFilesOpened(true);
    for (const View::Join& j : m_joins) {
        const Status joined = co_await j.file->openNowAsync();
        ++m_joinsOpen; // counted also when it fails
        if (!joined)
            co_return false;
    }
    co_return co_await openFilesAsync();
}

int BrowseProcedure::Init()
{
    WindowProcedure::Init();
    m_selecting = Request() == RecordRequest::Select;
    m_bufferAtOpen = file().buffer();
    buildWindow();
    m_selectControl = m_select;
    if (m_selectAndCloseOnly)
        for (QPushButton* b : {m_insert, m_change, m_delete})
            b->hide();
    if (Request() != RecordRequest::View && !m_withoutActions && !m_selectAndCloseOnly) {
        m_insertControl = m_insert;
        m_changeControl = m_change;
        m_deleteControl = m_delete;
    }
    if (m_right && !*m_right) {
        m_insertControl = m_deleteControl = nullptr;
        if (!m_viewWithoutRight)
            m_changeControl = nullptr;
    }
    openWindow();
    if (m_orders.empty())
        m_orders.push_back({QString(), file().layout().keyAt(0), std::nullopt, false});
    for (const SortOrder& o : m_orders)
        m_tabs->addTab(o.tab);
    // A list with one order still shows its tab: the tab names the order.
    m_tabs->setVisible(std::any_of(m_orders.begin(), m_orders.end(),
                                   [](const SortOrder& o) { return !o.tab.isEmpty(); }));
    m_order = 0;
    m_model->setKey(m_orders[0].key);
    orderSet();
    // The list opens on the record in the buffer, or on the first one.
    const Record& start = *m_bufferAtOpen;
    setCurrent(start.position() > 0 ? m_model->resetOnRecord(start) : m_model->resetToStart(),
               true);
    connect(m_tabs, &QTabBar::currentChanged, this, &BrowseProcedure::setSortOrder);
    Resizer::apply(window(), m_strategy, m_openingSize);
    DecorateWindow(window(), m_title,
                   {{StandardButton::Select, m_select},
                    {StandardButton::Insert, m_insert},
                    {StandardButton::Change, m_change},
                    {StandardButton::Delete, m_delete},
                    {StandardButton::Close, m_close},
                    {StandardButton::Help, m_help}},
                   m_selecting ? m_select : m_change);
    setFirstField(m_list);
    updateButtons();
    focusFirstField();
    return 0;
}

void BrowseProcedure::buildWindow()
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    if (!m_heading.isEmpty()) {
        auto* heading = new QLabel(m_heading, body);
        QFont font = PinnedFonts::font(QStringLiteral("Arial"));
        font.setPointSizeF(font.pointSizeF() * 1.5);
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    m_tabs = new QTabBar(body);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // Each tab as wide as its caption: one tab alone is not drawn as a bar
    // across the window.
    m_tabs->setExpanding(false);
    layout->addWidget(m_tabs);
    auto* listRow = new QHBoxLayout;
    m_list = new QTableView(body);
    m_model = new BrowseModel(file(), m_columns, m_list);
    m_model->setRowColours(m_colours);
    for (const View::Join& j : m_joins)
        m_model->view().addJoin(j);
    m_model->setRowColour(m_rowColour);
    m_model->setRowIcon(m_rowIcon);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the highlight stays put.
    m_list->setTabKeyNavigation(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setAlternatingRowColors(false);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->verticalHeader()->hide();
    // A list with column groups shows two lines per row.
    const bool twoLines = std::any_of(m_columns.begin(), m_columns.end(),
                                      [](const BrowseColumn& c) { return c.below.has_value(); });
    m_list->setWordWrap(false); // a cell's lines are its fields, each cut to the column
    m_list->verticalHeader()->setDefaultSectionSize(
        (twoLines ? 2 : 1) * m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionsClickable(m_headerSort);
    // A row is highlighted whole: headings drawn bold for it would be cut.
    m_list->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_columns[c].width == 0)
            m_list->setColumnHidden(c, true);
        else
            m_list->setColumnWidth(
                c,
                std::max({DialogUnits::x(m_list->font(), m_columns[c].width),
                          m_list->fontMetrics().horizontalAdvance(m_columns[c].header) + 12,
                          m_list->fontMetrics().horizontalAdvance(m_columns[c].belowHeader) + 12}));
    }
    // The list's own bar covers only the rows held; the one bar shown is
    // the file's. The hidden bar still drives the paging of the rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_letters = new LetterScrollBar(body);
    listRow->addWidget(m_list);
    listRow->addWidget(m_letters);
    if (QWidget* beside = besideList(body))
        listRow->addWidget(beside);
    layout->addLayout(listRow);
    auto* buttons = m_buttonRow = new QHBoxLayout;
    m_select = StandardButton::make(StandardButton::Select, body);
    m_insert = StandardButton::make(StandardButton::Insert, body);
    m_change = StandardButton::make(StandardButton::Change, body);
    m_delete = StandardButton::make(StandardButton::Delete, body);
    m_close = StandardButton::make(StandardButton::Close, body);
    m_help = StandardButton::make(StandardButton::Help, body);
    for (QPushButton* b : {m_select, m_insert, m_change, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    // Shown while a long step of the list runs in the background.
    m_busy = new QProgressBar(body);
    m_busy->setObjectName(QStringLiteral("busy"));
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(80);
    m_busy->hide();
    buttons->addWidget(m_busy);
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);
    setWindow(body);

    connect(m_select, &QPushButton::clicked, this, [this] { selectRecord(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { insertRecord(); });
    connect(m_change, &QPushButton::clicked, this, [this] { changeRecord(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(m_close, &QPushButton::clicked, this, &BrowseProcedure::closeList);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &BrowseProcedure::onCurrentChanged);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (m_selecting)
            selectRecord();
        else
            changeRecord();
    });
    connect(m_model, &BrowseModel::shiftedTop, this, &BrowseProcedure::shiftTop);
    connect(m_model, &BrowseModel::readFailed, this, &BrowseProcedure::showReadError);
    connect(m_model, &BrowseModel::filled, this, [this](int row) { setCurrent(row, m_topOnFill); });
    connect(m_model, &BrowseModel::placeCounted, this, &BrowseProcedure::scheduleThumb);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == 0 && m_model->canFetchBefore())
            m_model->fetchBefore();
        m_thumbByView = true;
        scheduleThumb();
    });
    connect(m_letters, &LetterScrollBar::letterChosen, this, [this](QChar letter) {
        // Letters stand only for a key that leads with a text field.
        if (const std::optional<FieldRef> field = letterField())
            moveToLeading(*field, QString(letter), QString(letter));
    });
    connect(m_letters, &LetterScrollBar::fractionChosen, this, [this](double fraction) {
        if (isWaiting() || isEnding())
            return;
        if (isStepping())
            return;
        beginStep({});
        m_model->seekInBackground(fraction, [this, fraction](int row) {
            endStep();
            setCurrent(row, fraction < 1);
        });
    });
    connect(m_letters, &LetterScrollBar::stepped, this, [this](int rows, bool page) {
        const Qt::Key k = page ? (rows > 0 ? Qt::Key_PageDown : Qt::Key_PageUp)
                               : (rows > 0 ? Qt::Key_Down : Qt::Key_Up);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &press);
    });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &BrowseProcedure::sortByColumn);
    windowBuilt();
}

void BrowseProcedure::addHeader(QWidget* strip)
{
    static_cast<QVBoxLayout*>(window()->layout())->insertWidget(0, strip);
}

void BrowseProcedure::sortByColumn(int column)
{
    if (!m_headerSort || column < 0 || column >= int(m_columns.size()) ||
        m_columns[size_t(column)].source != 0 || isWaiting() || isEnding())
        return;
    // In a column group the lower half of the heading stands for the lower field.
    const BrowseColumn& clicked = m_columns[size_t(column)];
    const bool lower = m_headerPressLower && clicked.below;
    const int sortKey = lower ? column + int(m_columns.size()) : column;
    const bool reverse = sortKey == m_sortColumn && !m_sortReversed;
    const FieldRef field = lower ? *clicked.below : clicked.field;
    // The tab stays as it is and lists the rows it lists: the heading of the
    // tab's own key sorts by that key, every other heading by its field.
    bool byTabKey = false;
    if (const std::optional<KeyRef>& key = m_orders[size_t(m_order)].key) {
        const auto& comps = file().layout().key(*key).components;
        byTabKey = !comps.empty() && comps.front() == field;
    }
    const bool had = hasRecord();
    const Record current = had ? m_model->recordAt(currentRow()) : Record(file().layout());
    const int wasColumn = m_sortColumn;
    const bool wasReversed = m_sortReversed;
    const std::optional<FieldRef> wasField = m_model->view().sortField();
    const bool wasShown = m_list->horizontalHeader()->isSortIndicatorShown();
    const int wasSection = m_list->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder wasOrder = m_list->horizontalHeader()->sortIndicatorOrder();
    m_sortColumn = sortKey;
    m_sortReversed = reverse;
    m_model->setSort(byTabKey ? std::nullopt : std::optional<FieldRef>(field), reverse);
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    m_list->horizontalHeader()->setSortIndicator(column, reverse ? Qt::DescendingOrder
                                                                 : Qt::AscendingOrder);
    const auto refill = [this, had, current] {
        setCurrent(had ? m_model->resetOnRecord(current) : m_model->resetToStart(), true);
    };
    if (!m_model->needsOrder()) {
        refill();
        return;
    }
    // A column without a key is sorted by a pass over the whole list, in the
    // background; Esc leaves the list in the order it had.
    beginStep([this, wasColumn, wasReversed, wasField, wasShown, wasSection, wasOrder] {
        m_sortColumn = wasColumn;
        m_sortReversed = wasReversed;
        m_model->setSort(wasField, wasReversed);
        m_list->horizontalHeader()->setSortIndicator(wasSection, wasOrder);
        m_list->horizontalHeader()->setSortIndicatorShown(wasShown);
    });
    m_model->takeOrder([this, refill](bool taken) {
        endStep();
        if (taken)
            refill();
    });
}

bool BrowseProcedure::isStepping() const
{
    return m_stepping;
}

void BrowseProcedure::beginStep(std::function<void()> onCancel)
{
    m_stepping = true;
    m_onCancel = std::move(onCancel);
    m_busy->show();
    window()->setCursor(Qt::BusyCursor);
}

void BrowseProcedure::endStep()
{
    m_stepping = false;
    m_onCancel = {};
    if (window())
        window()->unsetCursor();
    if (m_busy)
        m_busy->hide();
}

void BrowseProcedure::cancelStep()
{
    if (!m_stepping)
        return;
    const std::function<void()> undo = std::move(m_onCancel);
    m_model->background().cancel();
    endStep();
    if (undo)
        undo();
    // Whatever else was being counted is counted again for the rows shown.
    scheduleThumb();
}

void BrowseProcedure::shiftTop(int rows)
{
    QScrollBar* bar = m_list->verticalScrollBar();
    const int value = bar->value() - rows;
    m_list->doItemsLayout();
    bar->setValue(std::max(0, value));
}

QPushButton* BrowseProcedure::addButton(const QString& text)
{
    auto* button = new QPushButton(text, window());
    // Found by its text without the hot-key mark, as the standard buttons are.
    button->setObjectName(QString(text).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    m_buttonRow->insertWidget(m_buttonRow->indexOf(m_delete) + 1, button);
    return button;
}

void BrowseProcedure::showReadError(const Status& status)
{
    // The list shows what it could read; the driver's own text says why the rest is missing.
    const MessageArgs args = file().argsFor(status);
    thread().errors().showReadError(args.file, args.errorText);
}

void BrowseProcedure::Kill()
{
    // No read of the list's files goes on once they close.
    if (m_model)
        m_model->background().cancel();
    m_stepping = false;
    if (m_filesOpen) {
        for (int j = 0; j < m_joinsOpen; ++j)
            m_joins[size_t(j)].file->close();
        m_joinsOpen = 0;
        closeFiles();
        m_relations.close();
        m_filesOpen = false;
    }
    WindowProcedure::Kill();
}

bool BrowseProcedure::hasRecord() const
{
    return m_model && !m_model->isEmpty() && currentRow() >= 0;
}

bool BrowseProcedure::allowed(QPushButton* control) const
{
    return control && control->isEnabled() && !isWaiting() && !isEnding();
}

void BrowseProcedure::updateButtons()
{
    const bool row = hasRecord();
    m_select->setVisible(m_selecting);
    m_select->setEnabled(m_selecting && row);
    m_insert->setEnabled(m_insertControl != nullptr);
    m_change->setEnabled(m_changeControl != nullptr && row);
    m_delete->setEnabled(m_deleteControl != nullptr && row);
}

void BrowseProcedure::setCurrent(int row, bool top)
{
    if (row < 0 && m_model->isHeldUp())
        m_topOnFill = top; // the row comes with the refill, once another station lets go
    if (row < 0 || row >= m_model->rowCount()) {
        scheduleThumb();
        updateButtons();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->selectRow(row);
    m_list->scrollTo(index,
                     top ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    onCurrentChanged();
}

void BrowseProcedure::onCurrentChanged()
{
    const int row = currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        file().buffer() = m_model->recordAt(row);
        newSelection();
    }
    scheduleThumb();
    updateButtons();
}

std::optional<FieldRef> BrowseProcedure::letterField()
{
    const SortOrder& o = m_orders[m_order];
    if (!o.letterThumb || !o.key)
        return std::nullopt;
    const auto& comps = file().layout().key(*o.key).components;
    if (comps.empty() || !isText(file().layout().field(comps.front()).type))
        return std::nullopt;
    return comps.front();
}

void BrowseProcedure::scheduleThumb()
{
    if (letterField()) {
        placeThumb();
        return;
    }
    // Once per turn of the event loop: placing the thumb by share counts rows.
    if (m_thumbPending)
        return;
    m_thumbPending = true;
    QTimer::singleShot(0, this, [this] {
        m_thumbPending = false;
        placeThumb();
    });
}

void BrowseProcedure::placeThumb()
{
    if (!window() || !m_list || m_letters->isSliderDown()) // no window: it has ended
        return;
    const std::optional<FieldRef> letters = letterField();
    m_letters->setMode(letters ? LetterScrollBar::Mode::Letters : LetterScrollBar::Mode::Fraction);
    m_letters->setEnabled(!m_model->isEmpty());
    // The current row; once the list is scrolled away from it, the top one shown.
    int row = currentRow();
    if (m_thumbByView && (row < 0 || !m_list->viewport()->rect().intersects(
                                         m_list->visualRect(m_model->index(row, 0)))))
        row = m_list->rowAt(0);
    m_thumbByView = false;
    if (row < 0 || row >= m_model->rowCount()) {
        m_letters->showFraction(0);
        return;
    }
    if (letters)
        m_letters->showText(m_model->recordAt(row).text(*letters));
    else if (m_model->placeKnown())
        m_letters->showFraction(m_model->fractionBefore(row));
    else
        m_model->countPlace(); // placed again once counted
}

void BrowseProcedure::setSortOrder(int order)
{
    if (order < 0 || order >= int(m_orders.size()))
        return;
    const bool had = hasRecord();
    const Record current = had ? m_model->recordAt(currentRow()) : Record(file().layout());
    m_order = order;
    m_model->setKey(m_orders[order].key);
    m_model->setSort(std::nullopt);
    m_sortColumn = -1;
    m_sortReversed = false;
    if (m_list)
        m_list->horizontalHeader()->setSortIndicatorShown(false);
    orderSet();
    setCurrent(had ? m_model->resetOnRecord(current) : m_model->resetToStart(), true);
}

void BrowseProcedure::locate(const QString& typed)
{
    // Only an order with a locator moves on a typed character; without one
    // the character would be sought in the key's first field, a number in
    // most keys, which no text can be compared with.
    const SortOrder& o = m_orders[m_order];
    if (!o.key || !o.locatorField || typed.isEmpty())
        return;
    const auto& comps = file().layout().key(*o.key).components;
    const FieldRef field = *o.locatorField;
    if (comps.empty() || comps.front() != field)
        return;
    // A numeric locator moves on digits only.
    QVariant leading = typed;
    if (!isText(file().layout().field(field).type)) {
        bool digits = false;
        const qint64 number = typed.toLongLong(&digits);
        if (!digits)
            return;
        leading = number;
    }
    moveToLeading(field, typed, leading);
}

void BrowseProcedure::moveToLeading(FieldRef field, const QString& typed, const QVariant& leading)
{
    if (hasRecord() &&
        m_model->recordAt(currentRow()).text(field).startsWith(typed, Qt::CaseInsensitive))
        return;
    if (!m_model->holdsOrder()) {
        setCurrent(m_model->resetAt({leading}), true);
        return;
    }
    // Under a column sort the row at or after the typed text is looked for
    // in the background.
    beginStep({});
    m_model->locateInBackground({leading}, [this](int row) {
        endStep();
        setCurrent(row, true);
    });
}

void BrowseProcedure::refillOn(const Record& record)
{
    if (m_model->view().sortField()) {
        // The records were written: the column's order is taken again.
        m_model->forgetOrder();
        beginStep({});
        m_model->takeOrder([this, record](bool) {
            endStep();
            refillOn(record);
        });
        return;
    }
    if (record.position() > 0)
        setCurrent(m_model->resetOnRecord(record));
    else
        setCurrent(m_model->resetToStart(), true);
}

QCoro::Task<bool> BrowseProcedure::fetchHighlighted(bool withBlobs)
{
    if (!hasRecord())
        co_return false;
    const Record highlighted = m_model->recordAt(currentRow());
    QCoro::Task<RowReadAgain> read = readRowAgain(file(), highlighted.position());
    const RowReadAgain got = co_await std::move(read);
    if (got == RowReadAgain::Gone)
        refillOn(highlighted); // another station deleted it: the list as it is now
    if (got != RowReadAgain::Read)
        co_return false;
    if (!withBlobs)
        file().buffer().forgetBlobs();
    co_return true;
}

QCoro::Task<quint8> BrowseProcedure::Run(int number, RecordRequest request)
{
    if (Request() == RecordRequest::View)
        co_return quint8(RequestResult::Cancelled);
    // Named first: GCC 12 destroys a temporary with captures written inside
    // a co_await expression twice.
    ProgramThread::Procedure form = formProcedure(number);
    co_return co_await call(quint8(request), std::move(form));
}

QCoro::Task<> BrowseProcedure::insertRecord()
{
    if (!allowed(m_insertControl))
        co_return;
    const Record before = hasRecord() ? m_model->recordAt(currentRow()) : Record(file().layout());
    QCoro::Task<Status> prime = file().primeRecordAsync();
    const Status primed = co_await holding(std::move(prime));
    if (!primed) {
        focusFirstField();
        co_return;
    }
    const quint8 result = co_await Run(1, RecordRequest::Insert);
    // A form that ended without writing or freeing the reserved row (one
    // whose opening failed) must not leave it behind.
    if (RequestResult(result) != RequestResult::Completed)
        co_await giveUpReservedRow(file());
    refillOn(RequestResult(result) == RequestResult::Completed ? file().buffer() : before);
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::changeRecord()
{
    if (!allowed(m_changeControl))
        co_return;
    // Named first: GCC 12 mishandles a co_await inside || (the frame it
    // resumes may be gone).
    QCoro::Task<bool> fetch = fetchHighlighted(false);
    if (!co_await std::move(fetch))
        co_return;
    co_await Run(1, m_right && !*m_right ? RecordRequest::View : RecordRequest::Change);
    refillOn(file().buffer());
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::deleteRecord()
{
    if (!allowed(m_deleteControl))
        co_return;
    // Named first: GCC 12 mishandles a co_await inside || (the frame it
    // resumes may be gone).
    QCoro::Task<bool> fetch = fetchHighlighted(false);
    if (!co_await std::move(fetch))
        co_return;
    const Record doomed = file().buffer();
    co_await Run(1, RecordRequest::Delete);
    refillOn(doomed);
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::viewRecord()
{
    if (isWaiting() || isEnding())
        co_return;
    // Named first: GCC 12 mishandles a co_await inside || (the frame it
    // resumes may be gone).
    QCoro::Task<bool> fetch = fetchHighlighted(false);
    if (!co_await std::move(fetch))
        co_return;
    co_await Run(1, RecordRequest::View);
    refillOn(file().buffer());
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::selectRecord()
{
    if (!m_selecting || !allowed(m_selectControl))
        co_return;
    QCoro::Task<bool> fetch = fetchHighlighted(true);
    if (!co_await std::move(fetch))
        co_return;
    post(RequestResult::Completed);
}

void BrowseProcedure::closeList()
{
    if (isEnding() || isWaiting())
        return;
    if (m_selecting && m_bufferAtOpen)
        file().buffer() = *m_bufferAtOpen; // the caller keeps what it had
    post(RequestResult::Cancelled);
}

void BrowseProcedure::closeRequested()
{
    closeList();
}

QMenu* BrowseProcedure::actionMenu(QWidget* parent, const std::vector<ListAction>& actions)
{
    auto* menu = new QMenu(parent);
    for (const ListAction& action : actions) {
        if (!action.control)
            continue;
        QAction* a = menu->addAction(action.text);
        a->setEnabled(action.control->isEnabled());
        connect(a, &QAction::triggered, this, action.run);
    }
    return menu;
}

QMenu* BrowseProcedure::popupMenu()
{
    std::vector<ListAction> actions;
    if (m_selecting)
        actions.push_back({"&Select", m_selectControl, [this] { selectRecord(); }});
    actions.push_back({"&Insert", m_insertControl, [this] { insertRecord(); }});
    actions.push_back({"&Change", m_changeControl, [this] { changeRecord(); }});
    actions.push_back({"&Delete", m_deleteControl, [this] { deleteRecord(); }});
    addPopupActions(actions);
    return actionMenu(m_list, actions);
}

BrowseProcedure::ListKey BrowseProcedure::listKey(const QKeyEvent* key, bool selecting)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier)
        return ListKey::Close;
    if (enter && mods == Qt::ControlModifier)
        return ListKey::Change;
    if (enter && mods == Qt::NoModifier)
        return selecting ? ListKey::Select : ListKey::Change;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Insert)
        return ListKey::Insert;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete)
        return ListKey::Delete;
    // A row is highlighted whole, so Home and End have no first or last
    // column to go to: with Ctrl or without they go to the first or last row.
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    if (plainOrCtrl && key->key() == Qt::Key_Home)
        return ListKey::First;
    if (plainOrCtrl && key->key() == Qt::Key_End)
        return ListKey::Last;
    return ListKey::Other;
}

bool BrowseProcedure::TakeEvent(QObject* target, QEvent* event)
{
    if (m_stepping) {
        // Only Esc (which cancels the step) and Close reach the window meanwhile.
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                cancelStep();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return target != m_close;
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && m_list &&
        target == m_list->horizontalHeader()->viewport())
        m_headerPressLower = static_cast<QMouseEvent*>(event)->position().y() >
                             m_list->horizontalHeader()->height() / 2.0;
    if (event->type() == QEvent::ContextMenu &&
        (target == m_list || target == m_list->viewport())) {
        QMenu* menu = popupMenu();
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const ListKey asked = listKey(key, m_selecting);
    if (asked == ListKey::Close) {
        closeList();
        return true;
    }
    if (qobject_cast<QPushButton*>(target) && key->key() == Qt::Key_Space)
        return false; // the button presses itself
    switch (asked) {
    case ListKey::Change:
        changeRecord();
        return true;
    case ListKey::Select:
        selectRecord();
        return true;
    case ListKey::Insert:
        insertRecord();
        return true;
    case ListKey::Delete:
        deleteRecord();
        return true;
    default:
        break;
    }
    if (target != m_list)
        return false;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp) {
        if (currentRow() == 0 && m_model->canFetchBefore()) {
            const int n = m_model->fetchBefore();
            setCurrent(std::max(0, n - (key->key() == Qt::Key_Up ? 1 : 10)));
            return true;
        }
        return false;
    }
    if (asked == ListKey::First) {
        setCurrent(m_model->resetToStart(), true);
        return true;
    }
    if (asked == ListKey::Last) {
        setCurrent(m_model->resetAtEnd());
        return true;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
        (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        locate(text);
        return true;
    }
    return false;
}
