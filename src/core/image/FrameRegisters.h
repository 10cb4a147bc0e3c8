#pragma once

#include "image/ImageRecords.h"

#include <array>
#include <cstdint>

namespace mw {

// How the converter turns a frame's data bytes into a register's value and
// back: written once, for the simulator and the bus monitor alike.

// The data bytes a register's two halves sit in: 0 to 7, -1 for none.
struct RegisterBytes {
    std::int8_t hi = -1;
    std::int8_t lo = -1;

    bool operator==(const RegisterBytes &) const = default;
};

// The bytes of mapping record `m` on frame `frameIndex` (0-based in its
// table) of `dimension` bytes. A byte past the frame's length (its Dimension
// was lowered later) reads as none.
RegisterBytes registerBytes(const TInfoCob_Rec &m, int frameIndex, int dimension);

// The register value `bytes` make of `data`; a missing half reads as 0.
inline std::uint16_t registerValue(const std::array<std::uint8_t, 8> &data, RegisterBytes bytes)
{
    return std::uint16_t(
        ((bytes.hi >= 0 ? data[std::size_t(bytes.hi)] : 0) << 8) | (bytes.lo >= 0 ? data[std::size_t(bytes.lo)] : 0));
}

// The bytes the converter sends of a frame and the fewest it takes of one.
inline int frameLength(const TCob_Rec &rec)
{
    return rec.Dimension < 8 ? rec.Dimension : 8;
}

// Whether a data frame of `length` bytes and that identifier type sets the
// registers of receive frame `rec`: the type must match and the frame must
// carry at least its Dimension; a shorter one is ignored.
inline bool receiveTakes(const TCob_Rec &rec, bool extended, int length)
{
    return bool(rec.Cob_ID & TCob_Rec::ExtendedFlag) == extended && length >= rec.Dimension;
}

} // namespace mw
