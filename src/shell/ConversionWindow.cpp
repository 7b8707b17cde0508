/*
 * Shows the progress of one conversion in a small window of fixed size. The constructor builds the
 * bar and the text line, places the window and shows it, so it is on screen before the first
 * progress call. After that progress updates both parts, paintNow draws them at once, and closing
 * the window only sets the flag that closedByUser returns.
 */
#include "shell/ConversionWindow.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DialogUnits.h"
#include "platform/windows/IconMap.h"
#include "platform/windows/WindowStyles.h"
#include "shell/ConversionBar.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

ConversionWindow::ConversionWindow(const QString& displayName)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FileConversion"));
    // The window is handed out in a unique_ptr, so Qt must not delete it when it closes.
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
    // Placed before it is shown, so that it does not appear elsewhere first and jump.
    place();
    show();
    WindowStyles::attach(this);
}

QPoint ConversionWindow::placeBeside(const QRect& room, const QRect& starter, QSize size)
{
    const int x = room.left() + std::max(0, (room.width() - size.width()) / 2);
    if (starter.isValid()) {
        // QRect::bottom is the last row inside, hence the + 1 on both sides. In a room of rows 0
        // to 599, a window 100 high under a starter ending at 449 gives 550 <= 600 and stands at
        // 450. With a starter from 300 to 519 it would reach 620, so it goes above, at 200.
        if (starter.bottom() + 1 + size.height() <= room.bottom() + 1)
            return {x, starter.bottom() + 1};
        if (starter.top() - size.height() >= room.top())
            return {x, starter.top() - size.height()};
    }
    // The max keeps a window taller than the room at the room's top edge instead of above it.
    return {x, room.top() + std::max(0, (room.height() - size.height()) / 2)};
}

void ConversionWindow::place()
{
    QRect room;
    QRect starter;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<MainFrame*>(top);
        if (!frame || !frame->isVisible())
            continue;
        QWidget* workspace = frame->mdiArea()->viewport();
        room = QRect(workspace->mapToGlobal(QPoint(0, 0)), workspace->size());
        if (QMdiSubWindow* active = frame->mdiArea()->activeSubWindow())
            starter = QRect(active->mapToGlobal(QPoint(0, 0)), active->size());
        break;
    }
    // Reached with no room when no visible frame was found; the starter is then whatever window of
    // the program is active.
    if (!room.isValid()) {
        if (const QScreen* s = screen())
            room = s->availableGeometry();
        if (const QWidget* active = QApplication::activeWindow())
            starter = active->frameGeometry();
    }
    if (room.isValid())
        move(placeBeside(room, starter, size()));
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
    // repaint draws during the call, where update would wait for the event loop.
    repaint();
}

void ConversionWindow::closeEvent(QCloseEvent* event)
{
    // The object lives on after closing, so its owner can still read the flag.
    m_closed = true;
    event->accept();
}
