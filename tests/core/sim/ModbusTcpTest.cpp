/*
 * Tests the Modbus TCP framing. parseFrame splits one frame off the front of a byte buffer. serve
 * answers each complete frame in a buffer through a PDU handler, appends the answers to an output
 * buffer and reports how many bytes it consumed. Requests are written as spaced hex text, and a
 * Recorder stands in for the device: it keeps each PDU it is given and answers with bytes that
 * show which request it saw. Streams are fed whole, in two parts at every cut, and byte by byte,
 * so leftover partial frames must carry over between calls.
 */
#include "sim/ModbusTcp.h"

#include <gtest/gtest.h>

using namespace mw;
using namespace mw::modbustcp;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two hex digits per byte and skips blanks between bytes; for example, "0064 00" gives 0x00,
// 0x64, 0x00.
Bytes hex(const char *text)
{
    Bytes out;
    for (const char *p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(std::uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// Takes a by value, appends b and returns the joined copy.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A read of `t` registers from 100, for unit 7, transaction `t`.
Bytes readRequest(std::uint8_t t)
{
    // An MBAP header with protocol 0 and length 6, then unit 7, function 3, start 0x0064 and
    // quantity 0x00 t.
    return Bytes { 0, t } + hex("0000 0006 07 03 0064 00") + Bytes { t };
}

// Answers every request with its function code and the request's last byte,
// so an answer shows which request it belongs to.
struct Recorder {
    std::vector<Bytes> requests;
    PduHandler handler()
    {
        return [this](std::span<const std::uint8_t> pdu) {
            requests.emplace_back(pdu.begin(), pdu.end());
            // pdu[0] is the function code, so readRequest(2) is answered with {03, 02}.
            return Bytes { pdu[0], pdu.back() };
        };
    }
};

} // namespace

TEST(ModbusTcp, ParsesTheHeaderAndRefusesLengthsNoFrameHas)
{
    const struct {
        const char *bytes;
        FrameStatus status;
        std::size_t pduSize;
    } cases[] = {
        { "", FrameStatus::NeedMore, 0 },
        { "0001 0000 00", FrameStatus::NeedMore, 0 }, // the length not whole yet
        { "0001 0000 0006", FrameStatus::NeedMore, 0 }, // header without the unit
        { "0001 0000 0006 07 03 0064 00", FrameStatus::NeedMore, 0 }, // the PDU cut short
        { "0001 0000 0006 07 03 0064 0002", FrameStatus::Complete, 5 },
        { "0001 0000 0002 07 2B", FrameStatus::Complete, 1 }, // a function code alone
        { "0001 0000 0000", FrameStatus::Refused, 0 }, // not even a unit id
        { "0001 0000 0001 07", FrameStatus::Refused, 0 }, // no function code
        { "0001 0000 00FF", FrameStatus::Refused, 0 }, // one byte longer than the longest PDU
        { "0001 0000 FFFF", FrameStatus::Refused, 0 },
    };
    for (const auto &c : cases) {
        const Bytes bytes = hex(c.bytes);
        const Frame frame = parseFrame(bytes);
        EXPECT_EQ(frame.status, c.status) << c.bytes;
        EXPECT_EQ(frame.pdu.size(), c.pduSize) << c.bytes;
        if (frame.status == FrameStatus::Complete) {
            // frame.size spans the header too, so a complete frame here fills the whole case.
            EXPECT_EQ(frame.size, bytes.size()) << c.bytes;
        }
    }

    // The longest PDU there is, and the header's fields.
    const Bytes longest = hex("ABCD 0003 00FE 09") + Bytes(MaxPduSize, 0x10);
    const Frame frame = parseFrame(longest);
    ASSERT_EQ(frame.status, FrameStatus::Complete);
    EXPECT_EQ(frame.transaction, 0xABCD);
    EXPECT_EQ(frame.protocol, 3);
    EXPECT_EQ(frame.unit, 9);
    EXPECT_EQ(frame.pdu.size(), MaxPduSize);
    EXPECT_EQ(frame.size, longest.size());
}

TEST(ModbusTcp, AnswersCarryTheRequestsTransactionAndUnit)
{
    Recorder recorder;
    Bytes out;
    const Bytes request = hex("1234 0000 0006 07 03 0064 0002");
    const ServeResult result = serve(request, 7, recorder.handler(), out);
    EXPECT_EQ(result.consumed, request.size());
    EXPECT_FALSE(result.refused);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0], hex("03 0064 0002"));
    // Length 0003 counts unit 7 plus the handler's two bytes 03 02, the last of which is the
    // request's last byte.
    EXPECT_EQ(out, hex("1234 0000 0003 07 03 02"));
}

TEST(ModbusTcp, JoinedSplitAndForeignFrames)
{
    const Bytes other = hex("0009 0000 0006 08 03 0064 0002"); // for unit 8
    const Bytes notModbus = hex("000A 0001 0006 07 03 0064 0002"); // protocol 1
    // Frames for unit 8 or of protocol 1 are consumed without an answer or a handler call, so only
    // requests 1, 2 and 3 reach the recorder.
    const Bytes stream = readRequest(1) + other + readRequest(2) + notModbus + readRequest(3);
    const Bytes expected
        = hex("0001 0000 0003 07 03 01") + hex("0002 0000 0003 07 03 02") + hex("0003 0000 0003 07 03 03");

    // All in one read, and then in every split into two reads.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        Recorder recorder;
        Bytes out;
        // The first call sees only the bytes before the cut and consumes only whole frames. What
        // it leaves is kept and joined with the rest for the second call.
        Bytes pending(stream.begin(), stream.begin() + std::ptrdiff_t(cut));
        const ServeResult first = serve(pending, 7, recorder.handler(), out);
        ASSERT_FALSE(first.refused);
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(first.consumed));
        pending.insert(pending.end(), stream.begin() + std::ptrdiff_t(cut), stream.end());
        const ServeResult second = serve(pending, 7, recorder.handler(), out);
        EXPECT_FALSE(second.refused);
        // The second call must consume everything that is left, the foreign frames included.
        EXPECT_EQ(second.consumed, pending.size()) << "cut at " << cut;
        EXPECT_EQ(out, expected) << "cut at " << cut;
        EXPECT_EQ(recorder.requests.size(), 3u) << "cut at " << cut;
    }

    // One byte at a time.
    Recorder recorder;
    Bytes out;
    Bytes pending;
    for (const std::uint8_t byte : stream) {
        pending.push_back(byte);
        const ServeResult r = serve(pending, 7, recorder.handler(), out);
        // Drops what serve consumed; a partial frame stays pending until its last byte arrives.
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(r.consumed));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(out, expected);
}

TEST(ModbusTcp, ABadLengthStopsTheStreamAfterTheFramesBeforeIt)
{
    Recorder recorder;
    Bytes out;
    // The middle frame's length of 1 covers only the unit and no function code.
    const Bytes stream = readRequest(1) + hex("0002 0000 0001 07") + readRequest(3);
    const ServeResult result = serve(stream, 7, recorder.handler(), out);
    EXPECT_TRUE(result.refused);
    // Only the frame before the bad one is consumed and answered, and request 3 is never served.
    EXPECT_EQ(result.consumed, readRequest(1).size());
    EXPECT_EQ(out, hex("0001 0000 0003 07 03 01"));
    EXPECT_EQ(recorder.requests.size(), 1u);
}
