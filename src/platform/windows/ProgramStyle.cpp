/*
 * Wraps a base style and overrides the single hint that governs how combo box lists pop up.
 */
#include "platform/windows/ProgramStyle.h"

#include <QApplication>

ProgramStyle::ProgramStyle(const QString& base) : QProxyStyle(base) {}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ProgramStyle::install()
{
    if (qobject_cast<ProgramStyle*>(QApplication::style()))
        return;
    // The application takes ownership of the new style; the check above keeps repeated calls from
    // stacking wrappers.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}
