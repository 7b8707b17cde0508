/*
 * Lists the Code rows in one class that serves both as a browse and as a select list. The
 * selectList flag decides the procedure name, the filter and where the category of a new row comes
 * from. That category is kept in m_filter: fixed for the select list, renewed by newSelection() in
 * the browse, and handed to the row's form by formProcedure().
 */
#include "registers/organisation/Controls_CodesBrowse.h"

#include "platform/values/FixedText.h"
#include "registers/organisation/UpdateCodeForm.h"

namespace {

ListSpec codesList(bool selectList, const QString& category)
{
    ListSpec list{
        .procedure =
            selectList ? QStringLiteral("SelectControls_Codes") : QStringLiteral("Controls_Codes"),
        .title = QStringLiteral("Code Parameters"),
        .file = FileId::Code,
        .columns = {{QStringLiteral("Code ID"), dbo_cod::CodeID, QStringLiteral("@n-14"), 0,
                     Qt::AlignRight},
                    {QStringLiteral("Code"), dbo_cod::Code, QStringLiteral("@s3"), 20},
                    {QStringLiteral("Type"), dbo_cod::CodeType, QStringLiteral("@s3"), 22},
                    {QStringLiteral("Description"), dbo_cod::Description, QStringLiteral("@s35"),
                     80}},
        // The first tab is named after the id key but lists by category and code.
        .orders = {{QStringLiteral("&1) KeyCodeID"), dbo_cod::KeyCode_Type, dbo_cod::Code},
                   {QStringLiteral("&2) KeyCodeType"), dbo_cod::KeyCodeType, dbo_cod::CodeType}},
        .right = {.flag = dbo_usr_lvl::ControlCodes},
    };
    if (selectList) {
        // The category is a bound value of a structured filter, never filter text.
        const QString clipped = FixedText::clip(category);
        // Captured by value, as the filter is asked for after this function has returned. An empty
        // category gives an empty filter, which restricts nothing.
        list.filter = [clipped](RegisterList&) {
            return clipped.isEmpty() ? Filter() : Filter::equal(dbo_cod::Code, clipped);
        };
    }
    return list;
}

} // namespace

// The category is cut to its first 20 characters for the filter and for m_filter alike, so both
// start from the same text. The browse starts with "CMP" and keeps it until a row is highlighted.
Controls_CodesBrowse::Controls_CodesBrowse(ProgramThread& thread, const Globals& globals,
                                           bool selectList, const QString& category)
    : RegisterList(thread, globals, codesList(selectList, category.left(20))),
      m_selectList(selectList), m_filter(selectList ? category.left(20) : QStringLiteral("CMP"))
{
}

// Reads the file's buffer, which must hold the highlighted row by now. Short codes are padded, so
// "AB" becomes "AB "; longer ones are not cut.
void Controls_CodesBrowse::newSelection()
{
    if (!m_selectList)
        m_filter = file().buffer().text(dbo_cod::CodeType).leftJustified(3, QLatin1Char(' '));
}

// The category is copied when the form is asked for, so a later move of the highlight does not
// alter it. The globals are captured by reference and must outlive the procedure.
ProgramThread::Procedure Controls_CodesBrowse::formProcedure(int)
{
    const Globals& g = globals();
    const QString category = m_filter;
    return [&g, category](ProgramThread& t) { return UpdateCode(t, g, category); };
}

QCoro::Task<> Controls_Codes(ProgramThread& thread, const Globals& globals)
{
    Controls_CodesBrowse browse(thread, globals, false);
    co_await browse.Run();
}

QCoro::Task<> SelectControls_Codes(ProgramThread& thread, const Globals& globals, QString category)
{
    Controls_CodesBrowse list(thread, globals, true, category);
    co_await list.Run();
}
