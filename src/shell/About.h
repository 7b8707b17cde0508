#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/Program.h"

class QLabel;

// "About IT Quorvin": the product's pictures, its version, the company name
// of the Config row as it was when the window opened, and a notice; "Close"
// ends it.
class AboutWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static constexpr const char* Caption = "About IT Quorvin";
    static constexpr int NoticeLength = 500;

    AboutWindow(Program& program, ProgramThread& thread);

    QString companyName() const;
    QString noticeText() const { return m_notice; }

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;

private:
    QString m_notice;
    QString m_company;
    QLabel* m_companyLabel = nullptr;
    bool m_configOpen = false;
};

// Runs the about window until it is closed.
QCoro::Task<> About(Program& program, ProgramThread& thread);
