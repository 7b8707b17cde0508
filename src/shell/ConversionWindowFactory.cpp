/*
 * Gives the caller ownership of a new conversion window, which its constructor has already shown.
 */
#include "shell/ConversionWindowFactory.h"

#include "shell/ConversionWindow.h"

std::unique_ptr<ConversionDisplay> ConversionWindowFactory::open(const QString& displayName)
{
    return std::make_unique<ConversionWindow>(displayName);
}
