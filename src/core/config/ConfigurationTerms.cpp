/*
 * Maps a direction to its translatable phrase, Txt::Receive or Txt::Transmit, and says that phrase
 * through a string table.
 */
#include "config/ConfigurationTerms.h"

#include "localization/StringTable.h"

namespace mw {

Phrase directionPhrase(Direction direction)
{
    return Phrase(direction == Direction::Receive ? Txt::Receive : Txt::Transmit);
}

QString directionText(Direction direction, const StringTable &strings)
{
    return strings.say(directionPhrase(direction));
}

} // namespace mw
