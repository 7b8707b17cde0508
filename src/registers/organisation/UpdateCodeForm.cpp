#include "registers/organisation/UpdateCodeForm.h"

#include "data/ThreadDictionary.h"

#include <QLabel>

UpdateCodeForm::UpdateCodeForm(ProgramThread& thread, const Globals& globals,
                               const QString& category)
    : FormProcedure(thread, QStringLiteral("UpdateCode"), globals.Wallpaper,
                    ThreadDictionary::of(thread).relations(FileId::Code)),
      m_category(category)
{
}

void UpdateCodeForm::build()
{
    setTitle(QStringLiteral("Code Parameters"));
    setResizeStrategy(ResizeStrategy::ListsAndEntries);
    addTab(QStringLiteral("Code Parameters"));
    addEntry(QStringLiteral("Code:"), dbo_cod::Code, QStringLiteral("@s3"));
    addEntry(QStringLiteral("Code Type:"), dbo_cod::CodeType, QStringLiteral("@s3"));
    addEntry(QStringLiteral("Description:"), dbo_cod::Description, QStringLiteral("@s35"));
}

void UpdateCodeForm::PrimeFields()
{
    record().setText(dbo_cod::Code, m_category.left(3));
}

QCoro::Task<> UpdateCode(ProgramThread& thread, const Globals& globals, QString category)
{
    UpdateCodeForm form(thread, globals, category);
    co_await form.Run();
}
