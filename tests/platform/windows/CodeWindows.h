/*
 * Gives tests a real form and list over one file with little setup. The list passes its columns
 * and sort key to its base and hands back a coroutine that builds a form on the thread it is given
 * and awaits its run. A flag fixed at construction decides whether that form is the working one or
 * one that refuses to start.
 */
#pragma once

#include "data/ThreadDictionary.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/FormProcedure.h"

// A small list and form over the Code file, for tests of the shared window
// machinery.
namespace {

class CodeForm : public FormProcedure
{
public:
    explicit CodeForm(ProgramThread& t)
        : FormProcedure(t, "CodeForm", QString(), ThreadDictionary::of(t).relations(FileId::Code))
    {
    }

protected:
    void build() override
    {
        setTitle("Code Form");
        addEntry("Code:", dbo_cod::Code, "@s3");
        addEntry("Type:", dbo_cod::CodeType, "@s3");
        addEntry("Description:", dbo_cod::Description, "@s30");
    }
};

// A form whose opening fails before it has taken its request or its files.
class RefusingForm : public CodeForm
{
public:
    using CodeForm::CodeForm;

protected:
    // Replaces the inherited Init without calling it, so the nonzero result comes back with none
    // of the base's opening work done.
    int Init() override { return 1; }
};

class CodeList : public BrowseProcedure
{
public:
    explicit CodeList(ProgramThread& t, KeyRef key = dbo_cod::KeyCodeID, bool refusingForm = false)
        : BrowseProcedure(t, "CodeList", QString(), ThreadDictionary::of(t).relations(FileId::Code),
                          {{"Id", dbo_cod::CodeID, "@n-14", 20, Qt::AlignRight, {}},
                           {"Code", dbo_cod::Code, "@s3", 20, Qt::AlignLeft, {}},
                           {"Description", dbo_cod::Description, "@s30", 60, Qt::AlignLeft, {}}}),
          m_refusing(refusingForm)
    {
        setTitle("Code List");
        addSortOrder({QString(), key, std::nullopt});
        setHeaderSort(true);
    }

protected:
    ProgramThread::Procedure formProcedure(int) override
    {
        if (m_refusing)
            return [](ProgramThread& t) -> QCoro::Task<> {
                // The form is a local of the coroutine, so it lives across the await and is
                // destroyed once Run has finished.
                RefusingForm f(t);
                co_await f.Run();
            };
        return [](ProgramThread& t) -> QCoro::Task<> {
            CodeForm f(t);
            co_await f.Run();
        };
    }

private:
    bool m_refusing;
};

} // namespace
