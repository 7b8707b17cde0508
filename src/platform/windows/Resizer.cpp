#include "platform/windows/Resizer.h"

#include "platform/windows/DialogUnits.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

QSize Resizer::openingSize(const QWidget* window, QSize opening)
{
    // A lone window is kept to two thirds of the screen by the desktop; a
    // window in a workspace gets the same bound, so that it opens as it does
    // on its own instead of as wide as all its columns (the workspace
    // scrolls to whatever still reaches past it).
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QSize size = window->sizeHint();
    if (screen)
        size = size.boundedTo(screen->geometry().size() * 2 / 3);
    size = size.expandedTo(window->minimumSizeHint());
    if (opening.isValid())
        size = size.expandedTo(DialogUnits::size(window, opening.width(), opening.height()));
    // Wrapped texts need the more lines the narrower the window is.
    if (const QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    return size;
}

void Resizer::apply(QWidget* window, ResizeStrategy strategy, QSize opening)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w)) {
            w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        } else if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w)) {
            w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w)) {
            w->setSizePolicy(strategy == ResizeStrategy::ListsAndEntries ? QSizePolicy::Expanding
                                                                         : QSizePolicy::Preferred,
                             QSizePolicy::Fixed);
        }
    }
    const QSize size = openingSize(window, opening);
    window->setMinimumSize(size);
    window->resize(size);
    // A window in a workspace was framed before it took its size: its frame
    // takes the window's size and its own decoration, nothing more.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->setMinimumSize(0, 0);
        sub->resize(sub->minimumSizeHint());
    }
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
