/*
 * Describes a form of seven check boxes on one SystemLevels row and runs it. Loading, saving and
 * deleting are left to RegisterForm, which works from the description.
 */
#include "registers/admin/UpdateUserLevel.h"

namespace {

FormSpec levelForm()
{
    // Prompt and field are what differs between the boxes; the kind is the same for all.
    const auto box = [](const char* text, dbo_usr_lvl::Field flag) {
        return FieldSpec{
            .prompt = QString::fromUtf8(text), .field = flag, .kind = FieldSpec::Kind::CheckBox};
    };
    return {
        .procedure = QStringLiteral("UpdateUserLevel"),
        .title = QStringLiteral("System User Levels"),
        .file = FileId::SystemLevels,
        .tabs = {{QStringLiteral("&1) General"),
                  {box("Printers", dbo_usr_lvl::Printers), box("Computers", dbo_usr_lvl::Computers),
                   box("Servers", dbo_usr_lvl::Servers), box("Devices", dbo_usr_lvl::Devices),
                   box("Control Codes", dbo_usr_lvl::ControlCodes),
                   box("Add Users", dbo_usr_lvl::AddUsers), box("Staff", dbo_usr_lvl::Staff)}}},
    };
}

} // namespace

UpdateUserLevelForm::UpdateUserLevelForm(ProgramThread& thread, const Globals& globals)
    : RegisterForm(thread, globals, levelForm())
{
    // The user form sets the same action but also setDeleteShowsForm(true), which is left out
    // here.
    setDeleteAction(1);
}

QCoro::Task<> UpdateUserLevel(ProgramThread& thread, const Globals& globals)
{
    // Kept in the coroutine's frame while Run() waits.
    UpdateUserLevelForm form(thread, globals);
    co_await form.Run();
}
