#include "platform/windows/DecorateWindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace {
const char* const ReadOnlyProperty = "readOnly";
}

QColor readOnlyColour()
{
    return QColor(192, 192, 192);
}

void setCheckBoxReadOnly(QWidget* checkBox, bool readOnly)
{
    checkBox->setProperty(ReadOnlyProperty, readOnly);
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool isReadOnlyControl(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(control))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(control))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(control))
        return e->isReadOnly();
    if (qobject_cast<const QCheckBox*>(control))
        return control->property(ReadOnlyProperty).toBool();
    return false;
}

void DecorateWindow(QWidget* window, const QString& caption,
                    const std::vector<std::pair<StandardButton::Kind, QPushButton*>>& buttons,
                    QPushButton* defaultButton, QAbstractItemView* list)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!isReadOnlyControl(control))
            continue;
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, readOnlyColour());
        palette.setColor(QPalette::Window, readOnlyColour());
        // A check box fills its background in its own role's colour.
        palette.setColor(control->backgroundRole(), readOnlyColour());
        control->setPalette(palette);
        if (qobject_cast<QCheckBox*>(control)) {
            // A box the wallpaper made see-through paints no background of
            // its own, yet a filled one counts as opaque, so nothing under it
            // is drawn either: it would show whatever the screen held there.
            control->setAttribute(Qt::WA_NoSystemBackground, false);
            control->setAutoFillBackground(true);
            // The silver lies behind the box and its text, not across the row.
            control->setSizePolicy(QSizePolicy::Maximum, control->sizePolicy().verticalPolicy());
        }
        // Still reachable by the mouse (to copy), never by Tab.
        control->setFocusPolicy(qobject_cast<QCheckBox*>(control) ? Qt::NoFocus : Qt::ClickFocus);
    }
    if (list)
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    window->setWindowTitle(caption);
    for (const auto& [kind, button] : buttons)
        if (button)
            StandardButton::decorate(kind, button);
    for (const auto& [kind, button] : buttons)
        if (button)
            button->setDefault(button == defaultButton);
}
