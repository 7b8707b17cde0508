#pragma once

#include "data/ConversionDisplay.h"

// Builds the shell's conversion windows for the conversions of every program thread.
class ConversionWindowFactory : public ConversionWindows
{
public:
    std::unique_ptr<ConversionDisplay> open(const QString& displayName) override;
};
