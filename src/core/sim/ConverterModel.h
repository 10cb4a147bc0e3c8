#pragma once

#include "image/FrameRegisters.h"
#include "image/ImageModel.h"
#include "sim/DeviceSwitches.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace mw {

class SimClock;

// One CAN frame as the bus carries it.
struct CanFrame {
    std::uint32_t id = 0; // without any type bit
    bool extended = false; // 29-bit identifier
    bool remote = false; // remote request: no data, `length` is the asked length
    std::uint8_t length = 0; // 0 to 8
    std::array<std::uint8_t, 8> data {};

    bool operator==(const CanFrame &) const = default;
};

// Modbus exception codes the converter answers with.
enum class ModbusException : std::uint8_t {
    None = 0,
    IllegalFunction = 1,
    IllegalDataAddress = 2,
    IllegalDataValue = 3,
};

struct ConverterStats {
    std::uint64_t framesIn = 0; // every frame handed to the model
    std::uint64_t framesTaken = 0; // frames that set registers
    std::uint64_t framesIgnored = 0; // a receive frame's identifier, but too short or of the other type
    std::uint64_t framesUnknown = 0; // no receive frame has the identifier
    std::uint64_t framesOut = 0; // data frames sent
    std::uint64_t remoteRequestsOut = 0; // remote requests sent (polling)
    std::uint64_t timeOuts = 0; // receive frames that timed out
    std::uint64_t requests = 0; // Modbus requests
    std::uint64_t exceptions = 0; // of them answered with an exception
};

// The converter as its records make it, without any I/O: CAN frames in,
// Modbus reads and writes, and time (from the clock passed in) drive it; the
// frames it sends collect until takeOutgoing(). What it assumes where the
// device's behaviour is not known is in SimAssumptions.h.
class ConverterModel {
public:
    static constexpr int MaxReadCount = 125;
    static constexpr int MaxWriteCount = 123;

    ConverterModel(const ImageModel &records, const DeviceSwitches &switches, const SimClock &clock);

    // A frame from the bus. True when a receive frame took it (or a transmit
    // frame answered the remote request).
    bool receive(const CanFrame &frame);

    // Functions 3 and 4: `out` gets `count` values. On an exception `out` is
    // left empty and nothing changes.
    ModbusException read(int function, std::uint16_t start, int count, std::vector<std::uint16_t> &out);
    // Functions 6 and 16: every address must be a transmit register.
    ModbusException write(std::uint16_t start, std::span<const std::uint16_t> values);
    // A whole request PDU (function code and data) to its response PDU.
    std::vector<std::uint8_t> answerPdu(std::span<const std::uint8_t> request);

    // Runs timers and time-outs up to the clock's present.
    void advance();
    // When advance() next has something to do; nullopt when nothing is timed.
    std::optional<std::uint64_t> nextDeadline() const;

    std::vector<CanFrame> takeOutgoing();
    const ConverterStats &stats() const { return m_stats; }
    const ImageModel &records() const { return m_records; }

private:
    struct ReceiveUse {
        int reg; // index into m_receiveValues
        RegisterBytes bytes;
    };
    struct ReceiveFrame {
        TCob_Rec rec;
        std::array<std::uint8_t, 8> defaults {};
        std::vector<ReceiveUse> uses;
        std::uint32_t timeOut = 0;
        std::uint64_t lastSeen = 0;
        bool armed = false; // received since start or since its last time-out
        std::uint64_t nextPoll = 0;
    };
    struct TransmitUse {
        int frame;
        RegisterBytes bytes;
        bool sendOnWrite;
    };
    struct TransmitFrame {
        TCob_Rec rec;
        std::array<std::uint8_t, 8> defaults {};
        std::array<std::uint8_t, 8> bytes {};
        std::uint64_t nextTimer = 0;
        std::uint64_t lastWrite = 0;
        bool written = false; // bytes differ from defaults through a write not yet timed out
    };

    void setFrameRegisters(ReceiveFrame &frame, const std::array<std::uint8_t, 8> &data);
    void send(const TransmitFrame &frame);

    ImageModel m_records;
    DeviceSwitches m_switches;
    const SimClock &m_clock;

    std::vector<ReceiveFrame> m_receive;
    std::vector<TransmitFrame> m_transmit;
    std::unordered_map<std::uint32_t, std::vector<int>> m_receiveById; // identifier to receive frames
    std::unordered_map<std::uint32_t, std::vector<int>> m_rtrById; // identifier to transmit frames with RTR
    std::vector<std::int32_t> m_receiveSlot; // register index to m_receiveValues, -1
    std::vector<std::int32_t> m_transmitSlot; // register index to m_transmitUses, -1
    std::vector<std::uint16_t> m_receiveValues;
    std::vector<std::uint16_t> m_transmitValues;
    std::vector<std::vector<TransmitUse>> m_transmitUses;
    std::vector<CanFrame> m_outgoing;
    ConverterStats m_stats;
    std::optional<std::uint64_t> m_advancedAt; // the clock at the last advance()
};

} // namespace mw
