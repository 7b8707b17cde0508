#pragma once

#include "platform/values/Decimal.h"

#include <QString>
#include <ostream>

// Lets failing checks show values as text instead of bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString() << " (" << d.places() << " places)";
}
