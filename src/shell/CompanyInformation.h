#pragma once

#include "platform/windows/FormProcedure.h"
#include "shell/Program.h"

#include <optional>

// The form on the one company row (Con:SystemConfigID 1) of Config, called
// without a record request. OK writes the row back when it existed at
// opening and inserts it otherwise, and closes whatever the write's outcome;
// Cancel, Esc and the close box leave without writing or asking.
class CompanyInformationForm : public FormProcedure
{
    Q_OBJECT
public:
    CompanyInformationForm(Program& program, ProgramThread& thread);

    bool rowFound() const { return m_rowFound; }

protected:
    // "Go >": the web-browser window on the address, until it closes.
    virtual QCoro::Task<> openWebBrowser(const QString& address);

    void build() override;
    QCoro::Task<bool> openFilesAsync() override;
    QCoro::Task<bool> saveRecord() override;
    int Init() override;

private:
    QCoro::Task<> goToWebSite();
    // Reads the company row into the record buffer, waiting for another
    // station's commit as every read does: true when it was read, false when
    // there is none; nullopt when it could not be read, which has been said.
    QCoro::Task<std::optional<bool>> fetchRow();

    Program& m_program;
    bool m_rowFound = false;
};

// Runs the company form on the thread's Config record and returns when it closes.
QCoro::Task<> CompanyInformation(Program& program, ProgramThread& thread);
