#pragma once

#include "platform/windows/StandardButton.h"

#include <QColor>
#include <QString>
#include <utility>
#include <vector>

class QAbstractItemView;
class QPushButton;
class QWidget;

// What every window of the program gets once it is open: read-only
// entries, text boxes, check boxes and spin boxes on silver and out of the
// Tab order; the register's caption; the standard buttons' tips, hot keys
// and icons; the default button. `list` is the list of a browse or select
// list (it gets its vertical scroll bar), null for forms.
void DecorateWindow(QWidget* window, const QString& caption,
                    const std::vector<std::pair<StandardButton::Kind, QPushButton*>>& buttons,
                    QPushButton* defaultButton, QAbstractItemView* list = nullptr);

// Silver, RGB 192, 192, 192.
QColor readOnlyColour();
// Whether a control is read-only as DecorateWindow sees it.
bool isReadOnlyControl(const QWidget* control);
// Makes a check box read-only: it keeps its state and takes no input.
void setCheckBoxReadOnly(QWidget* checkBox, bool readOnly);
