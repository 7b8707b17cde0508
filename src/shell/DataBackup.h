#pragma once

#include "data/DataBackupCopy.h"
#include "platform/windows/WindowProcedure.h"
#include "shell/Program.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The window that copies the data files of the Data folder to a folder of
// the user's choice (backup mode, the default) or back from such a folder
// (restore mode, with "&Restore Files" ticked). The copy itself is
// DataBackupCopy's; the window checks the chosen folder, shows the file
// being copied and says how the copy went.
class DataBackupWindow : public WindowProcedure
{
    Q_OBJECT
public:
    DataBackupWindow(Program& program, ProgramThread& thread);

    // Loc:FileAction: 1 restore mode, 0 backup mode.
    bool restoreMode() const;
    // The source and destination folders of the current mode.
    QString sourceFolder() const;
    QString destinationFolder() const;

    QLabel* actionMessage() const { return m_message; }
    QLabel* actionString() const { return m_action; }
    QLineEdit* folderEntry() const { return m_folder; }
    QPushButton* lookupButton() const { return m_lookup; }
    QCheckBox* fileAction() const { return m_fileAction; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isCopying() const { return m_copying; }

    // The accepted controls: the folder dialog, and the copy of the mode.
    QCoro::Task<> lookupFolder();
    QCoro::Task<> copyFiles();

protected:
    int Init() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    // The window stays while a copy or the folder dialog is under way.
    void closeRequested() override;

private:
    void buildWindow();
    // What every event sets again: the texts and folders of the mode.
    void showMode();
    void notify(const QString& title, const QString& text);
    // The titles of the windows of these program threads.
    QStringList windowTitles(const std::vector<int>& threads) const;
    // The threads whose data files a restore closes and reopens instead of
    // refusing: the frame's and the side panel's, while they run no window.
    std::vector<int> releasedThreads() const;
    void reportOutcome(const DataBackupCopy::Outcome& outcome);

    Program& m_program;
    QLabel* m_message = nullptr;
    QLabel* m_action = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_lookup = nullptr;
    QCheckBox* m_fileAction = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_restore = nullptr;
    QString m_dialogTitle;
    bool m_copying = false;
    bool m_choosing = false;
};

// DataBackup(): started on a thread of its own.
QCoro::Task<> DataBackup(Program& program, ProgramThread& thread);
