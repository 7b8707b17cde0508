/*
 * Runs the window that backs up or restores the data files. Init builds the controls, and showMode
 * fits texts and buttons to the check box, which alone holds the mode. Either copy button leads to
 * copyFiles, which checks the entry, scans the source, hands the list to DataBackupCopy and passes
 * the outcome to reportOutcome. m_copying and m_choosing mark the two awaits during which events
 * still arrive: while either is set, no second action starts and the window does not close.
 */
#include "shell/DataBackup.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/FolderDialog.h"
#include "platform/windows/Resizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Two line ends, so that a blank line stands between paragraphs.
const QString Paragraphs = QStringLiteral("\r\n\r\n");

QString instructions(bool restore)
{
    const QStringList backup = {
        QStringLiteral("Data Backup Procedure!!!! "),
        QStringLiteral("This procedure will backup tps files to the selected backup folder"),
        QStringLiteral("Make sure you have closed down all opened files before you proceed."),
        QStringLiteral("Select a Backup Folder by clicking Select Backup Backup folder below to "
                       "choose the backup location"),
        QStringLiteral("Click Button Backup to Proceed with backing files")};
    const QStringList restoring = {
        QStringLiteral("Data Restore Procedure!!!! "),
        QStringLiteral("This procedure will restore tps files from the selected restore folder"),
        QStringLiteral("Make sure you have closed down all opened files before you proceed."),
        QStringLiteral("Select a Restore Folder by clicking Select Restore folder below to choose "
                       "the Restore location"),
        QStringLiteral("Click Button Restore to Proceed with restoring files")};
    return (restore ? restoring : backup).join(Paragraphs);
}

