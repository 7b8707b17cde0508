/*
 * Edits one sub-department and shows the name of the department it belongs to. The record holds
 * only the department's id, so showDepartment() reads the name through the thread's Department
 * buffer, once when the window is built and again after each choice. The Department file is opened
 * after the base form's files and closed before them. Reads can suspend, so a result is shown only
 * if the form still lives and no newer read was asked for.
 */
#include "registers/organisation/UpdateSub_DeptsForm.h"

#include "data/ThreadDictionary.h"
#include "registers/organisation/DepartmentSelects.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The id is captured by value because the prime function is called after this one has returned.
FormSpec subDeptsSpec(qint32 newRowDepartment)
{
    return {
        .procedure = QStringLiteral("UpdateSub_Depts"),
        .title = QStringLiteral("Sub Departments"),
        .file = FileId::Sub_Depts,
        // The tab is opened by the form itself, which puts the department first.
        .tabs = {{QString(),
                  {{QStringLiteral("Sub Department"), dbo_sub::Sub_Department,
                    QStringLiteral("@s20")}}}},
        .lookups = {{FileId::Department,
                     SelectDepartments,
                     {{dbo_sub::DepartmentID, dbo_dep::DepartmentID}},
                     {{dbo_dep::DepartmentID, dbo_sub::DepartmentID}}}},
        .prime =
            [newRowDepartment](RegisterForm& form) {
                // An id of a listed department always fits its field.
                form.record().setNumber(dbo_sub::DepartmentID, newRowDepartment).ignore();
            },
    };
}

} // namespace

UpdateSub_DeptsForm::UpdateSub_DeptsForm(ProgramThread& thread, const Globals& globals,
                                         qint32 newRowDepartment)
    : RegisterForm(thread, globals, subDeptsSpec(newRowDepartment))
{
}

QCoro::Task<bool> UpdateSub_DeptsForm::openFilesAsync()
{
    // When the base fails, m_departmentOpen stays false and closeFiles() leaves Department alone.
    const bool opened = co_await RegisterForm::openFilesAsync();
    if (!opened)
        co_return false;
    const Status department =
        co_await ThreadDictionary::of(thread()).file(FileId::Department).openNowAsync();
    m_departmentOpen = true; // counted also when it fails
    co_return bool(department);
}

void UpdateSub_DeptsForm::closeFiles()
{
    if (m_departmentOpen)
        ThreadDictionary::of(thread()).file(FileId::Department).close();
    // Cleared so that a second call does not close the file twice.
    m_departmentOpen = false;
    RegisterForm::closeFiles();
}

void UpdateSub_DeptsForm::build()
{
    addTab(QStringLiteral("&1) General"));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(row);
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * 35);
    m_choose = new QPushButton(QStringLiteral(">>"), row);
    // Keeps Enter from pressing ">>" in a dialog.
    m_choose->setAutoDefault(false);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_choose);
    addRow(QStringLiteral("Department:"), row);
    RegisterForm::build();
    // chooseDepartment() tests the request again, as it can also be called without the button.
    m_choose->setEnabled(Request() != RecordRequest::View);
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseDepartment(); });
    // Not awaited: build() returns while the read may still be waiting, and the label is filled
    // when it ends.
    showDepartment();
}

QCoro::Task<> UpdateSub_DeptsForm::showDepartment()
{
    // Numbers this read. If read 1 is waiting when read 2 starts, the counter is 2 when read 1
    // resumes, and it leaves without touching the label.
    const quint64 show = ++m_departmentShows;
    FileManager& departments = ThreadDictionary::of(thread()).file(FileId::Department);
    Record& department = departments.buffer();
    department.clear();
    const qint64 id = record().number(dbo_sub::DepartmentID);
    // An id of 0, or one the field does not accept, skips the read and shows a blank name.
    if (id != 0 && department.setNumber(dbo_dep::DepartmentID, id)) {
        const QPointer<UpdateSub_DeptsForm> alive(this);
        QCoro::Task<Status> read = departments.fetchAsync(dbo_dep::KeyDepartmentID);
        const Status fetched = co_await holding(std::move(read));
        // The pointer is tested first: once the form is gone, isEnding() and the counter may not
        // be touched.
        if (!alive || isEnding() || show != m_departmentShows)
            co_return;
        // A department that is gone shows as none, as before; one still
        // locked after the wait is said once, so that a blank is not taken
        // for a sub-department without one.
        if (fetched.code() == ErrorCode::FileIsLocked)
            thread().errors().showReadError(departments.fileName(), fetched.errorText());
        // The buffer still carries the id that was set as the key, so it is emptied to stand for
        // no department.
        if (!fetched)
            department.clear();
    }
    m_name->setText(department.text(dbo_dep::Department));
}

QCoro::Task<> UpdateSub_DeptsForm::chooseDepartment()
{
    if (Request() == RecordRequest::View || isWaiting() || isEnding())
        co_return;
    // The list opens on the current department, which showDepartment() has read.
    co_await Run(1);
    // Read again whatever the choice gave; after a cancelled one the unchanged id brings back the
    // same name.
    QCoro::Task<> shown = showDepartment();
    co_await std::move(shown);
}

QCoro::Task<> UpdateSub_Depts(ProgramThread& thread, const Globals& globals,
                              qint32 newRowDepartment)
{
    // The form lives in this coroutine's frame until Run() ends. The thread and globals are held
    // by reference and must outlast the task.
    UpdateSub_DeptsForm form(thread, globals, newRowDepartment);
    co_await form.Run();
}
