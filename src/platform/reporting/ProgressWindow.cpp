/*
 * Builds the window and ties it to a run: progressChanged moves the bar and the percentage
 * together, and a click on Cancel goes to the process. The finished signal is not connected, so
 * nothing here closes the window when the run ends.
 */
#include "platform/reporting/ProgressWindow.h"

#include "platform/reporting/ProcessManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(ProcessManager& process, QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar(this)), m_userText(new QLabel(this)),
      m_percentText(new QLabel(this)), m_pause(new QPushButton(QStringLiteral("Pause"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_userText->setAlignment(Qt::AlignCenter);
    m_percentText->setAlignment(Qt::AlignCenter);
    // Hidden explicitly, the button stays so when the window is shown; a report that shows it
    // connects its click too.
    m_pause->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pause);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_userText);
    layout->addWidget(m_percentText);
    layout->addLayout(buttons);

    // The process signals only changes from 0, so the first text is set by hand.
    showPercent(0);
    connect(&process, &ProcessManager::progressChanged, this, &ProgressWindow::showPercent);
    connect(m_cancel, &QPushButton::clicked, &process, &ProcessManager::cancel);
}

void ProgressWindow::showPercent(int percent)
{
    m_bar->setValue(percent);
    m_percentText->setText(QStringLiteral("%1%").arg(percent));
}
