#pragma once

#include "registers/common/RegisterList.h"

// The register of login users (SystemUSer): first, last and user name, never
// the password. Only a user whose rights row grants dbo_usr_lvl:AddUsers
// inserts, changes or deletes users; everybody may view them, with the View
// button or the popup's "&View". A delete shows the user's form first.
class SystemUsersBrowse : public RegisterList
{
    Q_OBJECT
public:
    SystemUsersBrowse(ProgramThread& thread, const Globals& globals);

    QPushButton* viewButton() const;

protected:
    void orderSet() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
};

// Started on a thread of its own.
QCoro::Task<> SystemUsers(ProgramThread& thread, const Globals& globals);
