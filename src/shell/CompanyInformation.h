#pragma once

#include "shell/Program.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The form on the one company row (Con:SystemConfigID 1) of Config. OK
// writes the row back when it existed at opening and inserts it otherwise;
// Cancel, Esc and the close box leave without writing or asking.
class CompanyInformationWindow : public QWidget
{
    Q_OBJECT
public:
    CompanyInformationWindow(Program& program, ProgramThread& thread, bool rowFound);

    QLineEdit* entry(int field) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* goButton() const { return m_go; }

signals:
    void finished(bool saved);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void display();
    void takeScreenValues();
    void save();
    QCoro::Task<> goToWebSite();

    Program& m_program;
    ProgramThread& m_thread;
    const bool m_rowFound;
    QLabel* m_id;
    std::vector<std::pair<int, QLineEdit*>> m_entries;
    QPushButton* m_go;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_saved = false;
    bool m_finished = false;
};

// Runs the company form on the thread's Config record and returns when it closes.
QCoro::Task<> CompanyInformation(Program& program, ProgramThread& thread);
