#include "platform/windows/BrowseProcedure.h"

#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/LetterScrollBar.h"
#include "platform/windows/Resizer.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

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

int BrowseProcedure::Init()
{
    WindowProcedure::Init();
    m_selecting = Request == RecordRequest::Select;
    if (!m_relations.open())
        return 1;
    m_filesOpen = true;
    FilesOpened = true;
    if (!openFiles())
        return 1;
    m_bufferAtOpen = file().buffer();
    buildWindow();
    SelectControl = m_select;
    if (Request != RecordRequest::View) {
        InsertControl = m_insert;
        ChangeControl = m_change;
        DeleteControl = m_delete;
    }
    if (m_right && !*m_right)
        InsertControl = ChangeControl = DeleteControl = nullptr;
    openWindow();
    if (m_orders.empty())
        m_orders.push_back({QString(), file().layout().keyAt(0), std::nullopt, false});
    for (const SortOrder& o : m_orders)
        m_tabs->addTab(o.tab);
    m_tabs->setVisible(m_orders.size() > 1);
    m_order = 0;
    m_model->setKey(m_orders[0].key);
    orderSet();
    // The list opens on the record in the buffer, or on the first one.
    const Record& start = *m_bufferAtOpen;
    setCurrent(start.position() > 0 ? m_model->resetOnRecord(start) : m_model->resetToStart(),
               true);
    connect(m_tabs, &QTabBar::currentChanged, this, &BrowseProcedure::setSortOrder);
    if (m_openingSize.isValid())
        window()->resize(
            DialogUnits::size(window(), m_openingSize.width(), m_openingSize.height()));
    Resizer::apply(window(), m_strategy);
    DecorateWindow(window(), m_title,
                   {{StandardButton::Select, m_select},
                    {StandardButton::Insert, m_insert},
                    {StandardButton::Change, m_change},
                    {StandardButton::Delete, m_delete},
                    {StandardButton::Close, m_close},
                    {StandardButton::Help, m_help}},
                   m_selecting ? m_select : m_change);
    if (!m_letters->isVisible())
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FirstField = m_list;
    updateButtons();
    focusFirstField();
    return 0;
}

void BrowseProcedure::buildWindow()
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    m_tabs = new QTabBar(body);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tabs);
    auto* listRow = new QHBoxLayout;
    m_list = new QTableView(body);
    m_model = new BrowseModel(file(), m_columns, m_list);
    m_model->setRowColours(m_colours);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setAlternatingRowColors(false);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionsClickable(m_headerSort);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_columns[c].width == 0)
            m_list->setColumnHidden(c, true);
        else
            m_list->setColumnWidth(
                c, std::max(DialogUnits::x(m_list->font(), m_columns[c].width),
                            m_list->fontMetrics().horizontalAdvance(m_columns[c].header) + 12));
    }
    m_letters = new LetterScrollBar(body);
    listRow->addWidget(m_list);
    listRow->addWidget(m_letters);
    layout->addLayout(listRow);
    auto* buttons = new QHBoxLayout;
    m_select = StandardButton::make(StandardButton::Select, body);
    m_insert = StandardButton::make(StandardButton::Insert, body);
    m_change = StandardButton::make(StandardButton::Change, body);
    m_delete = StandardButton::make(StandardButton::Delete, body);
    m_close = StandardButton::make(StandardButton::Close, body);
    m_help = StandardButton::make(StandardButton::Help, body);
    for (QPushButton* b : {m_select, m_insert, m_change, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);
    setWindow(body);

    connect(m_select, &QPushButton::clicked, this, &BrowseProcedure::selectRecord);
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
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == 0 && m_model->canFetchBefore())
            m_model->fetchBefore();
    });
    connect(m_letters, &LetterScrollBar::letterChosen, this,
            [this](QChar letter) { locate(QString(letter)); });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_headerSort)
            return;
        const std::optional<FieldRef> field = m_columns[column].field;
        for (int o = 0; o < int(m_orders.size()); ++o) {
            if (!field || !m_orders[o].key)
                continue;
            const auto& comps = file().layout().key(*m_orders[o].key).components;
            if (!comps.empty() && comps.front() == *field) {
                m_tabs->setCurrentIndex(o);
                setSortOrder(o);
                return;
            }
        }
    });
}

void BrowseProcedure::shiftTop(int rows)
{
    QScrollBar* bar = m_list->verticalScrollBar();
    const int value = bar->value() - rows;
    m_list->doItemsLayout();
    bar->setValue(std::max(0, value));
}

void BrowseProcedure::Kill()
{
    if (m_filesOpen) {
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
    m_insert->setEnabled(InsertControl != nullptr);
    m_change->setEnabled(ChangeControl != nullptr && row);
    m_delete->setEnabled(DeleteControl != nullptr && row);
}

void BrowseProcedure::setCurrent(int row, bool top)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_letters->setVisible(false);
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
    const SortOrder& o = m_orders[m_order];
    const int row = currentRow();
    m_letters->setVisible(o.letterThumb && o.key.has_value());
    if (row >= 0 && row < m_model->rowCount()) {
        const Record& r = m_model->recordAt(row);
        file().buffer() = r;
        if (o.key) {
            const auto& comps = file().layout().key(*o.key).components;
            if (!comps.empty())
                m_letters->showText(r.text(comps.front()));
        }
        newSelection();
    }
    updateButtons();
}

