#pragma once

#include "Phrase.h"

#include <QLatin1String>
#include <QString>

namespace mw {

class StringTable;

// The words that the configuration's files, editors, builder, check, reports
// and DBC exchange share, spelled here and nowhere else.

// The two directions of a configuration: the frames the converter receives
// (RCobDef.xml, RInfoCob.xml) and those it transmits (TCobDef.xml, TInfoCob.xml).
enum class Direction { Receive, Transmit };

// "receive" or "transmit", for the log, the command line and the report files.
inline QString directionName(Direction direction)
{
    return direction == Direction::Receive ? QStringLiteral("receive") : QStringLiteral("transmit");
}

// The same word in the language of `strings`, for what the user reads, and
// as a phrase to be said later.
QString directionText(Direction direction, const StringTable &strings);
Phrase directionPhrase(Direction direction);

// A frame's type as the frame files and the tables hold it.
inline constexpr QLatin1String FrameType11("2.0A (11 bits)");
inline constexpr QLatin1String FrameType29("2.0B (29 bits)");

} // namespace mw
