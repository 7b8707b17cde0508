/*
 * Prints messages to standard error and answers without waiting for anyone.
 */
#include "setup/ConsoleMessageBoxes.h"

#include <cstdio>

int ConsoleMessageBoxes::show(const Message& message)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(message.title), qUtf8Printable(message.text));
    return message.defaultButton;
}
