/*
 * Turns a ListSpec into the browse list of users and offers its View action twice, as a button and
 * in a context menu, both ending in viewRecord(). The spec carries the columns, the one sort
 * order, the right and the form to open, and RegisterList works from it. The overrides call the
 * base for what they do not handle themselves.
 */
#include "registers/admin/SystemUsers.h"

#include "registers/admin/UpdateSystemUSer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

ListSpec usersList()
{
    return {
        .procedure = QStringLiteral("SystemUsers"),
        .title = QStringLiteral("System User Configurations"),
        .file = FileId::SystemUSer,
        // No password column: the list never shows a password.
        .columns = {{QStringLiteral("First Name"), dbo_usr::FirstName, QStringLiteral("@s15"), 64},
                    {QStringLiteral("Last Name"), dbo_usr::LastName, QStringLiteral("@s15"), 64},
                    {QStringLiteral("User Name"), dbo_usr::UserName, QStringLiteral("@s20"), 80},
                    {QStringLiteral("User ID"), dbo_usr::UserID, QStringLiteral("@n-14"), 0}},
        .orders = {{QStringLiteral("&1) KeyUserID"), dbo_usr::KeyUserID, dbo_usr::UserID}},
        .right = {.flag = dbo_usr_lvl::AddUsers},
        .buttons = {{QStringLiteral("&View"), {}, [](RegisterList& list) { list.viewRecord(); }}},
        .form = [](RegisterList&, int) -> RegisterProcedure { return UpdateSystemUSer; },
    };
}

} // namespace

SystemUsersBrowse::SystemUsersBrowse(ProgramThread& thread, const Globals& globals)
    : RegisterList(thread, globals, usersList())
{
}

QPushButton* SystemUsersBrowse::viewButton() const
{
    // The spec names one extra button, so the front one is View; callers must expect null while
    // there is none.
    return extraButtons().empty() ? nullptr : extraButtons().front();
}

void SystemUsersBrowse::orderSet()
{
    RegisterList::orderSet();
    if (QPushButton* view = viewButton()) {
        view->setObjectName(QStringLiteral("View"));
        view->setToolTip(QStringLiteral("View Record"));
    }
}

bool SystemUsersBrowse::TakeEvent(QObject* target, QEvent* event)
{
    // A right click can arrive at the list or at its viewport, so both are tested.
    if (event->type() == QEvent::ContextMenu &&
        (target == list() || target == list()->viewport())) {
        QMenu* menu = popupMenu();
        QAction* view = menu->addAction(QStringLiteral("&View"));
        // An empty list has no record to view.
        view->setEnabled(model() && !model()->isEmpty());
        connect(view, &QAction::triggered, this, [this] { viewRecord(); });
        // popup() returns at once, so the menu frees itself on hiding; the deferred delete still
        // lets a chosen action run.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return RegisterList::TakeEvent(target, event);
}

QCoro::Task<> SystemUsers(ProgramThread& thread, const Globals& globals)
{
    // Lives in the coroutine's frame, so it lasts until Run() is done.
    SystemUsersBrowse browse(thread, globals);
    co_await browse.Run();
}
