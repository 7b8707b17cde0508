/*
 * Edits one user and, in the same window, the user's rights rows. The level actions run
 * UpdateUserLevel on the row in the SystemLevels buffer, so that buffer has to be set first:
 * insertLevel() primes a new row, while change and delete fetch the highlighted one. Each then
 * calls refillLevels(), which reloads the list, counts the rows and from the count decides which
 * button shows. Deleting the user, or giving up a new one, deals with rights rows before the
 * user's own record.
 */
#include "registers/admin/UpdateSystemUSer.h"

#include "data/ThreadDictionary.h"
#include "platform/storage/Transaction.h"
#include "platform/windows/StandardButton.h"
#include "registers/admin/UpdateUserLevel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

FormSpec userForm()
{
    return {
        .procedure = QStringLiteral("UpdateSystemUSer"),
        .title = QStringLiteral("System User Configurations"),
        .file = FileId::SystemUSer,
        .tabs = {{QStringLiteral("&1) General"),
                  {{QStringLiteral("First Name:"), dbo_usr::FirstName, QStringLiteral("@s15")},
                   {QStringLiteral("Last Name:"), dbo_usr::LastName, QStringLiteral("@s15")},
                   {QStringLiteral("User Name:"), dbo_usr::UserName, QStringLiteral("@s20")},
                   // Masked, and never recalled from the field history.
                   {QStringLiteral("Password:"), dbo_usr::Password, QStringLiteral("@s20"),
                    FieldSpec::Kind::Password}}}},
        // Users are kept only by holders of the right; without it a change
        // becomes a view.
        .right = {.flag = dbo_usr_lvl::AddUsers},
    };
}

} // namespace

UpdateSystemUSerForm::UpdateSystemUSerForm(ProgramThread& thread, const Globals& globals)
    : RegisterForm(thread, globals, userForm())
{
    setDeleteShowsForm(true);
    // The OK of a shown delete is the confirmation: no further question.
    setDeleteAction(1);
}

