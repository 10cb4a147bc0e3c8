/*
 * Splits a Modbus TCP byte stream into frames and answers the ones addressed to one unit. serve
 * calls parseFrame again and again at the offset already consumed. Each complete frame moves that
 * offset on by its size, and a matching frame gets the handler's answer PDU appended to `out`
 * behind a header built by appendAnswer. parseFrame reports NeedMore until the whole frame has
 * arrived and Refused on a length no frame can have; serve stops at either, and the caller keeps
 * any bytes left after `consumed`.
 */
#include "sim/ModbusTcp.h"

namespace mw::modbustcp {

namespace {

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Big-endian; the caller makes sure that `at + 1` is inside `bytes`.
    return std::uint16_t((bytes[at] << 8) | bytes[at + 1]);
}

void putU16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value & 0xFF));
}

} // namespace

Frame parseFrame(std::span<const std::uint8_t> bytes)
{
    Frame frame;
    // The length counts the unit id and the PDU, which holds at least a
    // function code; it is known after 6 bytes, so a bad one is refused
    // before the rest arrives.
    if (bytes.size() < 6)
        return frame;
    const std::size_t length = u16(bytes, 4);
    // The smallest length, 2, is the unit id plus a function code; the largest is 1 + 253 = 254.
    if (length < 2 || length > 1 + MaxPduSize) {
        frame.status = FrameStatus::Refused;
        return frame;
    }
    // The length already counts the unit id, which is the header's last byte. For example, length
    // 6 gives 6 + 6 = 12 bytes: a 7-byte header and a 5-byte PDU.
    const std::size_t size = HeaderSize - 1 + length;
    if (bytes.size() < size)
        return frame;
    frame.status = FrameStatus::Complete;
    frame.transaction = u16(bytes, 0);
    frame.protocol = u16(bytes, 2);
    frame.unit = bytes[6];
    // A view into the caller's bytes, so it is valid only while that buffer lives.
    frame.pdu = bytes.subspan(HeaderSize, length - 1);
    frame.size = size;
    return frame;
}

void appendAnswer(std::vector<std::uint8_t> &out, const Frame &request, std::span<const std::uint8_t> pdu)
{
    putU16(out, request.transaction);
    putU16(out, 0);
    // The length field counts the unit id as well as the PDU.
    putU16(out, std::uint16_t(pdu.size() + 1));
    out.push_back(request.unit);
    out.insert(out.end(), pdu.begin(), pdu.end());
}

ServeResult serve(
    std::span<const std::uint8_t> input, std::uint8_t unit, const PduHandler &handler, std::vector<std::uint8_t> &out)
{
    ServeResult result;
    for (;;) {
        // Each complete frame is at least 8 bytes, so every pass either makes progress or returns.
        const Frame frame = parseFrame(input.subspan(result.consumed));
        if (frame.status == FrameStatus::Refused) {
            result.refused = true;
            return result;
        }
        if (frame.status == FrameStatus::NeedMore)
            return result;
        result.consumed += frame.size;
        // Frames that get no answer are still consumed, so they are never parsed again.
        if (frame.protocol == 0 && frame.unit == unit)
            appendAnswer(out, frame, handler(frame.pdu));
    }
}

} // namespace mw::modbustcp