// One path to a line, in the platform's own separators, for the lists in the messages.
QString lines(const QStringList& items)
{
    QStringList shown;
    for (const QString& item : items)
        shown << QDir::toNativeSeparators(item);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

DataBackupWindow::DataBackupWindow(Program& program, ProgramThread& thread)
    : WindowProcedure(thread, QStringLiteral("DataBackup"), program.globals.Wallpaper),
      m_program(program)
{
}

bool DataBackupWindow::restoreMode() const
{
    // Without a check box, before buildWindow has run, the mode is backup.
    return m_fileAction && m_fileAction->isChecked();
}

QString DataBackupWindow::sourceFolder() const
{
    const QString data = QDir::current().absoluteFilePath(QStringLiteral("Data"));
    // A relative entry is taken from the current folder: "Save" typed while that is C:/App means
    // C:/App/Save. An absolute entry stays as typed. copyFiles turns away an empty entry before it
    // asks for this folder.
    const QString chosen = QDir::current().absoluteFilePath(m_folder->text().trimmed());
    return restoreMode() ? chosen : data;
}

QString DataBackupWindow::destinationFolder() const
{
    // The mirror of sourceFolder: the same two paths with the choice reversed. A change to how
    // either path is made belongs in both methods, and in the folder check of copyFiles.
    const QString data = QDir::current().absoluteFilePath(QStringLiteral("Data"));
    const QString chosen = QDir::current().absoluteFilePath(m_folder->text().trimmed());
    return restoreMode() ? data : chosen;
}

int DataBackupWindow::Init()
{
    WindowProcedure::Init();
    thread().ThreadRequest = 0;
    thread().ThreadResponse = 0;
    buildWindow();
    openWindow();
    // The opening size, or what the instructions need to be read whole.
    Resizer::apply(window(), ResizeStrategy::ListsAndEntries, QSize(281, 160));
    // Follows the sizing, because the centred position depends on the final size.
    centre();
    DecorateWindow(window(), QStringLiteral("Data Backup"),
                   {{StandardButton::Cancel, m_cancel}, {StandardButton::Help, m_help}}, m_backup);
    // The folder dialog's own tip; the window's buttons keep their texts.
    m_help->setToolTip(QStringLiteral("See this window help"));
    // Needs the controls of buildWindow; the check box starts unticked, so this sets up backup
    // mode without waiting for a toggle.
    showMode();
    // Remembered here because the focus goes back to the folder entry after each folder choice and
    // each copy.
    setFirstField(m_folder);
    focusFirstField();
    return 0;
}

void DataBackupWindow::buildWindow()
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* sheet = new QTabWidget(body);
    auto* first = new QWidget(sheet);
    auto* firstLayout = new QVBoxLayout(first);
    m_message = new QLabel(first);
    m_message->setObjectName(QStringLiteral("ActionMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Room for the five paragraphs of either mode.
    const QFontMetrics metrics = m_message->fontMetrics();
    // Five paragraphs with four blank lines between them take 9 lines, which leaves 4 of the 13
    // for paragraphs that wrap.
    m_message->setMinimumSize(metrics.averageCharWidth() * 64, metrics.lineSpacing() * 13);
    m_action = new QLabel(first);
    m_action->setObjectName(QStringLiteral("StringAction"));
    m_action->setWordWrap(true);
    // The window's own font of every event, on its progress and result line.
    QFont font = PinnedFonts::font(QStringLiteral("Arial"), 7, QFont::Normal);
    m_action->setFont(font);
    QPalette red = m_action->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_action->setPalette(red);
    firstLayout->addWidget(m_message, 1);
    firstLayout->addWidget(m_action);
    sheet->addTab(first, QStringLiteral("Tab 1"));
    sheet->addTab(new QWidget(sheet), QStringLiteral("Tab 2"));
    layout->addWidget(sheet, 1);

    auto* grid = new QGridLayout;
    auto* prompt = new QLabel(QStringLiteral("&Data Path:"), body);
    m_folder = new QLineEdit(body);
    m_folder->setObjectName(QStringLiteral("DataPathFileFolder"));
    m_folder->setMaxLength(254);
    prompt->setBuddy(m_folder);
    // This text and the empty message label last only until showMode, which sets both from the
    // mode.
    m_lookup = new QPushButton(QStringLiteral("&Select backup folder"), body);
    m_lookup->setObjectName(QStringLiteral("LookupFile"));
    m_lookup->setAutoDefault(false);
    m_fileAction = new QCheckBox(QStringLiteral("&Restore Files"), body);
    m_fileAction->setObjectName(QStringLiteral("FileAction"));
    grid->addWidget(prompt, 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(m_lookup, 0, 2);
    grid->addWidget(m_fileAction, 1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_help = StandardButton::make(StandardButton::Help, body);
    m_backup = new QPushButton(QStringLiteral("&BackUp Files"), body);
    m_backup->setObjectName(QStringLiteral("BackupFiles"));
    m_restore = new QPushButton(QStringLiteral("Restore Files"), body);
    m_restore->setObjectName(QStringLiteral("RestoreFiles"));
    m_cancel = StandardButton::make(StandardButton::Cancel, body);
    // With autoDefault off, moving the focus to one of these does not make it the default;
    // showMode alone decides that.
    for (QPushButton* b : {m_backup, m_restore})
        b->setAutoDefault(false);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_backup);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setWindow(body);

    // Both buttons run the same coroutine, which takes the mode from the check box and not from
    // the button pressed. The returned task can be dropped: a QCoro task starts at once and runs
    // on without its Task object.
    connect(m_backup, &QPushButton::clicked, this, [this] { copyFiles(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { copyFiles(); });
    connect(m_lookup, &QPushButton::clicked, this, [this] { lookupFolder(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The same rule as in closeRequested. copyFiles and lookupFolder go on using this object
        // after their awaits, so the window must not end in between.
        if (!m_copying && !m_choosing && !isEnding())
            post(RequestResult::Cancelled);
    });
    // toggled also fires when code changes the box, which clicked would not, so the texts and
    // buttons follow in either case.
    connect(m_fileAction, &QCheckBox::toggled, this, [this] { showMode(); });
}

void DataBackupWindow::showMode()
{
    const bool restore = restoreMode();
    m_lookup->setText(restore ? QStringLiteral("&Select Restore folder")
                              : QStringLiteral("&Select Backup folder"));
    m_message->setText(instructions(restore));
    // One copy button shows at a time, so the button in view names what copyFiles will do.
    m_backup->setVisible(!restore);
    m_restore->setVisible(restore);
    (restore ? m_restore : m_backup)->setDefault(true);
    (restore ? m_backup : m_restore)->setDefault(false);
    // Kept in a member because lookupFolder passes it to the folder dialog later.
    m_dialogTitle = (restore ? QStringLiteral("Choose a Restore File Folder")
                             : QStringLiteral("Choose a Backup File Folder")) +
                    QStringLiteral("\n\nDo not select the same Default Program folder!!");
}

bool DataBackupWindow::TakeEvent(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // click goes through the button's own slot, so Escape obeys the same checks as the mouse
        // and does nothing while the button is disabled.
        m_cancel->click();
        return true;
    }
    // Enter outside a button presses the copy button of the mode, the default.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers() == Qt::NoModifier && !qobject_cast<QPushButton*>(target)) {
        (restoreMode() ? m_restore : m_backup)->click();
        return true;
    }
    return false;
}

void DataBackupWindow::closeRequested()
{
    // A request that comes during a copy or a folder choice is dropped, not kept: the user has to
    // close the window again afterwards.
    if (!m_copying && !m_choosing)
        WindowProcedure::closeRequested();
}

void DataBackupWindow::notify(const QString& title, const QString& text)
{
    thread().errors().show(
        Message{title, text, MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
}

QCoro::Task<> DataBackupWindow::lookupFolder()
{
    // The slots can fire again while an earlier call is suspended, so each action first makes sure
    // that neither is under way.
    if (m_copying || m_choosing || isEnding())
        co_return;
    const QString title = m_dialogTitle;
    const QString start = QDir::currentPath();
    QWidget* parent = window();
    // Set before the await, since the event loop runs on while the dialog is open and another
    // click could otherwise start a copy or a second dialog.
    m_choosing = true;
    const QString chosen = co_await FolderDialog::choose(parent, title, start);
    m_choosing = false;
    m_folder->setText(QDir::toNativeSeparators(chosen));
    focusFirstField();
}

QCoro::Task<> DataBackupWindow::copyFiles()
{
    if (m_copying || m_choosing || isEnding())
        co_return;
    // No await comes between here and the start of the copy, so the folder that is checked is also
    // the one sourceFolder and destinationFolder read from the entry later.
    const bool restore = restoreMode();
    const QString kind = restore ? QStringLiteral("Restore") : QStringLiteral("Backup");
    // An entry of blanks counts as empty; left alone, it would resolve to the current folder
    // itself.
    if (m_folder->text().trimmed().isEmpty()) {
        notify(QStringLiteral("Data %1 Nofity(1)").arg(kind),
               QStringLiteral("Select your &Select %1 folder").arg(kind));
        m_lookup->setFocus();
        co_return;
    }
    const QString program = QDir::currentPath();
    // Made absolute in the same way as in sourceFolder, so that the comparison sees the path the
    // copy would use.
    const QString chosen = QDir::current().absoluteFilePath(m_folder->text().trimmed());
    // cleanPath settles differences in spelling such as "C:/App/Data/.." against "C:/App".
    // canonicalFilePath also follows symbolic links; it is empty for a folder that does not exist,
    // which therefore never equals the existing program folder by that test.
    if (QDir::cleanPath(chosen) == QDir::cleanPath(program) ||
        QFileInfo(chosen).canonicalFilePath() == QFileInfo(program).canonicalFilePath()) {
        notify(restore ? QStringLiteral("Data Restore Nofity(1)")
                       : QStringLiteral("Data backup Nofity(1)"),
               QStringLiteral("You cannot use the same file %1 folder as the current file path ")
                       .arg(restore ? QStringLiteral("restore") : QStringLiteral("backup")) +
                   QDir::toNativeSeparators(program) + QStringLiteral("\n\nPlease ") +
                   QStringLiteral("&Select %1 folder").arg(kind));
        // The refused path is removed, so pressing the copy button again leads to the request to
        // select a folder.
        m_folder->clear();
        m_lookup->setFocus();
        co_return;
    }

    // With E:/Save in the entry, a backup reads Data and writes E:/Save, and a restore reads
    // E:/Save and writes Data.
    const QString source = sourceFolder();
    const QString destination = destinationFolder();
    // Scanned before the window is disabled, so an empty source ends here with a message and
    // nothing to undo.
    const QStringList files = DataBackupCopy::scan(source);
    if (files.isEmpty()) {
        notify(QStringLiteral("Nofity(1)"), QStringLiteral("There are no files to move to ") +
                                                QDir::toNativeSeparators(destination));
        co_return;
    }

    DataBackupCopy copy(restore ? DataBackupCopy::Mode::Restore : DataBackupCopy::Mode::Backup,
                        source, destination);
    // This and onFile must be in place before run is called, because the task may start working at
    // the call and not only at the co_await.
    copy.setReleased(releasedThreads());
    const QString doing = restore ? QStringLiteral("Restoring ") : QStringLiteral("Copying ");
    // Captures doing by value and this by pointer; the pointer holds because m_copying keeps the
    // window from closing until the copy is over.
    copy.onFile = [this, doing](const QString& path) {
        m_action->setText(doing + QDir::toNativeSeparators(path));
    };
    // While the copy runs the window takes no input but stays drawn; the
    // other windows stay live.
    m_copying = true;
    // Disabling stops the user's input only. m_copying also turns away close requests and calls
    // made from code.
    window()->setEnabled(false);
    window()->setCursor(Qt::BusyCursor);
    QCoro::Task<DataBackupCopy::Outcome> running = copy.run(files);
    const DataBackupCopy::Outcome outcome = co_await std::move(running);
    // From here the steps of the start are undone, and this must happen whatever the outcome, or
    // the window would stay disabled and refuse to close.
    window()->unsetCursor();
    m_copying = false;
    window()->setEnabled(true);
    // Comes after the window is enabled again, so that focusFirstField below finds an entry that
    // can take the focus.
    reportOutcome(outcome);
    focusFirstField();
}

void DataBackupWindow::reportOutcome(const DataBackupCopy::Outcome& outcome)
{
    // The box was disabled with the window during the copy, so user input cannot have changed the
    // mode since the copy began.
    const bool restore = restoreMode();
    const QString title =
        restore ? QStringLiteral("Restore File Notify") : QStringLiteral("Backup File Notify");
    // Three results are told apart: complete, refused and, after both returns, a copy that went
    // through only in part.
    if (outcome.complete()) {
        QApplication::beep();
        m_action->setText(restore ? QStringLiteral("Successful file restore complete")
                                  : QStringLiteral("Successful file backup complete"));
        notify(title, restore ? QStringLiteral("Successfull File Restore")
                              : QStringLiteral("Successfull File Backup"));
        return;
    }
    // Only one cause is shown even if several apply. Files that are not data files come first,
    // then files with foreign layouts, then windows of this program, and other stations last.
    if (outcome.refused()) {
        QString why;
        if (!outcome.notDataFiles.isEmpty())
            why = QStringLiteral("These files of the restore folder are not data files:\n") +
                  lines(outcome.notDataFiles);
        else if (!outcome.foreignLayouts.isEmpty())
            why = QStringLiteral("These files of the restore folder do not hold the records of "
                                 "the data file of their name:\n") +
                  lines(outcome.foreignLayouts);
        else if (!outcome.heldByThreads.empty())
            why = QStringLiteral("These windows have data files open:\n") +
                  windowTitles(outcome.heldByThreads).join(QLatin1Char('\n')) +
                  QStringLiteral("\n\nClose them, then restore again.");
        else
            why = QStringLiteral("Another station or program is using these data files:\n") +
                  lines(outcome.heldElsewhere);
        m_action->setText(QStringLiteral("Nothing was restored"));
        notify(title, why + QStringLiteral("\n\nNothing was restored."));
        return;
    }
    const QString done = restore ? QStringLiteral("restored") : QStringLiteral("backed up");
    // With 7 files copied out of 9 listed, a restore reads "7 of 9 files restored" here, and the
    // message below adds the failed ones.
    m_action->setText(QStringLiteral("%1 of %2 files %3")
                          .arg(outcome.copied.size())
                          .arg(outcome.listed)
                          .arg(done));
    QString text = QStringLiteral("%1 of %2 files were %3.")
                       .arg(outcome.copied.size())
                       .arg(outcome.listed)
                       .arg(done);
    if (restore && outcome.copied.isEmpty())
        text += QStringLiteral(" The data files were left as they were.");
    notify(title,
           text + QStringLiteral("\n\nNot copied:\n") + outcome.failed.join(QLatin1Char('\n')));
}

QStringList DataBackupWindow::windowTitles(const std::vector<int>& threads) const
{
    QStringList titles;
    for (int number : threads) {
        // A thread that has ended since the copy was refused is no longer found and needs no name.
        ProgramThread* t = ProgramThread::find(number);
        if (!t)
            continue;
        // The frame and the side panel stay; the windows called on them are named.
        const bool standing =
            number == m_program.FrameThread || number == m_program.SidePanelThread;
        // The first procedure on the thread's list is the frame or side panel itself. Its window
        // is left out, since the user is not meant to close it; for other threads own stays empty
        // and every visible window counts.
        const QString own = standing ? t->errors().procedures().value(0) : QString();
        QStringList found;
        for (QWidget* w : QApplication::allWidgets())
            if (WindowProcedure* p = WindowProcedure::of(w);
                p && p->window() == w && p->thread().number() == number && w->isVisible() &&
                (own.isEmpty() || p->name() != own))
                found << w->windowTitle();
        // With no window to show, the procedure last on the list stands in. An empty list makes
        // the index -1, for which value returns an empty string, and removeAll drops that below.
        if (found.isEmpty())
            found << t->errors().procedures().value(t->errors().procedures().size() - 1);
        titles << found;
    }
    // Two windows with the same title give one line in the message.
    titles.removeDuplicates();
    titles.removeAll(QString());
    return titles;
}

std::vector<int> DataBackupWindow::releasedThreads() const
{
    // A window called on either thread keeps its files: it is named instead.
    std::vector<int> released;
    // Just the standing procedure on the list makes a size of 1, and the thread is released. With
    // a form called on top the size is 2, so the thread is left out and windowTitles can name the
    // form.
    for (int number : {m_program.FrameThread, m_program.SidePanelThread})
        if (ProgramThread* t = ProgramThread::find(number))
            if (t->errors().procedures().size() <= 1)
                released.push_back(number);
    return released;
}

QCoro::Task<> DataBackup(Program& program, ProgramThread& thread)
{
    // A local of the coroutine, so the window object lives until Run has finished.
    DataBackupWindow window(program, thread);
    co_await window.Run();
}