void UpdateSystemUSerForm::build()
{
    RegisterForm::build();
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTableView(box);
    m_list->setObjectName(QStringLiteral("LevelsList"));
    m_model = new BrowseModel(
        ThreadDictionary::of(thread()).file(FileId::SystemLevels),
        {{QStringLiteral("User ID"), dbo_usr_lvl::UserID, QStringLiteral("@n-14"), 40},
         {QStringLiteral("Printers"), dbo_usr_lvl::Printers, QStringLiteral("@n3"), 40},
         {QStringLiteral("Levels ID"), dbo_usr_lvl::LevelsID, QStringLiteral("@n-14"), 0}},
        m_list);
    // The rows are walked by user id, the field that refillLevels() filters on.
    m_model->setKey(dbo_usr_lvl::KeyUserID);
    // A refill that waited for another station's commit shows its row then.
    connect(m_model, &BrowseModel::filled, this, [this](int row) {
        // A negative row selects nothing, yet the buttons still have to follow the new state of
        // the list.
        if (row >= 0)
            m_list->selectRow(row);
        updateLevelButtons();
    });
    m_list->setModel(m_model);
    // Index 2 is the place of LevelsID in the columns above; a column added before it has to move
    // this number too.
    m_list->setColumnHidden(2, true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    m_insertLevel = new QPushButton(QStringLiteral("&Access Levels"), box);
    m_insertLevel->setObjectName(QStringLiteral("InsertLevel"));
    m_changeLevel = new QPushButton(QStringLiteral("&Access Levels"), box);
    m_changeLevel->setObjectName(QStringLiteral("ChangeLevel"));
    m_deleteLevel = new QPushButton(QStringLiteral("&Delete"), box);
    m_deleteLevel->setObjectName(QStringLiteral("DeleteLevel"));
    StandardButton::decorate(StandardButton::Insert, m_insertLevel);
    StandardButton::decorate(StandardButton::Change, m_changeLevel);
    StandardButton::decorate(StandardButton::Delete, m_deleteLevel);
    for (QPushButton* b : {m_insertLevel, m_changeLevel, m_deleteLevel}) {
        // In a dialog an auto-default button takes Enter while it has the focus, which would open
        // a level form instead of confirming this one.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    m_count = new QLabel(box);
    m_count->setObjectName(QStringLiteral("LevelAdded"));
    buttons->addWidget(m_count);
    layout->addLayout(buttons);
    addRow(QString(), box);

    connect(m_insertLevel, &QPushButton::clicked, this, [this] { insertLevel(); });
    connect(m_changeLevel, &QPushButton::clicked, this, [this] { changeLevel(); });
    connect(m_deleteLevel, &QPushButton::clicked, this, [this] { deleteLevel(); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click stands for Change, so it does nothing while the Insert button is shown in
        // its place.
        if (index.isValid() && m_changeLevel->isVisible())
            changeLevel();
    });
}

int UpdateSystemUSerForm::Init()
{
    const int result = RegisterForm::Init();
    // The task is not awaited: it runs to its first wait, then Init() returns, and the count may
    // arrive later.
    refillLevels();
    return result;
}

qint32 UpdateSystemUSerForm::userId()
{
    return qint32(record().number(dbo_usr::UserID));
}

QCoro::Task<> UpdateSystemUSerForm::refillLevels(qint64 position)
{
    // Numbers this call. If calls 4 and 5 overlap, call 4 wakes to find m_levelCounts at 5 and
    // returns, so that an older count never overwrites a newer one.
    const quint64 counting = ++m_levelCounts;
    FileManager& levels = ThreadDictionary::of(thread()).file(FileId::SystemLevels);
    const Filter mine = Filter::equal(dbo_usr_lvl::UserID, userId());
    m_model->setFilter(mine);
    // The start row is the fallback. A position of 0 asks for no row in particular, and a position
    // no longer in the list leaves the fallback in place.
    int row = m_model->resetToStart();
    if (position > 0)
        if (const int at = m_model->rowOfPosition(position); at >= 0)
            row = at;
    if (row >= 0)
        m_list->selectRow(row);
    // The count of the user's rows; a failed read keeps the last one, and
    // one still locked after the wait is said once.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ViewQuery q;
    q.key = dbo_usr_lvl::KeyUserID;
    q.filter = mine;
    qint64 n = 0;
    // The form can be destroyed during the wait, so this is tested before a member is read again.
    const QPointer<UpdateSystemUSerForm> alive(this);
    QCoro::Task<Status> count = levels.countAsync(q, n);
    const Status counted = co_await holding(std::move(count));
    // Restored before the return below, or the busy cursor would stay on the whole application.
    QApplication::restoreOverrideCursor();
    if (!alive || isEnding() || counting != m_levelCounts)
        co_return;
    if (counted)
        m_levelAdded = qint32(n);
    else if (counted.code() == ErrorCode::FileIsLocked)
        thread().errors().showReadError(levels.fileName(), counted.errorText());
    m_count->setText(QString::number(m_levelAdded));
    updateLevelButtons();
}

// Insert and Change swap places on the count, not on the highlight: at 0 Insert shows, from 1 up
// Change does. Change and Delete further need a highlighted row, and a view request disables all
// three.
void UpdateSystemUSerForm::updateLevelButtons()
{
    const bool viewing = Request() == RecordRequest::View;
    const bool row = m_list->currentIndex().isValid();
    m_insertLevel->setVisible(m_levelAdded == 0);
    m_changeLevel->setVisible(m_levelAdded != 0);
    m_insertLevel->setEnabled(!viewing);
    m_changeLevel->setEnabled(!viewing && row);
    m_deleteLevel->setEnabled(!viewing && row);
}

QCoro::Task<bool> UpdateSystemUSerForm::fetchHighlightedLevel()
{
    // With nothing highlighted the index is invalid and its row is -1, which the range test
    // refuses.
    const int row = m_list->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        co_return false;
    FileManager& levels = ThreadDictionary::of(thread()).file(FileId::SystemLevels);
    // The model's copy supplies just the position; the row is read from the file anew, so a form
    // opens on its present values.
    QCoro::Task<RowReadAgain> read = readRowAgain(levels, m_model->recordAt(row).position());
    const RowReadAgain got = co_await std::move(read);
    if (got == RowReadAgain::Gone) {
        QCoro::Task<> refill = refillLevels(); // another station deleted it
        co_await std::move(refill);
    }
    // False for a row that is gone or could not be read: the callers then stop before a form opens
    // on whatever the buffer held.
    co_return got == RowReadAgain::Read;
}

// The list has one form, so the number the list gives it picks nothing.
QCoro::Task<quint8> UpdateSystemUSerForm::Run([[maybe_unused]] int number, RecordRequest request)
{
    // Nothing has been started at this point, so the callers see the same result as for a level
    // form that was cancelled.
    if (Request() == RecordRequest::View)
        co_return quint8(RequestResult::Cancelled);
    const Globals& g = globals();
    ProgramThread::Procedure form = [&g](ProgramThread& t) { return UpdateUserLevel(t, g); };
    co_return co_await call(request, std::move(form));
}

QCoro::Task<> UpdateSystemUSerForm::insertLevel()
{
    // The method is public and can be called without a click, so the button's state is tested here
    // as well. The visibility test keeps a further row from being added once the user has one.
    if (isWaiting() || isEnding() || !m_insertLevel->isEnabled() || !m_insertLevel->isVisible())
        co_return;
    FileManager& levels = ThreadDictionary::of(thread()).file(FileId::SystemLevels);
    QCoro::Task<Status> prime = levels.primeRecordAsync();
    // The row is reserved before the level form opens, so a form that ends without Completed must
    // have it released below.
    const Status primed = co_await holding(std::move(prime));
    if (!primed)
        co_return;
    // The new row belongs to the user on the form.
    levels.buffer().setNumber(dbo_usr_lvl::UserID, userId()).ignore(); // an id fits its field
    const quint8 result = co_await Run(1, RecordRequest::Insert);
    const bool added = RequestResult(result) == RequestResult::Completed;
    // The level form may have released the row itself; isPrimed() keeps it from being released
    // twice.
    if (!added && levels.isPrimed()) {
        // The form has said why it could not remove it.
        [[maybe_unused]] const Status released = co_await levels.cancelPrimedAsync();
    }
    // A completed insert is found again by its position; otherwise 0 lets the list choose.
    QCoro::Task<> refill = refillLevels(added ? levels.buffer().position() : 0);
    co_await std::move(refill);
}

QCoro::Task<> UpdateSystemUSerForm::changeLevel()
{
    if (isWaiting() || isEnding() || !m_changeLevel->isEnabled())
        co_return;
    // Named first: GCC 12 mishandles a co_await inside ||.
    QCoro::Task<bool> fetch = fetchHighlightedLevel();
    if (!co_await std::move(fetch))
        co_return;
    // Noted before the level form runs, since that form works on the same buffer; the refill uses
    // it to return to this row.
    const qint64 position = ThreadDictionary::of(thread()).buffer(FileId::SystemLevels).position();
    // The result is not looked at: after a cancel the list is refilled just the same.
    co_await Run(1, RecordRequest::Change);
    QCoro::Task<> refill = refillLevels(position);
    co_await std::move(refill);
}

QCoro::Task<> UpdateSystemUSerForm::deleteLevel()
{
    if (isWaiting() || isEnding() || !m_deleteLevel->isEnabled())
        co_return;
    QCoro::Task<> remove = removeHighlightedLevel();
    co_await std::move(remove);
}

QCoro::Task<> UpdateSystemUSerForm::removeHighlightedLevel()
{
    QCoro::Task<bool> fetch = fetchHighlightedLevel();
    if (!co_await std::move(fetch))
        co_return;
    co_await Run(1, RecordRequest::Delete);
    // Awaited: a shown delete goes on to remove the user and end the form.
    QCoro::Task<> refill = refillLevels();
    co_await std::move(refill);
}

// Insert and change are left to the base. On a delete request at most one rights row goes along:
// with three rows and one highlighted, two remain after the user is deleted. The answer is that of
// the user's delete alone.
QCoro::Task<bool> UpdateSystemUSerForm::saveRecord()
{
    if (Request() != RecordRequest::Delete) {
        QCoro::Task<bool> save = RegisterForm::saveRecord();
        co_return co_await std::move(save);
    }
    // The highlighted rights row goes first, then the user; the user's
    // other rights rows stay.
    if (m_list->currentIndex().isValid()) {
        QCoro::Task<> level = removeHighlightedLevel();
        co_await std::move(level);
    }
    const Status deleted = co_await relations().deleteRecordAsync(false);
    co_return deleted.isOk();
}

// Collects the positions first and erases afterwards, so that no row disappears under the running
// select. The first failing erase ends the loop with the earlier ones done, and undoing those is
// left to the caller's transaction. A user without rights rows gives success.
Status UpdateSystemUSerForm::removeRights(DataFile& levels, qint32 user)
{
    ViewQuery mine;
    mine.filter = Filter::equal(dbo_usr_lvl::UserID, user);
    std::vector<qint64> positions;
    Record row(levels.layout());
    if (Status s = levels.select(mine, row,
                                 [&] {
                                     positions.push_back(row.position());
                                     return true;
                                 });
        !s)
        return s;
    for (qint64 position : positions) {
        // One record serves for all the erases: its position changes each time, while its fields
        // stay as the last row read left them.
        row.setPosition(position);
        if (Status s = levels.erase(row); !s)
            return s;
    }
    return Status();
}

Status UpdateSystemUSerForm::giveUpInsert()
{
    // An id is never handed out twice, so every rights row of the reserved
    // user was added in this form; they go first, in one transaction, so
    // that no rights row outlives its user.
    FileManager& levelsFile = ThreadDictionary::of(thread()).file(FileId::SystemLevels);
    // The data file is taken from the manager below, so opening it has to succeed first.
    if (Status s = levelsFile.useFile(); !s)
        return s;
    DataFile& levels = levelsFile.file();
    Transaction removing;
    if (Status s = removing.begin({&levels}, Connection::WriteWaitMs); !s)
        return s;
    if (Status s = removeRights(levels, userId()); !s)
        return s; // the transaction rolls back
    if (Status s = removing.commit(); !s)
        return s;
    // Reached only after the commit: a failure above returns earlier and leaves the reserved user
    // in place together with its rights rows.
    return RegisterForm::giveUpInsert();
}

QCoro::Task<Status> UpdateSystemUSerForm::giveUpInsertAsync()
{
    // As giveUpInsert(), its transaction waiting on a timer for another
    // holder of the rights file.
    FileManager& levelsFile = ThreadDictionary::of(thread()).file(FileId::SystemLevels);
    if (Status s = co_await levelsFile.useFileAsync(); !s)
        co_return s;
    DataFile& levels = levelsFile.file();
    // Read once before the wait and copied into the closure, so a removal that is tried later
    // still uses this user's id.
    const qint32 user = userId();
    std::function<Status()> removal = [&levels, user] { return removeRights(levels, user); };
    if (Status s = co_await levelsFile.writeWaiting(std::move(removal)); !s)
        co_return s;
    // The user comes last here too; a failed removal has already returned its status.
    co_return co_await RegisterForm::giveUpInsertAsync();
}

QCoro::Task<> UpdateSystemUSer(ProgramThread& thread, const Globals& globals)
{
    UpdateSystemUSerForm form(thread, globals);
    co_await form.Run();
}
