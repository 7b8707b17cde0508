#pragma once

#include "platform/files/MessageBoxes.h"

// Message boxes shown as application-modal QMessageBox windows: the one
// kind of window that is executed rather than opened, being short and modal.
class WidgetMessageBoxes : public MessageBoxes
{
public:
    int show(const Message& message) override;
};
