#include "shell/ConversionWindow.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/WindowStyles.h"
#include "shell/ConversionBar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

ConversionWindow::ConversionWindow(const QString& displayName)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FileConversion"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(PinnedFonts::font(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(IconMap::windowIcon());
    setWindowTitle(QStringLiteral("File Conversion - ") + displayName.trimmed());
    setFixedSize(DialogUnits::size(font(), 224, 52));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(DialogUnits::x(font(), 4), DialogUnits::y(font(), 4),
                              DialogUnits::x(font(), 4), DialogUnits::y(font(), 4));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    m_bar = new ConversionBar(panel);
    m_bar->setFixedHeight(DialogUnits::y(font(), 12));
    inner->addWidget(m_bar);
    m_info = new QLabel(panel);
    m_info->setObjectName(QStringLiteral("InfoString"));
    m_info->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_info);
    show();
    WindowStyles::attach(this);
}

QString ConversionWindow::infoString() const
{
    return m_info->text();
}

void ConversionWindow::progress(qint64 processed, qint64 total)
{
    m_bar->setShare(processed, total);
    // InfoString is STRING(50).
    const QString text =
        QStringLiteral("Records processed %1 from %2").arg(processed).arg(total).left(50);
    if (text != m_info->text())
        m_info->setText(text);
}

void ConversionWindow::paintNow()
{
    repaint();
}

void ConversionWindow::closeEvent(QCloseEvent* event)
{
    m_closed = true;
    event->accept();
}
