/*
 * Builds the button row and returns both pointers. The window owns the buttons, cancel stays null
 * when cancelText is empty, and the caller connects the clicks.
 */
#include "reports/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

DialogButtons DialogButtons::add(QWidget* window, QBoxLayout* layout, const QString& cancelText)
{
    DialogButtons b;
    b.ok = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok")), QStringLiteral("OK"),
                           window);
    b.ok->setObjectName(QStringLiteral("OK"));
    b.ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(b.ok);
    if (!cancelText.isEmpty()) {
        b.cancel =
            new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-cancel")), cancelText, window);
        b.cancel->setObjectName(cancelText);
        row->addWidget(b.cancel);
    }
    layout->addLayout(row);
    // Return and the keypad's Enter are separate keys, so each gets a shortcut; a default button
    // answers them only inside a QDialog.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, b.ok,
                         &QPushButton::click);
    return b;
}
