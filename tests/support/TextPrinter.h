#pragma once

#include "localization/StringTable.h"

#include <ostream>

namespace mw {

// GoogleTest prints a numbered text in a failure message as its number and
// English text instead of as bytes.
inline void PrintTo(Text id, std::ostream *os)
{
    *os << "entry " << int(id) << " \"" << StringTable::defaultText(id).toStdString() << '"';
}

} // namespace mw
