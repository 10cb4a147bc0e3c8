/*
 * Simulates the converter between a CAN bus and a Modbus slave, driven by the tables of an image.
 * The constructor builds the lookups. m_receiveSlot and m_transmitSlot map each of the 65536
 * register addresses to an index into m_receiveValues or m_transmitValues, or to -1 when the
 * address is unmapped. m_receiveById and m_rtrById map CAN identifiers to frame indexes. CAN input
 * through receive updates the receive registers. Modbus requests through answerPdu call read and
 * write, which read registers or fill the bytes of transmit frames. advance handles time-outs,
 * polls, write hold and timed sends at the SimClock time, and nextDeadline reports when it next
 * has work. Frames to send wait in m_outgoing until takeOutgoing hands them over.
 */
#include "sim/ConverterModel.h"

#include "sim/SimAssumptions.h"
#include "sim/SimClock.h"

#include <algorithm>

namespace mw {

namespace {

// Modbus register addresses are 16 bits wide, so the slot tables are indexed directly by address.
constexpr int RegisterSpace = 65536;

// The next time of a period after `now`: missed periods are not made up.
std::uint64_t nextPeriod(std::uint64_t due, std::uint32_t period, std::uint64_t now)
{
    due += period;
    return due <= now ? now + period : due;
}

} // namespace

ConverterModel::ConverterModel(const ImageModel &records, const DeviceSwitches &switches, const SimClock &clock)
    : m_records(records)
    , m_switches(switches)
    , m_clock(clock)
    , m_receiveSlot(RegisterSpace, -1)
    , m_transmitSlot(RegisterSpace, -1)
{
    const std::uint64_t now = m_clock.nowMs();
    const TParGen_Rec &p = records.ParGen;
    // A frame with no row in its defaults table starts with all eight bytes zero.
    const auto defaultsOf = [](const std::vector<ImageModel::DefaultRec> &table, std::uint32_t n) {
        std::array<std::uint8_t, 8> out {};
        if (n < table.size())
            std::copy(table[n].begin(), table[n].end(), out.begin());
        return out;
    };

    // Each loop stops at the smaller of the declared count and the table's real size, so an image
    // whose count exceeds its table reads only the rows present.
    for (std::uint32_t n = 0; n < p.RCob_Count && n < records.RCob_Table.size(); ++n) {
        ReceiveFrame f;
        f.rec = records.RCob_Table[n];
        f.defaults = defaultsOf(records.RDefault_Table, n);
        f.timeOut = assume::receiveTimeOut(f.rec, switches);
        f.nextPoll = now + f.rec.Time_Cycle;
        // The key drops the extended flag, so an 11-bit and a 29-bit frame with the same number
        // share one list. receive tells them apart later, through receiveTakes for data frames and
        // an explicit check for remote requests.
        m_receiveById[f.rec.Cob_ID & ~TCob_Rec::ExtendedFlag].push_back(int(n));
        m_receive.push_back(f);
    }
    for (std::uint32_t n = 0; n < p.TCob_Count && n < records.TCob_Table.size(); ++n) {
        TransmitFrame f;
        f.rec = records.TCob_Table[n];
        f.defaults = defaultsOf(records.TDefault_Table, n);
        f.bytes = f.defaults;
        f.nextTimer = now + f.rec.Time_Cycle;
        // Only a transmit frame flagged RemoteRequest is entered, and only while that simulation
        // assumption is on.
        if (assume::TransmitRtrAnswersRemoteRequests && (f.rec.Flags & TCob_Rec::RemoteRequest))
            m_rtrById[f.rec.Cob_ID & ~TCob_Rec::ExtendedFlag].push_back(int(n));
        m_transmit.push_back(f);
    }

    for (std::uint32_t n = 0; n < p.RInfo_Count && n < records.RInfo_Table.size(); ++n) {
        const TInfoCob_Rec &m = records.RInfo_Table[n];
        // Frame_Index carries the SendOnWrite flag in its own bit, so the flag is masked off to
        // get the index. A mapping that points past the frames is ignored.
        const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
        if (k >= int(m_receive.size()))
            continue;
        // Every mapping of the same register address shares one slot, and each mapping adds a use
        // to its frame. The register's start value comes from the frame defaults of the last
        // mapping read.
        std::int32_t &slot = m_receiveSlot[m.Mod_Index];
        if (slot < 0) {
            slot = std::int32_t(m_receiveValues.size());
            m_receiveValues.push_back(0);
        }
        ReceiveFrame &f = m_receive[std::size_t(k)];
        const ReceiveUse use { slot, registerBytes(m, k, frameLength(f.rec)) };
        f.uses.push_back(use);
        m_receiveValues[std::size_t(slot)] = registerValue(f.defaults, use.bytes);
    }
    for (std::uint32_t n = 0; n < p.TInfo_Count && n < records.TInfo_Table.size(); ++n) {
        const TInfoCob_Rec &m = records.TInfo_Table[n];
        const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
        if (k >= int(m_transmit.size()))
            continue;
        // A transmit register can feed several frames; m_transmitUses[slot] lists every frame and
        // byte pair it writes.
        std::int32_t &slot = m_transmitSlot[m.Mod_Index];
        if (slot < 0) {
            slot = std::int32_t(m_transmitUses.size());
            m_transmitUses.emplace_back();
            m_transmitValues.push_back(0);
        }
        const TransmitFrame &f = m_transmit[std::size_t(k)];
        const TransmitUse use { k, registerBytes(m, k, frameLength(f.rec)),
            bool(m.Frame_Index & TInfoCob_Rec::SendOnWrite) };
        m_transmitUses[std::size_t(slot)].push_back(use);
        // f.bytes still equals the defaults here, so each register starts at the value its frame's
        // default bytes give.
        m_transmitValues[std::size_t(slot)] = registerValue(f.bytes, use.bytes);
    }
}

// Recomputes every register this frame feeds from the given eight bytes.
void ConverterModel::setFrameRegisters(ReceiveFrame &frame, const std::array<std::uint8_t, 8> &data)
{
    for (const ReceiveUse &use : frame.uses)
        m_receiveValues[std::size_t(use.reg)] = registerValue(data, use.bytes);
}

// Returns whether the frame had any effect, and counts it in exactly one of the taken, ignored or
// unknown statistics.
bool ConverterModel::receive(const CanFrame &frame)
{
    ++m_stats.framesIn;
    // A remote request is answered by each transmit frame registered for its number whose
    // identifier kind matches. If none answers, it counts as ignored when the number is known to
    // either table, for example on a kind mismatch, and as unknown otherwise.
    if (frame.remote) {
        const auto rtr = m_rtrById.find(frame.id);
        bool answered = false;
        if (rtr != m_rtrById.end()) {
            for (const int n : rtr->second) {
                const TransmitFrame &f = m_transmit[std::size_t(n)];
                if (bool(f.rec.Cob_ID & TCob_Rec::ExtendedFlag) == frame.extended) {
                    send(f);
                    answered = true;
                }
            }
        }
        if (!answered)
            ++(m_receiveById.count(frame.id) || rtr != m_rtrById.end() ? m_stats.framesIgnored : m_stats.framesUnknown);
        return answered;
    }
    const auto it = m_receiveById.find(frame.id);
    if (it == m_receiveById.end()) {
        ++m_stats.framesUnknown;
        return false;
    }
    const std::uint64_t now = m_clock.nowMs();
    bool taken = false;
    for (const int n : it->second) {
        ReceiveFrame &f = m_receive[std::size_t(n)];
        // receiveTakes filters by identifier kind and length. A known identifier that no entry
        // takes counts as ignored.
        if (!receiveTakes(f.rec, frame.extended, frame.length))
            continue;
        setFrameRegisters(f, frame.data);
        f.lastSeen = now;
        // Arming starts the receive time-out that advance watches.
        f.armed = true;
        taken = true;
    }
    ++(taken ? m_stats.framesTaken : m_stats.framesIgnored);
    return taken;
}

ModbusException ConverterModel::read(int function, std::uint16_t start, int count, std::vector<std::uint16_t> &out)
{
    out.clear();
    // Function 4 is served only when the switches enable input functions, and it sees receive
    // registers only. Function 3 sees receive registers first, then transmit registers.
    const bool input = function == 4;
    if (function != 3 && !(input && assume::inputFunctionsServed(m_switches)))
        return ModbusException::IllegalFunction;
    if (count < 1 || count > MaxReadCount)
        return ModbusException::IllegalDataValue;
    // The sum is taken in int so it cannot wrap at 16 bits: start 65535 with count 2 gives 65537,
    // which is refused.
    if (int(start) + count > RegisterSpace)
        return ModbusException::IllegalDataAddress;
    // Every address is checked before anything is read. One unmapped address fails the whole
    // request, and no value is cleared.
    for (int a = start; a < start + count; ++a) {
        if (m_receiveSlot[std::size_t(a)] < 0 && (input || m_transmitSlot[std::size_t(a)] < 0))
            return ModbusException::IllegalDataAddress;
    }
    // When the switches say reading clears data, each receive register read is set to 0 after its
    // value is copied.
    const bool clear = assume::readClearsData(function, m_switches);
    out.reserve(std::size_t(count));
    for (int a = start; a < start + count; ++a) {
        const std::int32_t r = m_receiveSlot[std::size_t(a)];
        if (r >= 0) {
            out.push_back(m_receiveValues[std::size_t(r)]);
            if (clear)
                m_receiveValues[std::size_t(r)] = 0;
        } else {
            out.push_back(m_transmitValues[std::size_t(m_transmitSlot[std::size_t(a)])]);
        }
    }
    return ModbusException::None;
}

ModbusException ConverterModel::write(std::uint16_t start, std::span<const std::uint16_t> values)
{
    const int count = int(values.size());
    if (count < 1 || count > MaxWriteCount)
        return ModbusException::IllegalDataValue;
    if (int(start) + count > RegisterSpace)
        return ModbusException::IllegalDataAddress;
    // All addresses are checked first, so a failing request changes nothing.
    for (int a = start; a < start + count; ++a) {
        if (m_transmitSlot[std::size_t(a)] < 0)
            return ModbusException::IllegalDataAddress;
    }
    const std::uint64_t now = m_clock.nowMs();
    // Flags are collected per frame and sends happen after all values are stored, so a frame
    // touched by several registers is sent once, with its final bytes.
    std::vector<std::uint8_t> changed(m_transmit.size(), 0);
    std::vector<std::uint8_t> sendOnWrite(m_transmit.size(), 0);
    for (int i = 0; i < count; ++i) {
        const std::int32_t slot = m_transmitSlot[std::size_t(start + i)];
        const std::uint16_t v = values[std::size_t(i)];
        m_transmitValues[std::size_t(slot)] = v;
        for (const TransmitUse &use : m_transmitUses[std::size_t(slot)]) {
            TransmitFrame &f = m_transmit[std::size_t(use.frame)];
            // A negative position means that half of the register has no byte in this frame; only
            // a real change of a byte marks the frame changed. For example, 0x1234 puts 0x12 at hi
            // and 0x34 at lo.
            const auto put = [&](std::int8_t at, std::uint8_t byte) {
                if (at >= 0 && f.bytes[std::size_t(at)] != byte) {
                    f.bytes[std::size_t(at)] = byte;
                    changed[std::size_t(use.frame)] = 1;
                }
            };
            put(use.bytes.hi, std::uint8_t(v >> 8));
            put(use.bytes.lo, std::uint8_t(v & 0xFF));
            // The write time and flag are set even when no byte changed, which restarts the hold
            // time.
            f.lastWrite = now;
            f.written = true;
            if (use.sendOnWrite)
                sendOnWrite[std::size_t(use.frame)] = 1;
        }
    }
    for (std::size_t n = 0; n < m_transmit.size(); ++n) {
        const TransmitFrame &f = m_transmit[n];
        if (sendOnWrite[n] || (changed[n] && (f.rec.Flags & TCob_Rec::SendOnChange)))
            send(f);
    }
    return ModbusException::None;
}

// `request` is a PDU: the function code, then its data. An error answer is the function code with
// 0x80 set, followed by the exception code. An empty request reads as function 0 and gets
// IllegalFunction.
std::vector<std::uint8_t> ConverterModel::answerPdu(std::span<const std::uint8_t> request)
{
    ++m_stats.requests;
    const std::uint8_t function = request.empty() ? 0 : request[0];
    const std::span<const std::uint8_t> data = request.empty() ? request : request.subspan(1);
    // Reads a big-endian 16-bit value; each case checks the data size before calling it.
    const auto u16 = [&data](std::size_t at) { return std::uint16_t((data[at] << 8) | data[at + 1]); };
    const auto exception = [&](ModbusException code) {
        ++m_stats.exceptions;
        return std::vector<std::uint8_t> { std::uint8_t(function | 0x80), std::uint8_t(code) };
    };

    switch (function) {
    case 3:
    case 4: {
        // The data must be exactly the start address and the count. The answer is the function
        // code, the byte count, then each value high byte first.
        if (data.size() != 4)
            return exception(ModbusException::IllegalDataValue);
        std::vector<std::uint16_t> values;
        const ModbusException e = read(function, u16(0), u16(2), values);
        if (e != ModbusException::None)
            return exception(e);
        std::vector<std::uint8_t> out { function, std::uint8_t(values.size() * 2) };
        for (const std::uint16_t v : values) {
            out.push_back(std::uint8_t(v >> 8));
            out.push_back(std::uint8_t(v & 0xFF));
        }
        return out;
    }
    case 6: {
        if (data.size() != 4)
            return exception(ModbusException::IllegalDataValue);
        const std::uint16_t value = u16(2);
        const ModbusException e = write(u16(0), std::span(&value, 1));
        if (e != ModbusException::None)
            return exception(e);
        // A successful single write is answered by echoing the request.
        return std::vector<std::uint8_t>(request.begin(), request.end());
    }
    case 16: {
        if (data.size() < 5)
            return exception(ModbusException::IllegalDataValue);
        const int count = u16(2);
        const std::size_t byteCount = data[4];
        // The byte count must be twice the register count, and the data must end right after the
        // values. For example, count 2 needs byte count 4 and 9 data bytes.
        if (count < 1 || count > MaxWriteCount || byteCount != std::size_t(count) * 2 || data.size() != 5 + byteCount)
            return exception(ModbusException::IllegalDataValue);
        std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[std::size_t(i)] = u16(5 + std::size_t(i) * 2);
        const ModbusException e = write(u16(0), values);
        if (e != ModbusException::None)
            return exception(e);
        // The answer repeats the function code, the start address and the count.
        return { function, data[0], data[1], data[2], data[3] };
    }
    default:
        return exception(ModbusException::IllegalFunction);
    }
}

// Queues the frame with its current bytes; nothing leaves until takeOutgoing.
void ConverterModel::send(const TransmitFrame &frame)
{
    CanFrame out;
    out.id = frame.rec.Cob_ID & ~TCob_Rec::ExtendedFlag;
    out.extended = frame.rec.Cob_ID & TCob_Rec::ExtendedFlag;
    out.length = std::uint8_t(frameLength(frame.rec));
    std::copy_n(frame.bytes.begin(), out.length, out.data.begin());
    m_outgoing.push_back(out);
    ++m_stats.framesOut;
}

void ConverterModel::advance()
{
    const std::uint64_t now = m_clock.nowMs();
    // Every deadline set at or after the last run lies after its time, so
    // within the same millisecond there is nothing new to run; a burst of
    // frames then costs one run, not one per frame.
    if (m_advancedAt == now)
        return;
    m_advancedAt = now;
    for (ReceiveFrame &f : m_receive) {
        // An armed frame not seen for timeOut ms resets its registers to defaults or to zeros, as
        // the assumption chooses. For example, lastSeen 1000 with timeOut 500 fires at 1500.
        // Disarming makes it fire once until the next frame arrives.
        if (f.armed && f.timeOut != 0 && now - f.lastSeen >= f.timeOut) {
            setFrameRegisters(f, assume::TimeOutRestoresDefaultValues ? f.defaults : std::array<std::uint8_t, 8> {});
            f.armed = false;
            ++m_stats.timeOuts;
        }
        // The poll is a remote request carrying the receive frame's length, repeated every
        // Time_Cycle ms.
        if ((f.rec.Flags & TCob_Rec::PollWithRemoteRequest) && f.rec.Time_Cycle != 0 && now >= f.nextPoll) {
            CanFrame request;
            request.id = f.rec.Cob_ID & ~TCob_Rec::ExtendedFlag;
            request.extended = f.rec.Cob_ID & TCob_Rec::ExtendedFlag;
            request.remote = true;
            request.length = std::uint8_t(frameLength(f.rec));
            m_outgoing.push_back(request);
            ++m_stats.remoteRequestsOut;
            f.nextPoll = nextPeriod(f.nextPoll, f.rec.Time_Cycle, now);
        }
    }
    const std::uint32_t hold = assume::transmitHoldTime(m_switches);
    for (std::size_t n = 0; n < m_transmit.size(); ++n) {
        TransmitFrame &f = m_transmit[n];
        // hold ms after the last write, the frame's bytes return to their defaults.
        if (hold != 0 && f.written && now - f.lastWrite >= hold) {
            f.written = false;
            const bool changed = f.bytes != f.defaults;
            f.bytes = f.defaults;
            // Every slot is scanned, so each register fed by this frame shows the restored bytes
            // again.
            for (std::size_t slot = 0; slot < m_transmitUses.size(); ++slot) {
                for (const TransmitUse &use : m_transmitUses[slot]) {
                    if (use.frame == int(n))
                        m_transmitValues[slot] = registerValue(f.bytes, use.bytes);
                }
            }
            // The reset is sent only if it changed the bytes and the frame sends on change.
            if (changed && (f.rec.Flags & TCob_Rec::SendOnChange))
                send(f);
        }
        if ((f.rec.Flags & TCob_Rec::SendOnTimer) && f.rec.Time_Cycle != 0 && now >= f.nextTimer) {
            send(f);
            f.nextTimer = nextPeriod(f.nextTimer, f.rec.Time_Cycle, now);
        }
    }
}

// Returns the earliest time at which advance has work, using the same conditions as advance; the
// two must be kept in step. Returns nullopt when nothing is timed.
std::optional<std::uint64_t> ConverterModel::nextDeadline() const
{
    std::optional<std::uint64_t> next;
    const auto consider = [&next](std::uint64_t t) { next = next ? std::min(*next, t) : t; };
    for (const ReceiveFrame &f : m_receive) {
        if (f.armed && f.timeOut != 0)
            consider(f.lastSeen + f.timeOut);
        if ((f.rec.Flags & TCob_Rec::PollWithRemoteRequest) && f.rec.Time_Cycle != 0)
            consider(f.nextPoll);
    }
    const std::uint32_t hold = assume::transmitHoldTime(m_switches);
    for (const TransmitFrame &f : m_transmit) {
        if (hold != 0 && f.written)
            consider(f.lastWrite + hold);
        if ((f.rec.Flags & TCob_Rec::SendOnTimer) && f.rec.Time_Cycle != 0)
            consider(f.nextTimer);
    }
    return next;
}

// The swap empties the queue; the frames come back in the order they were queued.
std::vector<CanFrame> ConverterModel::takeOutgoing()
{
    std::vector<CanFrame> out;
    out.swap(m_outgoing);
    return out;
}

} // namespace mw
