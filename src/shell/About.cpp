/*
 * Shows a window with pictures, fixed texts and the company name from the Config row. InitFiles
 * opens the row and copies the name into a member; Init builds the widgets from that copy, so a
 * later change to the row does not reach the screen. Kill closes Config again, guided by the flag
 * that InitFiles set.
 */
#include "shell/About.h"

#include "data/ThreadDictionary.h"
#include "platform/windows/DecorateWindow.h"
#include "shell/CompanyRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* picture(const QString& resource, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(resource);
    // The resource name serves as object name and path alike; a picture that cannot be loaded
    // gives a null pixmap, so the label stays blank.
    label->setPixmap(QPixmap(QStringLiteral(":/shell/") + resource));
    return label;
}

QLabel* transparentText(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

} // namespace

AboutWindow::AboutWindow(Program& program, ProgramThread& thread)
    : WindowProcedure(thread, QStringLiteral("About"), program.globals.Wallpaper)
{
}

QString AboutWindow::companyName() const
{
    // Empty until Init has made the label.
    return m_companyLabel ? m_companyLabel->text() : QString();
}

QCoro::Task<bool> AboutWindow::InitFiles()
{
    m_notice =
        QStringLiteral("This program is protected by copyright law. Copying or passing it on, "
                       "in whole or in part, without the permission of its owner is not allowed.")
            .left(NoticeLength);
    // Kept in a member so that Kill closes Config only if this opening succeeded.
    m_configOpen = co_await openCompanyRow(thread());
    if (!m_configOpen)
        co_return false;
    FileManager& file = ThreadDictionary::of(thread()).file(FileId::Config);
    // The cut comes before the trim, so leading blanks count towards the 60 characters.
    m_company = file.buffer().text(Con::CompanyName).left(60).trimmed();
    co_return true;
}

int AboutWindow::Init()
{
    WindowProcedure::Init();
    auto* body = new QWidget;
    body->setObjectName(name());
    auto* layout = new QVBoxLayout(body);

    auto* top = new QFrame(body);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(picture(QStringLiteral("top.bmp"), top));
    topRow->addStretch(1);
    layout->addWidget(top);

    auto* middle = new QFrame(body);
    middle->setObjectName(QStringLiteral("Panel2"));
    middle->setFrameShape(QFrame::StyledPanel);
    auto* middleRow = new QHBoxLayout(middle);
    middleRow->addWidget(picture(QStringLiteral("kelvash.jpg"), middle), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        transparentText(QStringLiteral("Version 1.0"), QStringLiteral("Version"), middle));
    texts->addWidget(transparentText(QStringLiteral("This copy is licensed to:"),
                                     QStringLiteral("Licensed"), middle));
    // The label belongs to its parent frame, so this pointer is good only as long as the window's
    // widgets exist.
    m_companyLabel = transparentText(m_company, QStringLiteral("Con:CompanyName"), middle);
    // Measured before the font turns bold: with an average of 7 pixels a character, the minimum is
    // 280.
    m_companyLabel->setMinimumWidth(m_companyLabel->fontMetrics().averageCharWidth() * 40);
    QFont bold = m_companyLabel->font();
    bold.setBold(true);
    m_companyLabel->setFont(bold);
    texts->addWidget(m_companyLabel);
    auto* notice = transparentText(QString(), QStringLiteral("Notice"), middle);
    notice->setWordWrap(true);
    texts->addWidget(notice, 1);
    middleRow->addLayout(texts, 1);
    layout->addWidget(middle, 1);

    auto* close = new QPushButton(QStringLiteral("Close"), body);
    close->setObjectName(QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // With this as the context object, the connection ends when the window object is destroyed, so
    // the lambda never runs on a dead one.
    connect(close, &QPushButton::clicked, this, [this] { post(RequestResult::Completed); });

    setWindow(body);
    openWindow();
    DecorateWindow(body, QString::fromLatin1(Caption), {}, close);
    // After the window's open handling the notice prompt gets its text.
    notice->setText(m_notice);
    body->activateWindow();
    return 0;
}

void AboutWindow::Kill()
{
    WindowProcedure::Kill();
    // Clearing the flag keeps a second call from closing Config twice.
    if (m_configOpen) {
        ThreadDictionary::of(thread()).relations(FileId::Config).close();
        m_configOpen = false;
    }
}

QCoro::Task<> About(Program& program, ProgramThread& thread)
{
    // The window lives in the coroutine's frame and so outlasts every suspension of Run; the
    // caller keeps program and thread alive until then.
    AboutWindow about(program, thread);
    co_await about.Run();
}
