#pragma once

#include "platform/files/MessageBoxes.h"

// Message boxes of a command without windows: the title and text go to the
// standard error, and the default button is the answer.
class ConsoleMessageBoxes : public MessageBoxes
{
public:
    int show(const Message& message) override;
};
