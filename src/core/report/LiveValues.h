#pragma once

#include "report/RegisterMap.h"

#include <QString>

namespace mw {

// The register's bytes in the order its frame carries them, each with its
// byte number: "B1=12 B2=34", or "B2=34 B5=12" for a register whose low half
// comes first; a half mapped to no byte ("None") is not carried and not
// shown.
QString liveFrameBytes(quint16 value, const MapRegister &reg);

// The byte of `value` that a register half puts into its frame.
inline quint8 liveHalf(quint16 value, bool high)
{
    return high ? quint8(value >> 8) : quint8(value & 0xFF);
}

} // namespace mw
