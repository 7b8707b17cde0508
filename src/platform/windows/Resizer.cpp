#include "platform/windows/Resizer.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

void Resizer::apply(QWidget* window, ResizeStrategy strategy)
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
    window->setMinimumSize(window->size());
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
