/*
 * Turns a mapping record's table-wide byte positions into 0-based byte indexes within one frame.
 */
#include "image/FrameRegisters.h"

namespace mw {

RegisterBytes registerBytes(const TInfoCob_Rec &m, int frameIndex, int dimension)
{
    const auto index = [&](std::uint16_t pos) -> std::int8_t {
        // Hi_Pos 19 on frame 2 gives byte 3, index 2.
        const int b = pos == 0 ? 0 : pos - frameIndex * 8; // 1-based byte of the frame
        return b >= 1 && b <= dimension ? std::int8_t(b - 1) : std::int8_t(-1);
    };
    return { index(m.Hi_Pos), index(m.Lo_Pos) };
}

} // namespace mw
