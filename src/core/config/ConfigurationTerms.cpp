#include "config/ConfigurationTerms.h"

#include "localization/StringTable.h"

namespace mw {

QString directionText(Direction direction, const StringTable &strings)
{
    return strings[direction == Direction::Receive ? Txt::Receive : Txt::Transmit];
}

} // namespace mw
