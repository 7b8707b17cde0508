/*
 * Describes the toner form as data, one page of entries without a class of its own, and hands it
 * to the shared runForm.
 */
#include "registers/equipment/UpdateTonersForm.h"

FormSpec UpdateTonersSpec()
{
    // Model and Barcode are built as objects of their own so that each can be given a tip. With no
    // prompt set, the tip is the one text in this description that names the entry to the user.
    FieldSpec model{.field = dbo_ton::Model, .picture = QStringLiteral("@s20")};
    model.tip = QStringLiteral("Model");
    FieldSpec barcode{.field = dbo_ton::Barcode, .picture = QStringLiteral("@s20")};
    barcode.tip = QStringLiteral("Barcode");
    return {
        .procedure = QStringLiteral("UpdateToners"),
        .title = QStringLiteral("Toners"),
        .file = FileId::Toners,
        .tabs = {{QStringLiteral("&1) General"),
                  {{.field = dbo_ton::TonerID, .picture = QStringLiteral("@n-14")},
                   model,
                   barcode,
                   {.field = dbo_ton::Qty, .picture = QStringLiteral("@n-14")},
                   {.field = dbo_ton::Cost, .picture = QStringLiteral("@n-10.2")},
                   {.field = dbo_ton::PrinterID, .picture = QStringLiteral("@n-14")}}}},
    };
}

QCoro::Task<> UpdateToners(ProgramThread& thread, const Globals& globals)
{
    FormSpec spec = UpdateTonersSpec();
    co_await runForm(thread, globals, std::move(spec));
}
