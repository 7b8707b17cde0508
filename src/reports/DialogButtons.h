#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The OK and Cancel buttons at the foot of the previewer's small windows,
// right-aligned, with Enter pressing OK as the default button of a dialog
// does. Without a cancel text there is only OK.
struct DialogButtons
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

    static DialogButtons add(QWidget* window, QBoxLayout* layout,
                             const QString& cancelText = QStringLiteral("Cancel"));
};
