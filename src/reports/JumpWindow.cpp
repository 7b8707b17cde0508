/*
 * Asks for a page number and keeps it in m_page, which holds the starting page until OK stores
 * another. OK posts Completed and Cancel posts Cancelled, so a caller can read page() after
 * either.
 */
#include "reports/JumpWindow.h"

#include "reports/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

JumpWindow::JumpWindow(ProgramThread& thread, qint32 currentPage, qint32 pages)
    : WindowProcedure(thread, QStringLiteral("JumpWindow"), QStringLiteral("blueback.jpg")),
      m_start(currentPage), m_pages(pages), m_page(currentPage)
{
}

int JumpWindow::Init()
{
    auto* window = new QWidget;
    window->setWindowTitle(Caption);
    m_box = new QSpinBox(window);
    m_box->setObjectName(QStringLiteral("Page:"));
    // With no pages the range is 1 to 1 instead of ending below its start. A start of 9 in a
    // 5-page report shows as 5, yet Cancel still gives 9.
    m_box->setRange(1, std::max(1, m_pages));
    m_box->setValue(m_start);
    m_box->setToolTip(QStringLiteral("Select a page of the report"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Page:"), m_box);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    const DialogButtons buttons = DialogButtons::add(window, layout);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    ok->setToolTip(QStringLiteral("Jump to the selected page"));
    cancel->setToolTip(QStringLiteral("Cancel this selection"));

    connect(ok, &QPushButton::clicked, this, [this] {
        // Takes in a number still being typed before it is stored.
        m_box->interpretText();
        m_page = m_box->value();
        post(RequestResult::Completed);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_page = m_start;
        post(RequestResult::Cancelled);
    });
    setWindow(window);
    openWindow();
    setFirstField(m_box);
    focusFirstField();
    return 0;
}
