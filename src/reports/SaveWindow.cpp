/*
 * Lets the user pick a page range and a target file and saves those pages as text. Init builds the
 * window and starts with the default file name. The choices live in the shared previewer:
 * chooseFile stores the name there, and accept stores the range, has the pages selected and then
 * has them written. The window ends when a result is posted, so a path that only shows a message
 * leaves it open for another try.
 */
#include "reports/SaveWindow.h"

#include "platform/windows/FileDialogs.h"
#include "reports/DialogButtons.h"
#include "reports/PageRangeGroup.h"
#include "reports/ReportPreviewer.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SaveWindow::SaveWindow(ProgramThread& thread, ReportPreviewer& previewer)
    : WindowProcedure(thread, QStringLiteral("SavePages"), QStringLiteral("blueback.jpg")),
      m_previewer(previewer)
{
}

int SaveWindow::Init()
{
    auto* window = new QWidget;
    window->setWindowTitle(Caption);
    // Must precede the file field, which takes its text from the previewer.
    m_previewer.setTempFileName(DefaultFile);
    m_ranges = new PageRangeGroup(QStringLiteral("Save Ranges"), QStringLiteral("Save"), window);
    m_ranges->set(m_previewer.printingOption(), m_previewer.pageFrom(), m_previewer.pageTo(),
                  m_previewer.ImageCount(), m_previewer.pageMarked() > 0);

    m_file = new QLineEdit(m_previewer.tempFileName(), window);
    m_file->setObjectName(QStringLiteral("File:"));
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 50);
    auto* choose = new QPushButton(QStringLiteral("..."), window);
    choose->setObjectName(QStringLiteral("Select A File"));
    choose->setToolTip(QStringLiteral("Select A Printer"));
    choose->setStatusTip(choose->toolTip());
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File:"), window));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);

    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_ranges);
    layout->addLayout(fileRow);
    const DialogButtons buttons = DialogButtons::add(window, layout);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;

    connect(choose, &QPushButton::clicked, this, [this] {
        // While a file dialog is still open, another click is ignored; a finished task is replaced
        // by a new one.
        if (!m_choosing || m_choosing->isReady())
            m_choosing.emplace(chooseFile());
    });
    connect(ok, &QPushButton::clicked, this, &SaveWindow::accept);
    connect(cancel, &QPushButton::clicked, this, [this] { post(RequestResult::Cancelled); });
    setWindow(window);
    openWindow();
    return 0;
}

QCoro::Task<> SaveWindow::chooseFile()
{
    QWidget* w = window();
    QCoro::Task<QString> ask =
        FileDialogs::current().saveFileName(w, Caption, m_previewer.tempFileName(), Filter);
    // The window may be ending by the time the dialog answers, so isEnding is checked before
    // anything else is touched.
    const QString chosen = co_await std::move(ask);
    if (isEnding())
        co_return;
    if (chosen.isEmpty()) {
        post(RequestResult::Cancelled);
        co_return;
    }
    // The previewer keeps the name as the dialog gave it; only the field shows it with native
    // separators.
    m_previewer.setTempFileName(chosen);
    m_file->setText(QDir::toNativeSeparators(chosen));
}

void SaveWindow::accept()
{
    m_previewer.setPrintingOption(m_ranges->option(), m_ranges->from(), m_ranges->to());
    // Rebuilds the list from all pages, so nothing is left over from an earlier selection or its
    // copies.
    m_previewer.SelectPages();
    Message m;
    m.title = Caption;
    m.icon = MessageIcon::Exclamation;
    if (m_previewer.tempImageQueue().isEmpty()) {
        m.text = QStringLiteral("The pages chosen hold no page; nothing was saved.");
        thread().errors().show(m);
        return;
    }
    // Counted separately because WritePagesAsText answers only with success or failure for the
    // whole file.
    const int unreadable = ReportPreviewer::unreadable(m_previewer.tempImageQueue());
    // The writing blocks this thread, so the wait cursor is shown, and it is restored before any
    // message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = m_previewer.WritePagesAsText();
    QApplication::restoreOverrideCursor();
    if (!written) {
        m.text = QStringLiteral("The pages could not be saved to %1.")
                     .arg(QDir::toNativeSeparators(m_previewer.tempFileName()));
        thread().errors().show(m);
        return;
    }
    // Reached only after a successful write, so the window still ends with Completed once the
    // message has been shown.
    if (unreadable > 0) {
        m.text = QStringLiteral("%1 of the pages can no longer be read and were left out.")
                     .arg(unreadable);
        thread().errors().show(m);
    }
    post(RequestResult::Completed);
}
