/*
 * Describes a three-field form on the Code file and runs it, with a callback that puts the
 * caller's category into the record.
 */
#include "registers/organisation/UpdateCodeForm.h"

FormSpec UpdateCodeSpec(const QString& category)
{
    // The callback keeps its own shortened copy, since `category` is a reference that may be gone
    // when it runs. "ABCD" becomes "ABC", which fits @s3; a shorter text stays whole.
    return {
        .procedure = QStringLiteral("UpdateCode"),
        .title = QStringLiteral("Code Parameters"),
        .file = FileId::Code,
        .tabs = {{QStringLiteral("Code Parameters"),
                  {{QStringLiteral("Code:"), dbo_cod::Code, QStringLiteral("@s3")},
                   {QStringLiteral("Code Type:"), dbo_cod::CodeType, QStringLiteral("@s3")},
                   {QStringLiteral("Description:"), dbo_cod::Description,
                    QStringLiteral("@s35")}}}},
        .prime = [category = category.left(3)](
                     RegisterForm& form) { form.record().setText(dbo_cod::Code, category); },
    };
}

QCoro::Task<> UpdateCode(ProgramThread& thread, const Globals& globals, QString category)
{
    FormSpec spec = UpdateCodeSpec(category);
    co_await runForm(thread, globals, std::move(spec));
}
