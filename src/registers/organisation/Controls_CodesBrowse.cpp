#include "registers/organisation/Controls_CodesBrowse.h"

#include "data/ThreadDictionary.h"
#include "registers/common/UserRights.h"
#include "registers/organisation/UpdateCodeForm.h"

namespace {

std::vector<BrowseColumn> codeColumns()
{
    return {
        {QStringLiteral("Code ID"),
         dbo_cod::CodeID,
         QStringLiteral("@n-14"),
         0,
         Qt::AlignRight,
         {}},
        {QStringLiteral("Code"), dbo_cod::Code, QStringLiteral("@s3"), 20, Qt::AlignLeft, {}},
        {QStringLiteral("Type"), dbo_cod::CodeType, QStringLiteral("@s3"), 22, Qt::AlignLeft, {}},
        {QStringLiteral("Description"),
         dbo_cod::Description,
         QStringLiteral("@s35"),
         80,
         Qt::AlignLeft,
         {}},
    };
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

Controls_CodesBrowse::Controls_CodesBrowse(ProgramThread& thread, const Globals& globals,
                                           bool selectList, const QString& category)
    : BrowseProcedure(
          thread,
          selectList ? QStringLiteral("SelectControls_Codes") : QStringLiteral("Controls_Codes"),
          globals.Wallpaper, ThreadDictionary::of(thread).relations(FileId::Code), codeColumns()),
      m_globals(globals), m_selectList(selectList),
      m_filter(selectList ? category.left(20) : QStringLiteral("CMP"))
{
    setTitle(QStringLiteral("Code Parameters"));
    // The first tab is named after the id key but lists by category and code.
    addSortOrder({QStringLiteral("&1) KeyCodeID"), dbo_cod::KeyCode_Type, dbo_cod::Code});
    addSortOrder({QStringLiteral("&2) KeyCodeType"), dbo_cod::KeyCodeType, dbo_cod::CodeType});
    setResizeStrategy(ResizeStrategy::ListsAndEntries);
}

QCoro::Task<bool> Controls_CodesBrowse::openFilesAsync()
{
    RelationManager& levels = ThreadDictionary::of(thread()).relations(FileId::SystemLevels);
    const Status opened = co_await levels.openAsync();
    // Counted also when it fails: closeFiles() undoes it either way.
    m_levelsOpen = true;
    if (!opened)
        co_return false;
    setRight(UserRights::granted(thread(), m_globals.UserID, dbo_usr_lvl::ControlCodes));
    co_return true;
}

void Controls_CodesBrowse::closeFiles()
{
    if (m_levelsOpen)
        ThreadDictionary::of(thread()).relations(FileId::SystemLevels).close();
    m_levelsOpen = false;
}

void Controls_CodesBrowse::orderSet()
{
    if (!m_selectList)
        return;
    // The category is a bound value of a structured filter, never filter text.
    const QString category = withoutTrailingBlanks(m_filter);
    model()->setFilter(category.isEmpty() ? Filter() : Filter::equal(dbo_cod::Code, category));
}

void Controls_CodesBrowse::newSelection()
{
    if (!m_selectList)
        m_filter = file().buffer().text(dbo_cod::CodeType).leftJustified(3, QLatin1Char(' '));
}

ProgramThread::Procedure Controls_CodesBrowse::formProcedure(int)
{
    const Globals& globals = m_globals;
    const QString category = m_filter;
    return [&globals, category](ProgramThread& t) { return UpdateCode(t, globals, category); };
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
