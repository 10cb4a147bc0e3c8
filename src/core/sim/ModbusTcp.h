#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mw {

// Modbus TCP framing: every request and answer is a PDU behind a 7-byte
// header (transaction id, protocol id 0, length of what follows, unit id).
namespace modbustcp {

inline constexpr std::size_t HeaderSize = 7;
// The longest PDU Modbus has (a write of 123 registers is 252 bytes).
inline constexpr std::size_t MaxPduSize = 253;

enum class FrameStatus {
    Complete,
    NeedMore, // the bytes so far start a frame; wait for the rest
    Refused, // the length is one no Modbus TCP frame has: the stream is lost
};

struct Frame {
    FrameStatus status = FrameStatus::NeedMore;
    std::uint16_t transaction = 0;
    std::uint16_t protocol = 0;
    std::uint8_t unit = 0;
    std::span<const std::uint8_t> pdu; // function code first; only when Complete
    std::size_t size = 0; // header and PDU; only when Complete
};

// The frame at the start of `bytes`.
Frame parseFrame(std::span<const std::uint8_t> bytes);

// Appends the answer to `request`: its header with the answer's length, then `pdu`.
void appendAnswer(std::vector<std::uint8_t> &out, const Frame &request, std::span<const std::uint8_t> pdu);

struct ServeResult {
    std::size_t consumed = 0; // bytes of whole frames; keep the rest for the next read
    bool refused = false; // close the connection: nothing after the bad length can be framed
};

// A request PDU to its answer PDU.
using PduHandler = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> request)>;

// Serves every whole frame in `input`, in order, appending the answers to
// `out`. Frames for another unit id or another protocol than Modbus (id 0)
// get no answer, as a slave on a shared line would give none.
ServeResult serve(
    std::span<const std::uint8_t> input, std::uint8_t unit, const PduHandler &handler, std::vector<std::uint8_t> &out);

} // namespace modbustcp

} // namespace mw