void BrowseProcedure::setSortOrder(int order)
{
    if (order < 0 || order >= int(m_orders.size()))
        return;
    const bool had = hasRecord();
    const Record current = had ? m_model->recordAt(currentRow()) : Record(file().layout());
    m_order = order;
    m_model->setKey(m_orders[order].key);
    orderSet();
    setCurrent(had ? m_model->resetOnRecord(current) : m_model->resetToStart(), true);
}

void BrowseProcedure::locate(const QString& typed)
{
    const SortOrder& o = m_orders[m_order];
    if (!o.key || typed.isEmpty())
        return;
    const auto& comps = file().layout().key(*o.key).components;
    if (comps.empty())
        return;
    const FieldRef field = o.locatorField ? *o.locatorField : comps.front();
    if (comps.front() != field)
        return;
    if (hasRecord() &&
        m_model->recordAt(currentRow()).text(field).startsWith(typed, Qt::CaseInsensitive))
        return;
    setCurrent(m_model->resetAt({typed}), true);
}

void BrowseProcedure::refillOn(const Record& record)
{
    if (record.position() > 0)
        setCurrent(m_model->resetOnRecord(record));
    else
        setCurrent(m_model->resetToStart(), true);
}

bool BrowseProcedure::fetchHighlighted(bool withBlobs)
{
    if (!hasRecord())
        return false;
    const qint64 position = m_model->recordAt(currentRow()).position();
    if (!file().fetchPosition(position)) {
        // Another station deleted it: show the list as it is now.
        refillOn(m_model->recordAt(currentRow()));
        return false;
    }
    if (!withBlobs)
        file().buffer().forgetBlobs();
    return true;
}

QCoro::Task<quint8> BrowseProcedure::Run(int number, RecordRequest request)
{
    if (Request == RecordRequest::View)
        co_return quint8(RequestResult::Cancelled);
    // Named first: GCC 12 destroys a temporary with captures written inside
    // a co_await expression twice.
    ProgramThread::Procedure form = formProcedure(number);
    co_return co_await call(quint8(request), std::move(form));
}

QCoro::Task<> BrowseProcedure::insertRecord()
{
    if (!allowed(InsertControl))
        co_return;
    const Record before = hasRecord() ? m_model->recordAt(currentRow()) : Record(file().layout());
    if (!file().primeRecord()) {
        focusFirstField();
        co_return;
    }
    const quint8 result = co_await Run(1, RecordRequest::Insert);
    refillOn(RequestResult(result) == RequestResult::Completed ? file().buffer() : before);
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::changeRecord()
{
    if (!allowed(ChangeControl) || !fetchHighlighted(false))
        co_return;
    co_await Run(1, RecordRequest::Change);
    refillOn(file().buffer());
    focusFirstField();
}

QCoro::Task<> BrowseProcedure::deleteRecord()
{
    if (!allowed(DeleteControl) || !fetchHighlighted(false))
        co_return;
    const Record doomed = file().buffer();
    co_await Run(1, RecordRequest::Delete);
    refillOn(doomed);
    focusFirstField();
}

void BrowseProcedure::selectRecord()
{
    if (!m_selecting || !allowed(SelectControl))
        return;
    if (!fetchHighlighted(true))
        return;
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

QMenu* BrowseProcedure::popupMenu()
{
    auto* menu = new QMenu(m_list);
    const auto item = [&](const char* text, QPushButton* control, auto action) {
        if (!control)
            return;
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setEnabled(control->isEnabled());
        connect(a, &QAction::triggered, this, action);
    };
    if (m_selecting)
        item("&Select", SelectControl, [this] { selectRecord(); });
    item("&Insert", InsertControl, [this] { insertRecord(); });
    item("&Change", ChangeControl, [this] { changeRecord(); });
    item("&Delete", DeleteControl, [this] { deleteRecord(); });
    return menu;
}

bool BrowseProcedure::TakeEvent(QObject* target, QEvent* event)
{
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
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        closeList();
        return true;
    }
    if (qobject_cast<QPushButton*>(target) && (enter || key->key() == Qt::Key_Space))
        return false;
    if (enter && mods == Qt::ControlModifier) {
        changeRecord();
        return true;
    }
    if (enter && mods == Qt::NoModifier) {
        if (m_selecting)
            selectRecord();
        else
            changeRecord();
        return true;
    }
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Insert) {
        insertRecord();
        return true;
    }
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete) {
        deleteRecord();
        return true;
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
    if (key->key() == Qt::Key_Home && mods == Qt::ControlModifier) {
        setCurrent(m_model->resetToStart(), true);
        return true;
    }
    if (key->key() == Qt::Key_End && mods == Qt::ControlModifier) {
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
