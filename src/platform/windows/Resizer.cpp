#include "platform/windows/Resizer.h"

#include "platform/windows/DialogUnits.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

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
    window->adjustSize();
    if (opening.isValid())
        window->resize(DialogUnits::size(window, opening.width(), opening.height())
                           .expandedTo(window->size()));
    window->setMinimumSize(window->size());
    // A window in a workspace was framed before it took its size: its frame
    // follows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->adjustSize();
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
