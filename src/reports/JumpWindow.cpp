#include "reports/JumpWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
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
    m_box->setRange(1, std::max(1, m_pages));
    m_box->setValue(m_start);
    m_box->setToolTip(QStringLiteral("Select a page of the report"));
    auto* ok = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok")), QStringLiteral("OK"),
                               window);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("Jump to the selected page"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-cancel")),
                                   QStringLiteral("Cancel"), window);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Cancel this selection"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Page:"), m_box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter presses OK, as the default button of a dialog does.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, ok,
                &QPushButton::click);
    connect(ok, &QPushButton::clicked, this, [this] {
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
