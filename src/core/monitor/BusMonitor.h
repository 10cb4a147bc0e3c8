#pragma once

#include "Phrase.h"
#include "config/ConfigurationTerms.h"
#include "image/FrameRegisters.h"
#include "image/ImageModel.h"
#include "sim/ConverterModel.h"
#include "sim/DeviceSwitches.h"

#include <QMap>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace mw {

// The CAN side of a running plant, read through the configuration: every
// identifier on the bus with its count, bytes and period, the registers a
// frame of the configuration gives (by the converter's own mapping rules),
// and what explains a register that stays 0. No I/O: frames come in with
// their time in milliseconds (a steady clock, a log's time stamps or a
// test's numbers), so the model runs step by step.
class BusMonitor {
public:
    // Arrival times kept per identifier for its period.
    static constexpr int PeriodWindow = 32;
    // A configured frame is missed after twice its time-out, or this long
    // when it has none.
    static constexpr std::uint64_t DefaultSilenceMs = 2000;

    enum class Role { Receive, Transmit, Heartbeat, Unknown };
    enum class BusState { Good, Warning, ErrorPassive, BusOff };

    struct Period {
        double meanMs = 0;
        std::uint64_t minMs = 0;
        std::uint64_t maxMs = 0;
    };
    struct Register {
        Direction direction = Direction::Receive;
        std::uint16_t address = 0;
        std::uint16_t value = 0;
    };
    // One identifier as the monitor knows it.
    struct Row {
        std::uint32_t id = 0;
        bool extended = false;
        Role role = Role::Unknown;
        int tableRow = 0; // 1-based row of the frame in its table, 0 for none
        std::uint64_t count = 0; // data and remote frames
        std::uint64_t remoteCount = 0;
        std::uint8_t length = 0; // of the last data frame
        std::array<std::uint8_t, 8> data {};
        std::optional<std::uint64_t> lastMs;
        std::optional<Period> period;
        // What the last frame the converter takes gives (receive), or the
        // values the last frame carries (transmit); empty before one.
        std::vector<Register> registers;
    };
    struct Finding {
        enum class Kind {
            NeverSeen,
            Silent,
            Unknown,
            Short,
            OtherType,
            OtherSender,
            NodeState,
            PreOperational,
            BusError,
            BusState
        };
        Kind kind = Kind::Unknown;
        // The identifier it is about (with the type bit of a frame record),
        // nullopt for the bus as a whole.
        std::optional<std::uint32_t> code;
        Phrase phrase;
        bool problem = true; // false for a note (a node's state)
    };

    // `startMs` is when watching began: a frame not seen since is missed
    // from then on.
    BusMonitor(const ImageModel &records, const DeviceSwitches &switches, std::uint64_t startMs);

    // A frame seen at `ms`. True when it is new or its bytes differ from the
    // last of its identifier.
    bool take(const CanFrame &frame, std::uint64_t ms);
    // A bus error in the plugin's words, and the bus state where the plugin
    // tells it.
    void busError(const QString &text);
    void setBusState(BusState state) { m_busState = state; }
    // Forgets everything seen; watching starts again at `ms`.
    void clear(std::uint64_t ms);

    // Every identifier seen and every frame of the configuration, by
    // identifier, 11-bit ones first.
    std::vector<Row> rows() const;
    // What is wrong or worth knowing at `nowMs`: the frames' findings in the
    // order of rows(), then the nodes and the bus.
    std::vector<Finding> findings(std::uint64_t nowMs) const;
    // Configured frames the bus never carried (receive frames, and transmit
    // frames the converter sends on its timer), as codes.
    std::vector<std::uint32_t> neverSeen() const;

    std::uint64_t framesSeen() const { return m_frames; }
    // The identifier with its type bit, as frame records hold it.
    static std::uint32_t codeOf(std::uint32_t id, bool extended)
    {
        return id | (extended ? TCob_Rec::ExtendedFlag : 0u);
    }

private:
    struct Mapped {
        std::uint16_t address;
        RegisterBytes bytes;
    };
    struct Entry {
        std::uint32_t code = 0;
        Role role = Role::Unknown;
        int frame = -1; // index into the receive or transmit records
        int otherTypeFrame = -1; // a record with the identifier but the other type
        Direction otherTypeDirection = Direction::Receive;
        std::uint64_t count = 0;
        std::uint64_t remoteCount = 0;
        std::uint64_t shortCount = 0;
        std::uint8_t shortLength = 0;
        std::uint64_t wrongLengthCount = 0;
        std::uint8_t wrongLength = 0;
        std::uint8_t length = 0;
        bool hasData = false;
        std::uint64_t lastMs = 0; // any frame
        std::uint64_t lastDataMs = 0;
        std::array<std::uint8_t, 8> data {};
        bool taken = false; // the converter took a frame of it
        std::array<std::uint8_t, 8> takenData {};
        std::array<std::uint64_t, PeriodWindow> times {};
        int timesCount = 0; // up to PeriodWindow
        int timesNext = 0;
    };

    Entry &entryOf(std::uint32_t code);
    void addConfigured();
    std::optional<Period> periodOf(const Entry &e) const;
    // The limit after which a configured frame counts as missed; 0 when
    // it is not expected on the bus by itself.
    std::uint64_t silenceLimit(const Entry &e) const;
    void frameFindings(const Entry &e, std::uint64_t nowMs, std::vector<Finding> &out) const;

    ImageModel m_records;
    DeviceSwitches m_switches;
    std::uint64_t m_startMs;
    std::vector<std::vector<Mapped>> m_receiveMaps; // by receive frame
    std::vector<std::vector<Mapped>> m_transmitMaps; // by transmit frame
    std::vector<bool> m_transmitOnWrite; // a register write sends the transmit frame
    // A configured identifier with the type bit flipped: the direction and
    // the frame record it belongs to.
    std::unordered_map<std::uint32_t, std::pair<Direction, int>> m_otherType;
    std::vector<Entry> m_entries;
    std::unordered_map<std::uint32_t, std::uint32_t> m_index; // code to m_entries
    std::map<int, std::uint8_t> m_nodes; // CANopen node to its last heartbeat state
    QMap<QString, int> m_busErrors;
    BusState m_busState = BusState::Good;
    std::uint64_t m_frames = 0;
};

// "0x181", "0x18FEF1FE": an identifier as the monitor shows it.
QString monitorIdText(std::uint32_t id, bool extended);

} // namespace mw
