#pragma once

#include "registers/common/RegisterForm.h"

class QLabel;
class QTableView;

// The form of one login user with the list of the user's rights rows
// (SystemLevels rows whose dbo_usr_lvl:UserID is the user's id). One
// "&Access Levels" button is shown at a time: while the user has no rights
// row it adds the first one, afterwards it changes the highlighted one.
// A delete request shows the form; its OK deletes the highlighted rights row
// and then the user, without a further question. The password is entered
// masked and takes no part in the field history.
class UpdateSystemUSerForm : public RegisterForm
{
    Q_OBJECT
public:
    UpdateSystemUSerForm(ProgramThread& thread, const Globals& globals);

    // Loc:LevelAdded: the number of the user's rights rows, counted at each refill.
    qint32 LevelAdded() const { return m_levelAdded; }
    QTableView* levelsList() const { return m_list; }
    BrowseModel* levelsModel() const { return m_model; }
    QPushButton* insertLevelButton() const { return m_insertLevel; }
    QPushButton* changeLevelButton() const { return m_changeLevel; }
    QPushButton* deleteLevelButton() const { return m_deleteLevel; }

    // The list's actions: UpdateUserLevel with request 1, 2 or 3.
    QCoro::Task<> insertLevel();
    QCoro::Task<> changeLevel();
    QCoro::Task<> deleteLevel();
    // Run(1, request) of the list: 2 at once when the form only views.
    QCoro::Task<quint8> Run(int number, RecordRequest request);
    using RegisterForm::Run;

protected:
    void build() override;
    int Init() override;
    QCoro::Task<bool> saveRecord() override;
    // A new user given up takes its rights rows along.
    Status giveUpInsert() override;
    QCoro::Task<Status> giveUpInsertAsync() override;

private:
    // Erases every rights row of `user`, inside the caller's transaction.
    static Status removeRights(DataFile& levels, qint32 user);
    // Reads the user's rights rows again, counts them and shows the button
    // of the count; stays on the row of `position` when it is still there.
    // The count waits for another station's commit, the form taking no
    // input meanwhile: the button it shows depends on it.
    QCoro::Task<> refillLevels(qint64 position = 0);
    void updateLevelButtons();
    qint32 userId();
    // The highlighted rights row read whole into the SystemLevels buffer,
    // waiting for another station's commit as the list does.
    QCoro::Task<bool> fetchHighlightedLevel();
    // The list's Delete without the checks of a pressed button (the OK of
    // a shown delete presses it while the form holds its input).
    QCoro::Task<> removeHighlightedLevel();

    QTableView* m_list = nullptr;
    BrowseModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_insertLevel = nullptr;
    QPushButton* m_changeLevel = nullptr;
    QPushButton* m_deleteLevel = nullptr;
    qint32 m_levelAdded = 0;
    quint64 m_levelCounts = 0; // counts asked for: only the newest is shown
};

// UpdateSystemUSer(): called with ThreadRequest 1, 2, 3 or 6 on the user in
// the SystemUSer buffer.
QCoro::Task<> UpdateSystemUSer(ProgramThread& thread, const Globals& globals);
